#pragma once

#include "app/workspace.h"
#include "core/boardconfig.h"
#include "datascreens/datascreens.h"
#include "datascreens/digitfont.h"
#include "protocol/commcore.h"
#include "protocol/imagecommand.h"
#include "schedule/scheduleeditor.h"
#include "schedule/schedulestore.h"
#include "schedule/scheduletransfer.h"
#include "settings/boardsettings.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class BoardLink;
class BoardRecords;
class BoardMonitor;
class MemoryViewer;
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

    // After the settings page changed the link settings (before: the record as it was): mode 0
    // reopens the serial port when ComPort, ComSpeed or ComDevice differ; mode 1 drops the
    // client connection when IP or Port differ, and the client connects again by itself to the
    // new address; mode 2 listens again when Port differs. Nothing happens before OpenLink.
    void ApplyLinkChange(const BoardConfig& before);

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
    // The editing operations on WorkingSchedule, each followed by the silent save.
    ScheduleEditor& scheduleEditor() { return m_scheduleEditor; }
    // Schedule transmissions: per-row state and the count of confirmed entries.
    ScheduleTransfer& scheduleTransfer() { return m_scheduleTransfer; }
    // The settings tab's model.
    BoardSettings& settings() { return m_settings; }
    // The "A" command and the picture being sent (imgTx).
    ImageCommand& imageCommand() { return m_imageCommand; }

    TCompSocket& compSocket() { return *m_socket; }
    TCompServer& compServer() { return *m_server; }
    TCompComm& compComm() { return *m_serial; }
    // The link of TxMode once OpenLink ran; null before, and for a TxMode outside 0..2.
    BoardLink* link() const;
    bool isTickRunning() const;
    // Ticks the tick thread skipped after stalls so far (0 before StartTick).
    qint64 skippedTicks() const;
    // Reports removed serial ports (any port, any mode); also told when the open port fails.
    SerialDeviceWatcher& serialWatcher() { return *m_watcher; }

    // The display fields of the nine screens, the background last read and the editors'
    // working copies; the "d" entries send the fields held here.
    DataScreens& dataScreens() { return m_dataScreens; }
    // The five digit fonts as loaded from the Font folder; every data screen picture is drawn
    // with these.
    // A slot is loaded again when its settings or its file on disk changed since.
    const DigitFonts& digitFonts() const
    {
        return m_digitFonts.fonts(m_paths.Font, m_config.Fonts);
    }
    // Loads font slot 0 to 4 again from the Font folder (after its image or size changed);
    // false with the reason when the slot cannot draw (no name, file missing or unreadable).
    bool LoadFontImage(int slot, QString* error = nullptr);
    // Draws data screen 0 to 8 into target: its rendered background from the Item folder (black
    // when missing) with its live fields, from the values last read from the board and the
    // computer's clock. The one call for every preview of a data screen.
    void RenderDataScreen(int screen, QImage& target) const;
    // The board monitor and the memory viewer's state, for the window to show.
    BoardMonitor& monitor() { return *m_monitor; }
    MemoryViewer& memoryViewer() { return *m_memoryViewer; }
    // The play log and the board clock check.
    BoardRecords& records() { return *m_records; }

    // Work bitmaps of the digit-font rendering; null images before FormCreate and after
    // FormDestroy. Drawing itself needs neither (see digitFonts()).
    QImage& glyphCell() { return m_glyphCell; }
    QImage& fontSheet() { return m_fontSheet; }

private:
    void addError(const QString& step, const QString& message);
    template <typename Step> void runStep(const QString& name, Step&& step);
    // The schedule being edited (CurrentSchFile from Sch) and the sent schedule (Info/tx.sch);
    // filled in with the schedule model.
    void loadSchedules();
    // The display fields of data screens 1 to 9, in that order, and the five digit fonts.
    void loadDataScreens();
    void createWorkBitmaps();

    QString m_home;
    BoardConfig m_config;
    WorkspacePaths m_paths;
    CommCore m_comm;
    ScheduleStore m_schedules{m_config, {}, {}, nullptr};
    ScheduleEditor m_scheduleEditor{m_schedules};
    ScheduleTransfer m_scheduleTransfer{m_comm};
    ImageCommand m_imageCommand{m_config};
    BoardSettings m_settings{m_config, m_comm};
    std::unique_ptr<TCompSocket> m_socket;
    std::unique_ptr<TCompServer> m_server;
    std::unique_ptr<TCompComm> m_serial;
    std::unique_ptr<SerialDeviceWatcher> m_watcher;
    std::unique_ptr<ThreadMain> m_tick;
    QImage m_glyphCell;
    QImage m_fontSheet;
    QList<StepError> m_errors;
    bool m_linkOpened = false;
    DataScreens m_dataScreens;
    mutable DigitFontSet m_digitFonts; // brought up to date whenever the fonts are drawn with
    std::unique_ptr<BoardMonitor> m_monitor;
    std::unique_ptr<MemoryViewer> m_memoryViewer;
    std::unique_ptr<BoardRecords> m_records;
};
