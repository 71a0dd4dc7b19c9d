#include "app/appcore.h"

#include "core/atomicwrite.h"
#include "link/serialdevicewatcher.h"
#include "link/tcompcomm.h"
#include "link/tcompserver.h"
#include "link/tcompsocket.h"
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

    m_imageCommand.setLineSource(m_schedules.lineSource());
    m_imageCommand.attach(m_comm);
    // The board confirmed a transmitted schedule. Runs inside the tick, so a failure goes to
    // the log rather than into a message box.
    m_comm.setCommitSentSchedule([this] {
        QString error;
        if (!m_schedules.CommitSentSchedule(&error))
            m_comm.AddLog(error);
    });
}

AppCore::~AppCore()
{
    // The tick must not run against links that are going away.
    m_tick.reset();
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
    // Last and outside any step that could stop it: later parts draw into these bitmaps.
    createWorkBitmaps();
}

void AppCore::loadSchedules()
{
    // Opens CurrentSchFile from the Sch folder without asking, then Info/tx.sch as the sent
    // schedule; a missing file gives an empty schedule.
    m_schedules.setFolders(m_paths.Sch, m_paths.Info);
    m_imageCommand.setFolders({m_paths.Data, m_paths.Item, m_paths.Font});
    m_schedules.startUp();
}

void AppCore::loadDataScreens()
{
    // Reads the display-field files of screens 1 to 9. Filled in with the data screen files.
}

void AppCore::createWorkBitmaps()
{
    // The glyph cell is drawn transparently with black as the transparent colour; both start
    // black.
    m_glyphCell = QImage(GlyphCellSize, GlyphCellSize, QImage::Format_RGB32);
    m_glyphCell.fill(Qt::black);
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

void AppCore::StartTick()
{
    if (m_tick)
        return;
    m_tick = std::make_unique<ThreadMain>([this] { m_comm.RunTick(); });
}

void AppCore::FormDestroy()
{
    m_tick.reset();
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
