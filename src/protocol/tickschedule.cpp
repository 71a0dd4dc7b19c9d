#include "protocol/tickschedule.h"

TickSchedule::TickSchedule(qint64 startMs, qint64 periodMs)
    : m_deadline(startMs + periodMs), m_period(periodMs > 0 ? periodMs : 1)
{
}

void TickSchedule::advance(qint64 nowMs)
{
    m_deadline += m_period;
    const qint64 behind = nowMs - m_deadline;
    if (behind < m_period)
        return;
    // Stalled past the next deadline by a whole period or more: the next tick is due now and
    // the grid follows from there.
    m_skipped += behind / m_period;
    m_deadline = nowMs;
}

void TickSchedule::resume(qint64 nowMs)
{
    if (nowMs <= m_deadline)
        return;
    m_deadline += (nowMs - m_deadline + m_period - 1) / m_period * m_period;
}
