#include "app/appcore.h"

#include "app/boardmonitor.h"
#include "app/boardrecords.h"
#include "core/atomicwrite.h"
#include "datascreens/datascreenfiles.h"
#include "datascreens/datascreenrenderer.h"
#include "datascreens/displaycoordinates.h"
#include "link/serialdevicewatcher.h"
#include "link/tcompcomm.h"
#include "link/tcompserver.h"
#include "link/tcompsocket.h"
#include "protocol/framecodec.h"
#include "protocol/memoryviewer.h"
#include "protocol/threadmain.h"

#include <QDir>
#include <exception>

AppCore::AppCore(const QString& home, QObject* parent)
    : QObject(parent), m_home(home), m_comm(m_config),
      m_socket(std::make_unique<TCompSocket>(m_config)),
      m_server(std::make_unique<TCompServer>(m_config)),
      m_serial(std::make_unique<TCompComm>(m_config)),
      m_watcher(std::make_unique<SerialDeviceWatcher>())
{
    // Opening the serial link resets the channel whatever the result, so that the very next
    // tick takes an entry.
    connect(m_serial.get(), &TCompComm::opened, this,
            [this](bool) { m_comm.channel().resetForSerialOpen(); });
    connect(m_server.get(), &TCompServer::conWaitRequested, this,
            [this] { m_comm.setConWaitVisible(true); });
    connect(m_serial.get(), &TCompComm::portLost, m_watcher.get(), &SerialDeviceWatcher::noteLost);

    m_settings.setLinkReopener([this](const BoardConfig& before) { ApplyLinkChange(before); });
    m_settings.setFontSheet(&m_fontSheet);
    // Data screen previews draw with the saved font from now on.
    connect(&m_settings, &BoardSettings::fontSlotSaved, this,
            [this](int slot) { LoadFontImage(slot - 1); });
    // Items of a schedule transmission come from the schedule as it was queued.
    m_imageCommand.setLineSource(m_scheduleTransfer.lineSource(m_schedules));
    connect(&m_scheduleEditor, &ScheduleEditor::scheduleChanged, &m_scheduleTransfer,
            &ScheduleTransfer::scheduleChanged);
    m_imageCommand.attach(m_comm);
    // The board confirmed a transmitted schedule. Runs inside the tick, so a failure goes to
    // the log rather than into a message box.
    m_comm.setCommitSentSchedule([this] {
        QString error;
        if (!m_scheduleTransfer.commit(m_schedules, &error))
            m_comm.AddLog(error);
    });
    // "d": the display coordinates of the screen the entry names, as held in memory. A number
    // outside 1 to 9 names no screen and is dropped with its log line.
    m_comm.setEncoder('d', [this](ChannelState& channel, QString* logText) {
        channel.cmdLetter = 'd';
        const int screen = channel.cmdNumber;
        if (screen < 1 || screen > DataScreen::Count) {
            if (logText)
                *logText = QStringLiteral("표출 정보 : 화면 번호 ERROR (%1)").arg(screen);
            return false;
        }
        return FrameCodec::setPayload(
            channel, EncodeDisplayCoordinates(screen, m_dataScreens.fields(screen - 1)));
    });
    m_monitor = std::make_unique<BoardMonitor>(
        m_comm, m_schedules, m_dataScreens, [this]() -> const DigitFonts& { return digitFonts(); },
        m_paths);
    m_memoryViewer = std::make_unique<MemoryViewer>(m_comm);
    m_records = std::make_unique<BoardRecords>(m_comm, m_schedules);
    m_records->clockCheck().setHold([this] { return m_memoryViewer->readPending(); });
}

AppCore::~AppCore()
{
    // The tick must not run against links that are going away.
    m_tick.reset();
    m_records.reset();
    m_comm.setLink(nullptr);
}

void AppCore::addError(const QString& step, const QString& message)
{
    m_errors.append({step, message});
}

template <typename Step> void AppCore::runStep(const QString& name, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        addError(name, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        addError(name, QStringLiteral("알 수 없는 오류"));
    }
}

void AppCore::FormCreate()
{
    runStep(QStringLiteral("MakeWorkspace"), [this] { m_paths = MakeWorkspace(m_home); });
    // A save killed midway leaves its temporary file behind; no save runs yet, so every such
    // file is stale.
    runStep(QStringLiteral("removeStaleTemporaryFiles"), [this] {
        for (const QString* folder :
             {&m_paths.Sch, &m_paths.Data, &m_paths.Info, &m_paths.Item, &m_paths.Font})
            removeStaleTemporaryFiles(*folder);
    });
    runStep(QStringLiteral("LoadConfig"), [this] {
        const ConfigLoadResult result =
            LoadConfig(m_config, m_paths.Info + QStringLiteral("/config.ini"), m_comm.now());
        for (const QString& error : result.errors) {
            addError(QStringLiteral("LoadConfig"), error);
            m_comm.AddLog(error);
        }
    });
    // CurrentSchFile from the configuration, then the two schedules.
    runStep(QStringLiteral("loadSchedules"), [this] { loadSchedules(); });
    runStep(QStringLiteral("loadDataScreens"), [this] { loadDataScreens(); });
    runStep(QStringLiteral("openPlayLog"), [this] { m_records->open(m_paths); });
    // Last and outside any step that could stop it: later parts draw into these bitmaps.
    createWorkBitmaps();
}

