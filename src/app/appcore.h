#pragma once

#include "app/workspace.h"
#include "core/boardconfig.h"
#include "protocol/commcore.h"
#include "protocol/imagecommand.h"
#include "schedule/schedulestore.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class BoardLink;
class SerialDeviceWatcher;
class TCompComm;
class TCompServer;
class TCompSocket;
class ThreadMain;

// Everything the main window owns for the life of the process, without any widget: the
// configuration, the workspace, the name of the schedule being edited, the communication core,
// the three links, the tick thread and the work bitmaps. It runs the window's start-up steps
// that need no control and its shutdown, so that start-up can be driven headless.
//
// The three links exist from construction on (before any window) and are destroyed in the
// reverse order of their construction: client, server, serial. Only the link of TxMode is ever
// opened.
class AppCore : public QObject
{
    Q_OBJECT
public:
    // One failed start-up step: shown to the operator once the window exists.
    struct StepError
    {
        QString step;    // "LoadConfig", "OpenLink", …
        QString message; // the text for the operator
    };

    static constexpr int GlyphCellSize = 32; // pixels, square
    static constexpr int FontSheetWidth = 600;
    static constexpr int FontSheetHeight = 64;

    // home: the workspace folder (DefaultWorkspaceHome() in the program). Nothing is touched
    // on disk before FormCreate.
    explicit AppCore(const QString& home, QObject* parent = nullptr);
    ~AppCore() override;

    // The main window's creation steps after its caption: the workspace folders (with the stale
    // temporary files of killed saves removed), config.ini,
    // CurrentSchFile, the two schedules, the data screens' display fields and the work bitmaps.
    // A step that fails is recorded in errors() and the later steps still run.
    void FormCreate();
    // First activation, the link step: opens the link of TxMode (0 serial, 1 TCP client,
    // 2 TCP server with lblConWait shown; any other value opens none).
    void OpenLink();
    // First activation, last step: starts ThreadMain unless it already runs.
    void StartTick();
    // Shutdown: mode 1 drops the client connection, mode 2 closes the board's connection and
    // stops listening; mode 0 leaves the port to the end of the process. Frees the bitmaps.
    // Stops the tick first so that no tick runs against a half-closed link.
    void FormDestroy();

    // The device-change handler's step: closes the serial port, if open, and keeps it closed.
    void CloseSerialPort();

    const QList<StepError>& errors() const { return m_errors; }

    BoardConfig& config() { return m_config; }
    const BoardConfig& config() const { return m_config; }
    const WorkspacePaths& paths() const { return m_paths; }
    // The name of the schedule being edited.
    const QString& CurrentSchFile() const { return m_schedules.CurrentSchFile(); }
    CommCore& comm() { return m_comm; }
    // WorkingSchedule, SentSchedule and their files.
    ScheduleStore& schedules() { return m_schedules; }
    // The "A" command and the picture being sent (imgTx).
    ImageCommand& imageCommand() { return m_imageCommand; }

    TCompSocket& compSocket() { return *m_socket; }
    TCompServer& compServer() { return *m_server; }
    TCompComm& compComm() { return *m_serial; }
    // The link of TxMode once OpenLink ran; null before, and for a TxMode outside 0..2.
    BoardLink* link() const;
    bool isTickRunning() const;
    // Reports removed serial ports (any port, any mode); also told when the open port fails.
    SerialDeviceWatcher& serialWatcher() { return *m_watcher; }

    // Work bitmaps of the digit-font rendering; null images before FormCreate and after
    // FormDestroy.
    QImage& glyphCell() { return m_glyphCell; }
    QImage& fontSheet() { return m_fontSheet; }

private:
    void addError(const QString& step, const QString& message);
    template <typename Step> void runStep(const QString& name, Step&& step);
    // The schedule being edited (CurrentSchFile from Sch) and the sent schedule (Info/tx.sch);
    // filled in with the schedule model.
    void loadSchedules();
    // The display fields of data screens 1 to 9, in that order; filled in with the data
    // screen files.
    void loadDataScreens();
    void createWorkBitmaps();

    QString m_home;
    BoardConfig m_config;
    WorkspacePaths m_paths;
    CommCore m_comm;
    ScheduleStore m_schedules{m_config, {}, {}, nullptr};
    ImageCommand m_imageCommand{m_config};
    std::unique_ptr<TCompSocket> m_socket;
    std::unique_ptr<TCompServer> m_server;
    std::unique_ptr<TCompComm> m_serial;
    std::unique_ptr<SerialDeviceWatcher> m_watcher;
    std::unique_ptr<ThreadMain> m_tick;
    QImage m_glyphCell;
    QImage m_fontSheet;
    QList<StepError> m_errors;
    bool m_linkOpened = false;
};
