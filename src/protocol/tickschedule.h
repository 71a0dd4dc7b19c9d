#pragma once

#include <QtGlobal>

// The deadlines of the communication tick on a monotonic clock, in milliseconds. Ticks fall
// on a fixed grid, deadline n = start + n × period, so a late wake-up or a slow tick does not
// push every later tick back. After a stall of more than a whole period (a long tick, a
// stopped process) the grid moves to the present: the missed ticks are skipped, not fired in
// a burst, since the answer time-out is counted in ticks and a burst would cut it short.
class TickSchedule
{
public:
    TickSchedule(qint64 startMs, qint64 periodMs);

    // The time the next tick is due.
    qint64 deadline() const { return m_deadline; }
    // Called once the tick due at deadline() has returned, at nowMs: moves to the next
    // deadline. A tick already due is due at once, unless a whole period has gone past it.
    void advance(qint64 nowMs);
    // After a pause in which every tick would have done nothing (the tick slept until woken):
    // the next deadline is the first point of the grid at or after nowMs. Those ticks were not
    // missed, so they are not counted as skipped.
    void resume(qint64 nowMs);
    // How many deadlines were skipped after stalls so far.
    qint64 skipped() const { return m_skipped; }

private:
    qint64 m_deadline;
    qint64 m_period;
    qint64 m_skipped = 0;
};
