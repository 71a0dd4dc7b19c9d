#pragma once

#include "protocol/commcore.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

// Keeps the board's clock right. Right after each connect and once an hour while connected it
// reads the board's hour and minute (cells 35 and 36, one "r" entry, queued only while both
// queues are empty and nothing waits for an answer, so never in the way of a transmission) and
// compares them with the PC's clock. When the board is a minute or more off, it queues the time
// entry "T,0,시간" and reports the correction.
class BoardClockCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int HourCell = 35;
    static constexpr int IntervalSecs = 3600;
    static constexpr int RetrySecs = 60; // after a read that got no answer
    static inline const QString ReadEntry = QStringLiteral("r,35,2");
    static inline const QString TimeEntry = QStringLiteral("T,0,시간");

    explicit BoardClockCheck(CommCore& comm, QObject* parent = nullptr);

    void setEnabled(bool on);
    // While this says so, no read is queued: the memory viewer waits for an answer, and the
    // next memory answer would go to it.
    void setHold(std::function<bool()> hold) { m_hold = std::move(hold); }
    bool isEnabled() const { return m_enabled; }
    // Looks a second from now, then whenever the link comes or goes, at the next hourly check,
    // and every second while a read is due but the way is not free.
    void start();
    void stop();
    // One look: link edge, due check, queue the read when the way is free.
    void poll();

    // Minutes between two times of day on a 24-hour dial, signed (board − PC), −720 .. 720:
    // a board at 09:59 and a PC at 10:00 are −1 apart; 23:59 and 00:00 too.
    static int minutesApart(int boardMinuteOfDay, int pcMinuteOfDay);

signals:
    // The board was off and the time entry is queued; note says by how much.
    void corrected(const QString& note);
    // The board's clock was read and found right.
    void confirmed();

private:
    void onMemoryAnswer(const QByteArray& frame);
    void onOutcome(const QString& line, EntryOutcome outcome);
    bool wayIsFree() const;
    // Sets the timer for the next look that no event of the link or the queues brings.
    void reschedule();

    CommCore& m_comm;
    std::function<bool()> m_hold;
    QTimer m_timer;
    bool m_started = false;
    bool m_enabled = true;
    bool m_wasUp = false;
    bool m_due = false;
    bool m_pending = false;  // our read is queued or waiting for its answer
    bool m_answered = false; // its answer came
    QDateTime m_requested;   // PC time when the read was queued
    QDateTime m_nextCheck;   // the hourly check
};