void AppCore::loadSchedules()
{
    // Opens CurrentSchFile from the Sch folder without asking, then Info/tx.sch as the sent
    // schedule; a missing file gives an empty schedule.
    m_schedules.setFolders(m_paths.Sch, m_paths.Info);
    m_imageCommand.setFolders({m_paths.Data, m_paths.Item, m_paths.Font});
    m_settings.setFolders(m_paths.Info, m_paths.Font);
    m_schedules.startUp();
}

void AppCore::loadDataScreens()
{
    m_dataScreens.setItemFolder(m_paths.Item);
    m_dataScreens.readAllDisplayFields();
    digitFonts();
}

bool AppCore::LoadFontImage(int slot, QString* error)
{
    if (slot < 0 || slot >= int(m_config.Fonts.size()))
        return false;
    return m_digitFonts.reload(slot, m_paths.Font, m_config.Fonts[size_t(slot)], error);
}

void AppCore::RenderDataScreen(int screen, QImage& target) const
{
    ::RenderDataScreen(target, DataScreenFiles::renderedBackgroundPath(m_paths.Item, screen),
                       m_dataScreens.fields(screen),
                       LiveValues::fromConfig(m_config, m_comm.now().time()), digitFonts());
}

void AppCore::createWorkBitmaps()
{
    // Black is the transparent colour of the glyph cell: in a QImage that is black with alpha 0.
    m_glyphCell = QImage(GlyphCellSize, GlyphCellSize, QImage::Format_ARGB32);
    m_glyphCell.fill(Qt::transparent);
    m_fontSheet = QImage(FontSheetWidth, FontSheetHeight, QImage::Format_RGB32);
    m_fontSheet.fill(Qt::black);
}

void AppCore::OpenLink()
{
    if (m_linkOpened)
        return;
    m_linkOpened = true;
    runStep(QStringLiteral("OpenLink"), [this] {
        switch (m_config.TxMode) {
        case 0:
            m_comm.setLink(m_serial.get());
            m_serial->OpenLink();
            break;
        case 1:
            m_comm.setLink(m_socket.get());
            m_socket->StartLink();
            break;
        case 2:
            m_comm.setLink(m_server.get());
            m_server->StartLink();
            m_server->StartListening(m_config.Port);
            // Shown until the board first answers.
            m_comm.setConWaitVisible(true);
            break;
        default:
            // No link: frames are built but go nowhere and run into the answer time-out.
            m_comm.setLink(nullptr);
            break;
        }
    });
}

void AppCore::ApplyLinkChange(const BoardConfig& before)
{
    if (m_tick)
        m_tick->wake(); // the mode decides whether the tick polls a serial port
    // Before the first activation the link opens later with the new settings anyway.
    if (!m_linkOpened)
        return;
    switch (m_config.TxMode) {
    case 0:
        if (m_config.ComPort != before.ComPort || m_config.ComSpeed != before.ComSpeed ||
            m_config.ComDevice != before.ComDevice)
            m_serial->ReopenLink();
        break;
    case 1:
        if (m_config.IP != before.IP || m_config.Port != before.Port)
            m_socket->Drop();
        break;
    case 2:
        if (m_config.Port != before.Port)
            m_server->Relisten(m_config.Port);
        break;
    default:
        break;
    }
}

void AppCore::StartTick()
{
    if (m_tick)
        return;
    // With nothing queued, nothing waiting and no port to poll, the tick thread pauses rather
    // than wake the program ten times a second; the core wakes it when that changes.
    m_tick = std::make_unique<ThreadMain>(ThreadMain::PausableTick{[this] {
        m_comm.RunTick();
        return m_comm.tickIsIdle();
    }});
    connect(&m_comm, &CommCore::tickWanted, m_tick.get(), &ThreadMain::wake, Qt::DirectConnection);
}

void AppCore::FormDestroy()
{
    m_tick.reset();
    m_records->close();
    if (m_linkOpened) {
        if (m_config.TxMode == 1)
            m_socket->Drop();
        else if (m_config.TxMode == 2)
            m_server->Close();
    }
    m_glyphCell = QImage();
    m_fontSheet = QImage();
}

void AppCore::CloseSerialPort()
{
    m_serial->ClosePort();
}

BoardLink* AppCore::link() const
{
    return m_comm.link();
}

bool AppCore::isTickRunning() const
{
    return m_tick && m_tick->isRunning();
}

qint64 AppCore::skippedTicks() const
{
    return m_tick ? m_tick->skippedTicks() : 0;
}
