#pragma once

#include "playlog/playlogevent.h"
#include "protocol/commcore.h"

#include <QObject>
#include <functional>
#include <optional>

class PlayLog;

// Turns what the communication core reports into play log records: each change of the item on
// show or of the lit state from the board's monitor messages (with the file, effect and hold
// time of the sent schedule's line, or as an unknown item), link up and down, and the outcome
// of every entry but memory reads (the sensor poll would fill the log), with the entries of a
// schedule transmission ("L,3" … "S,3") grouped as one transmission.
class PlayLogRecorder : public QObject
{
    Q_OBJECT
public:
    struct Line
    {
        QString file;
        QString effect;
        int hold = 0;
    };
    // The sent schedule's line at a position 1..40; nothing for an empty or missing line.
    using LineLookup = std::function<std::optional<Line>(int position)>;

    PlayLogRecorder(CommCore& comm, PlayLog& log, LineLookup lookup, QObject* parent = nullptr);

    // Records the start and follows the link's readiness from now on.
    void start();
    // Records the orderly end.
    void stop();
    // A board clock check that corrected the clock.
    void recordClock(const QString& note);
    // Looks at the link now (its readiness changes call this too).
    void pollLink();

private:
    PlayLogEvent newEvent(PlayLogEvent::Kind kind) const;
    void onMonitor(const QByteArray& frame);
    void onOutcome(const QString& line, EntryOutcome outcome);
    void resolveUnknown();

    CommCore& m_comm;
    PlayLog& m_log;
    LineLookup m_lookup;
    bool m_started = false;
    std::optional<bool> m_linkUp;
    // The last monitor state recorded: item, lit; reset when the link changes.
    std::optional<std::pair<int, bool>> m_shown;
    qint64 m_transfer = 0; // the schedule transmission under way, 0 for none
    // The item on show recorded as unknown, while it is on show: the board plays a schedule
    // as soon as it stores it, a moment before the program takes it as the sent schedule.
    std::optional<PlayLogEvent> m_unknown;
};
