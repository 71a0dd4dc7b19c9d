/*
 * Keeps the board monitor's picture and its two status texts in step with each monitor frame that
 * CommCore reports. ShowMonitor decides from the lit digits whether the board is dark; if not,
 * showLine looks up the shown item in the sent schedule. showLine then either loads a plain
 * picture from the Data folder or renders a data screen over a background from the Item folder.
 * Every frame that gets past the size check ends with changed(), so the window redraws from the
 * getters.
 */
#include "app/boardmonitor.h"

#include "core/safefile.h"
#include "datascreens/datascreenrenderer.h"
#include "datascreens/datascreens.h"
#include "protocol/commcore.h"
#include "protocol/framecodec.h"
#include "protocol/picturefile.h"
#include "schedule/effecttable.h"
#include "schedule/schedulestore.h"

#include <QDir>

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes 21 and 22 as a two-character decimal number, leading digits only.
int litNumber(const QByteArray& frame)
{
    // Stops at the first non-digit: "7A" gives 7, and "A7" gives 0, which counts as dark.
    int value = 0;
    for (int i = AnswerOffset::MonitorLit;
         i < AnswerOffset::MonitorLit + 2 && i < frame.size() && isDigit(frame[i]); ++i)
        value = value * 10 + (frame[i] - '0');
    return value;
}

QImage blackBoard()
{
    QImage image(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The picture of a bare file name in folder; null when it cannot be loaded.
QImage loadPicture(const QString& folder, const QString& file)
{
    const QString name = bareFileName(file);
    if (name.isEmpty())
        return {};
    const PictureFile::Loaded loaded = PictureFile::load(QDir(folder).filePath(name));
    return loaded.ok() ? loaded.image : QImage();
}
} // namespace

BoardMonitor::BoardMonitor(CommCore& comm, const ScheduleStore& schedules,
                           const DataScreens& screens, std::function<const DigitFonts&()> fonts,
                           const WorkspacePaths& paths, QObject* parent)
    : QObject(parent), m_comm(comm), m_schedules(schedules), m_screens(screens),
      m_fonts(std::move(fonts)), m_paths(paths), m_picture(blackBoard())
{
    connect(&comm, &CommCore::monitorMessage, this, &BoardMonitor::ShowMonitor);
}

void BoardMonitor::ShowMonitor(const QByteArray& frame)
{
    // Both lit bytes must be present, so the frame needs at least MonitorLit + 2 bytes; shorter
    // frames are dropped without a changed().
    if (frame.size() <= AnswerOffset::MonitorLit + 1)
        return;
    if (litNumber(frame) == 0) {
        m_picture.fill(Qt::black);
        m_schNo = QStringLiteral("전광판 꺼짐 상태");
        m_func.clear();
    } else {
        // The cast keeps the byte in 0..255 rather than a negative char.
        showLine(quint8(frame[AnswerOffset::MonitorItem]));
    }
    emit changed();
}

void BoardMonitor::showLine(int item)
{
    m_schNo = QStringLiteral("표출 번호 : %1").arg(item);
    if (!Schedule::isPosition(item)) {
        // No line of the sent schedule: the picture stays as it was.
        m_func = QStringLiteral("표출 기능 : -");
        return;
    }
    // at() is reached only after isPosition has accepted item.
    const ScheduleLine line = m_schedules.SentSchedule().at(item);
    // Gubun 2 marks a data screen: its fields come from screen line.Item - 1, drawn with the live
    // values at the board's current time.
    if (line.Gubun == 2) {
        const QImage background = loadPicture(m_paths.Item, line.File);
        const QImage under = background.isNull() ? blackBoard() : background;
        RenderDataScreen(m_picture, under, m_screens.fields(line.Item - 1),
                         LiveValues::fromConfig(m_comm.config(), m_comm.now().time()), m_fonts());
    } else {
        const QImage picture = loadPicture(m_paths.Data, line.File);
        m_picture = picture.isNull() ? blackBoard() : picture;
    }
    // Delay is in tenths of a second: 25 shows as "2.5초".
    m_func = QStringLiteral("표출 기능 : %1(%2.%3초)")
                 .arg(EffectTable::name(line.Func), QString::number(line.Delay / 10),
                      QString::number(line.Delay % 10));
}
