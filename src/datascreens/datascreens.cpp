/*
 * Holds the data screen records in memory and moves them to and from each screen's files in
 * m_itemFolder through DataScreenFiles. Each method checks the screen index before touching
 * m_fields or a file. A read replaces a whole record. A write saves the record held in memory.
 */
#include "datascreens/datascreens.h"

#include "datascreens/datascreenfiles.h"

namespace {
bool validScreen(int screen)
{
    return screen >= 0 && screen < DataScreen::Count;
}

// The message shows a 1-based number, so index 9 reports 10. A null error is allowed.
bool refuse(int screen, QString* error)
{
    if (error)
        *error = QStringLiteral("데이터 화면 번호가 잘못되었습니다: %1").arg(screen + 1);
    return false;
}
} // namespace

DataScreens::DataScreens(QString itemFolder) : m_itemFolder(std::move(itemFolder)) {}

const DisplayFields& DataScreens::fields(int screen) const
{
    // A shared all-default record is returned for a bad index, so the caller gets a valid
    // reference and m_fields is never read out of range.
    static const DisplayFields none{};
    return validScreen(screen) ? m_fields[screen] : none;
}

DisplayFields* DataScreens::mutableFields(int screen)
{
    return validScreen(screen) ? &m_fields[screen] : nullptr;
}

void DataScreens::readAllDisplayFields()
{
    for (int screen = 0; screen < DataScreen::Count; ++screen)
        readDisplayFields(screen);
}

// A missing or bad file still yields default fields, so false means only a bad index.
bool DataScreens::readDisplayFields(int screen)
{
    if (!validScreen(screen))
        return false;
    m_fields[screen] = DataScreenFiles::readDisplayFieldFile(
        DataScreenFiles::displayFieldFilePath(m_itemFolder, screen));
    return true;
}

bool DataScreens::writeDisplayFields(int screen, QString* error) const
{
    if (!validScreen(screen))
        return refuse(screen, error);
    return DataScreenFiles::writeDisplayFieldFile(
        DataScreenFiles::displayFieldFilePath(m_itemFolder, screen), m_fields[screen], error);
}

// There is one background for all screens, so reading another screen replaces any unsaved edits.
bool DataScreens::readBackground(int screen)
{
    if (!validScreen(screen))
        return false;
    m_background = DataScreenFiles::readBackgroundFile(
        DataScreenFiles::backgroundFilePath(m_itemFolder, screen));
    return true;
}

bool DataScreens::writeBackground(int screen, QString* error) const
{
    if (!validScreen(screen))
        return refuse(screen, error);
    return DataScreenFiles::writeBackgroundFile(
        DataScreenFiles::backgroundFilePath(m_itemFolder, screen), m_background, error);
}

bool DataScreens::writeBackgroundAndPicture(int screen, const QImage& picture, QString* error) const
{
    if (!validScreen(screen))
        return refuse(screen, error);
    return DataScreenFiles::writeScreenFiles(
        DataScreenFiles::backgroundFilePath(m_itemFolder, screen), m_background,
        DataScreenFiles::renderedBackgroundPath(m_itemFolder, screen), picture, error);
}
