#pragma once

#include "playlog/boardclockcheck.h"
#include "playlog/playlog.h"
#include "playlog/playlogrecorder.h"
#include "playlog/playlogsettings.h"

#include <QObject>

class CommCore;
class ScheduleStore;
struct WorkspacePaths;

// The records kept beyond the board's own features, owned by the application core: the play
// log (with its recorder reading the sent schedule) and the board clock check, with their
// settings from the program's own section of config.ini.
class BoardRecords : public QObject
{
    Q_OBJECT
public:
    BoardRecords(CommCore& comm, const ScheduleStore& schedules, QObject* parent = nullptr);
    ~BoardRecords() override;

    // Start-up: reads the settings, opens the play log in the Info folder (pruning old records)
    // and starts recording and the clock check.
    void open(const WorkspacePaths& paths);
    // Shutdown: records the end and writes what is waiting.
    void close();

    PlayLog& playLog() { return m_log; }
    PlayLogRecorder& recorder() { return m_recorder; }
    BoardClockCheck& clockCheck() { return m_clock; }
    const PlayLogSettings& settings() const { return m_settings; }
    // Switches the clock check and stores the choice in config.ini; false with the reason
    // when the file cannot be written (the check is switched all the same).
    bool setClockCheck(bool on, QString* error);

private:
    CommCore& m_comm;
    QString m_configPath;
    PlayLogSettings m_settings;
    PlayLog m_log;
    PlayLogRecorder m_recorder;
    BoardClockCheck m_clock;
    bool m_open = false;
};
