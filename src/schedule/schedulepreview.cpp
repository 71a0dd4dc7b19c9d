#include "schedule/schedulepreview.h"

#include "core/safefile.h"
#include "protocol/imagecommand.h"
#include "protocol/tcommfunc.h"

namespace {
QImage stretched(const QImage& picture)
{
    // Board pixels stay crisp squares: no smoothing.
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(SchedulePreview::Width, SchedulePreview::Height, Qt::IgnoreAspectRatio,
                Qt::FastTransformation);
}
} // namespace

SchedulePreview::SchedulePreview(QString dataFolder, QString itemFolder, Dialogs* dialogs)
    : m_dataFolder(std::move(dataFolder)), m_itemFolder(std::move(itemFolder)), m_dialogs(dialogs),
      m_boardPicture(ImageCommand::BoardWidth, ImageCommand::BoardHeight, QImage::Format_RGB32)
{
    m_boardPicture.fill(Qt::black);
}

QString SchedulePreview::path(const QString& folder, const QString& fileName) const
{
    // A name from a schedule file is taken as a bare name inside its folder.
    return folder + QLatin1Char('/') + bareFileName(fileName);
}

QImage SchedulePreview::line(const ScheduleLine& line)
{
    if (line.File.isEmpty())
        return {};
    if (line.Gubun == 1)
        return image(line.File);
    if (line.Gubun == 2)
        return dataScreen(line.File, line.Item);
    return {};
}

QImage SchedulePreview::image(const QString& fileName)
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    if (!TCommFunc::LoadPictureOrBlank(picture, path(m_dataFolder, fileName), picture.rect(), true,
                                       m_dialogs))
        return picture; // black, filled by the loader
    return stretched(picture);
}

QImage SchedulePreview::dataScreen(const QString& fileName, int screen)
{
    TCommFunc::LoadPictureOrBlank(m_boardPicture, path(m_itemFolder, fileName),
                                  m_boardPicture.rect(), true, m_dialogs);
    m_boardPicture = m_boardPicture.convertToFormat(QImage::Format_RGB32);
    // A line naming no data screen (Item 0, or a value from a file outside 1..9) shows its
    // picture alone.
    if (screen >= 1 && screen <= 9 && m_drawer)
        m_drawer(m_boardPicture, screen - 1);
    return stretched(m_boardPicture);
}
