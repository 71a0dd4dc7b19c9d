#include "playlog/boardclockcheck.h"

#include "link/boardlink.h"

#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

float valueAt(const QByteArray& frame, int offset)
{
    if (offset + 4 > frame.size())
        return NAN;
    const quint32 bits = qFromLittleEndian<quint32>(frame.constData() + offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int minuteOfDay(const QDateTime& time)
{
    return time.time().hour() * 60 + time.time().minute();
}

QString hhmm(int minuteOfDay)
{
    return QStringLiteral("%1:%2")
        .arg(minuteOfDay / 60, 2, 10, QLatin1Char('0'))
        .arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

BoardClockCheck::BoardClockCheck(CommCore& comm, QObject* parent) : QObject(parent), m_comm(comm)
{
    connect(&comm, &CommCore::memoryAnswer, this, &BoardClockCheck::onMemoryAnswer);
    connect(&comm, &CommCore::entryOutcome, this, &BoardClockCheck::onOutcome);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BoardClockCheck::poll);
    // A link that went away is noted at once; one that came up is looked at a second later,
    // once its own first messages have gone by.
    connect(&comm, &CommCore::linkReadinessChanged, this, [this] {
        if (!m_started)
            return;
        const BoardLink* link = m_comm.link();
        if (link && link->isReady())
            m_timer.start(1000);
        else
            poll();
    });
}

void BoardClockCheck::setEnabled(bool on)
{
    if (on && !m_enabled)
        m_due = true; // switched on while connected: look at once
    m_enabled = on;
    reschedule();
}

void BoardClockCheck::start()
{
    m_started = true;
    m_timer.start(1000);
}

void BoardClockCheck::stop()
{
    m_started = false;
    m_timer.stop();
}

void BoardClockCheck::reschedule()
{
    if (!m_started)
        return;
    const BoardLink* link = m_comm.link();
    // A link coming up, switching on and an answer's outcome each look again by themselves.
    if (!link || !link->isReady() || !m_enabled || m_pending) {
        m_timer.stop();
        return;
    }
    // Due, but the way was not free: the queues are busy, so a look a second is no burden.
    if (m_due) {
        m_timer.start(1000);
        return;
    }
    if (m_nextCheck.isValid()) {
        constexpr qint64 HourMs = qint64(IntervalSecs) * 1000;
        const qint64 wait = std::clamp<qint64>(m_comm.now().msecsTo(m_nextCheck), 0, HourMs);
        m_timer.start(std::chrono::milliseconds(wait + 1));
    }
}

int BoardClockCheck::minutesApart(int boardMinuteOfDay, int pcMinuteOfDay)
{
    int d = ((boardMinuteOfDay - pcMinuteOfDay) % 1440 + 1440) % 1440;
    return d > 720 ? d - 1440 : d;
}

bool BoardClockCheck::wayIsFree() const
{
    return m_comm.txEntries().isEmpty() && m_comm.txDatEntries().isEmpty() &&
           m_comm.channel().txState == TxState::Idle && !(m_hold && m_hold());
}

void BoardClockCheck::poll()
{
    const BoardLink* link = m_comm.link();
    const bool up = link && link->isReady();
    if (!up) {
        m_wasUp = false;
        reschedule();
        return;
    }
    const QDateTime now = m_comm.now();
    if (!m_wasUp) {
        m_wasUp = true;
        m_due = true;
    }
    if (m_nextCheck.isValid() && now >= m_nextCheck)
        m_due = true;
    if (m_enabled && m_due && !m_pending && wayIsFree()) {
        m_due = false;
        m_pending = true;
        m_answered = false;
        m_requested = now;
        m_nextCheck = now.addSecs(IntervalSecs);
        m_comm.EnqueueCommand(ReadEntry);
    }
    reschedule();
}

void BoardClockCheck::onMemoryAnswer(const QByteArray& frame)
{
    if (!m_pending || m_answered || frame.size() < 13 || quint8(frame.at(11)) != HourCell ||
        quint8(frame.at(12)) < 2)
        return;
    m_answered = true;
    const float hour = valueAt(frame, 13);
    const float minute = valueAt(frame, 17);
    const QDateTime now = m_comm.now();
    const int pc = minuteOfDay(now);
    const bool valid = std::isfinite(hour) && std::isfinite(minute) && hour >= 0 && hour < 24 &&
                       minute >= 0 && minute < 60;
    const int board = valid ? int(hour) * 60 + int(minute) : -1;
    // The minute may turn between the read and its answer: either side of it is right.
    if (valid && (board == pc || board == minuteOfDay(m_requested))) {
        emit confirmed();
        return;
    }
    m_comm.EnqueueCommand(TimeEntry);
    const QString note =
        valid ? QStringLiteral("전광판 %1, PC %2 (%3분), 시간 전송")
                    .arg(hhmm(board), hhmm(pc), QString::asprintf("%+d", minutesApart(board, pc)))
              : QStringLiteral("전광판 시각 읽을 수 없음, PC %1, 시간 전송").arg(hhmm(pc));
    m_comm.AddLog(QStringLiteral("시계 보정: %1").arg(note));
    emit corrected(note);
}

void BoardClockCheck::onOutcome(const QString& line, EntryOutcome outcome)
{
    if (!m_pending || line != ReadEntry || outcome == EntryOutcome::Sent)
        return;
    m_pending = false;
    // No answer for us (time-out, refusal, or the memory viewer took it): try again soon.
    if (!m_answered)
        m_nextCheck = m_comm.now().addSecs(RetrySecs);
    reschedule();
}
