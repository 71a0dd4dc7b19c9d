/*
 * Ties the play log, its recorder and the board clock check to one lifetime that open and close
 * bound. Settings come from Info/config.ini at open, and clock corrections reach the recorder. Log
 * failures are passed to CommCore::AddLog.
 */
#include "app/boardrecords.h"

#include "app/workspace.h"
#include "protocol/commcore.h"
#include "schedule/effecttable.h"
#include "schedule/schedulestore.h"

namespace {

PlayLogRecorder::LineLookup sentLines(const ScheduleStore& schedules)
{
    // Reads the sent schedule at each call, so the recorder sees the schedule current at that
    // moment; the store must outlive the lambda.
    return [&schedules](int position) -> std::optional<PlayLogRecorder::Line> {
        const ScheduleLine line = schedules.SentSchedule().value(position);
        if (line.isEmpty())
            return std::nullopt;
        return PlayLogRecorder::Line{line.File, EffectTable::name(line.Func), line.Delay};
    };
}

} // namespace

BoardRecords::BoardRecords(CommCore& comm, const ScheduleStore& schedules, QObject* parent)
    : QObject(parent), m_comm(comm), m_recorder(comm, m_log, sentLines(schedules)), m_clock(comm)
{
    connect(&m_clock, &BoardClockCheck::corrected, &m_recorder, &PlayLogRecorder::recordClock);
    connect(&m_log, &PlayLog::failed, &m_comm, &CommCore::AddLog);
}

BoardRecords::~BoardRecords()
{
    close();
}

void BoardRecords::open(const WorkspacePaths& paths)
{
    // Closing first keeps a repeated open from starting recording and the clock twice.
    close();
    m_configPath = paths.Info + QStringLiteral("/config.ini");
    m_settings = PlayLogSettings::load(m_configPath);
    m_clock.setEnabled(m_settings.clockCheck);
    m_log.open(paths.Info, m_comm.now(), m_settings.keepDays);
    m_recorder.start();
    m_clock.start();
    m_open = true;
}

void BoardRecords::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_clock.stop();
    m_recorder.stop();
    m_log.close();
}

bool BoardRecords::setClockCheck(bool on, QString* error)
{
    m_clock.setEnabled(on);
    m_settings.clockCheck = on;
    // Before open there is no path, so the choice only changes memory and succeeds.
    return m_configPath.isEmpty() || m_settings.save(m_configPath, error);
}
