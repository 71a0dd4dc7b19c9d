#include "schedule/scheduletransfer.h"

#include "protocol/queueentry.h"
#include "schedule/schedule.h"

ScheduleTransfer::ScheduleTransfer(CommCore& comm, QObject* parent)
    : QObject(parent), m_comm(comm), m_rows(Schedule::Lines, RowState::None)
{
    connect(&comm, &CommCore::entryOutcome, this, &ScheduleTransfer::onOutcome);
}

QString ScheduleTransfer::stateName(RowState state)
{
    switch (state) {
    case RowState::None:
        return {};
    case RowState::Waiting:
        return QStringLiteral("대기");
    case RowState::Sent:
        return QStringLiteral("전송 중");
    case RowState::Confirmed:
        return QStringLiteral("확인");
    case RowState::Refused:
        return QStringLiteral("거부");
    case RowState::TimedOut:
        return QStringLiteral("응답 없음");
    case RowState::Cancelled:
        return QStringLiteral("취소");
    }
    return {};
}

bool ScheduleTransfer::isActive() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Tracked& entry) {
        return entry.state == RowState::Waiting || entry.state == RowState::Sent;
    });
}

ScheduleTransfer::RowState ScheduleTransfer::rowState(int position) const
{
    return Schedule::isPosition(position) ? m_rows[position - 1] : RowState::None;
}

void ScheduleTransfer::enqueue(const QStringList& entries)
{
    if (!isActive()) {
        // A new transmission: the rows of the last one are cleared.
        m_entries.clear();
        m_confirmed = 0;
        for (int p = 1; p <= Schedule::Lines; ++p) {
            if (m_rows[p - 1] != RowState::None) {
                m_rows[p - 1] = RowState::None;
                emit rowStateChanged(p, RowState::None);
            }
        }
    }
    for (const QString& line : entries) {
        const std::optional<QueueEntry> entry = QueueEntry::parse(line);
        const bool item = entry && entry->letter == 'A' && Schedule::isPosition(entry->number);
        Tracked tracked{line, item ? entry->number : 0, RowState::Waiting};
        m_entries.append(tracked);
        if (item) {
            m_rows[tracked.position - 1] = RowState::Waiting;
            emit rowStateChanged(tracked.position, RowState::Waiting);
        }
        m_comm.EnqueueCommand(line);
    }
    emit progressChanged(m_confirmed, total(), isActive());
}

void ScheduleTransfer::onOutcome(const QString& line, EntryOutcome outcome)
{
    for (Tracked& entry : m_entries) {
        if (entry.line != line)
            continue;
        if (entry.state == RowState::Waiting) {
            // Sent comes first for an entry that went out; the others may skip it.
        } else if (entry.state != RowState::Sent || outcome == EntryOutcome::Sent) {
            continue;
        }
        switch (outcome) {
        case EntryOutcome::Sent:
            setState(entry, RowState::Sent);
            break;
        case EntryOutcome::Confirmed:
            ++m_confirmed;
            setState(entry, RowState::Confirmed);
            break;
        case EntryOutcome::Refused:
            setState(entry, RowState::Refused);
            break;
        case EntryOutcome::TimedOut:
            setState(entry, RowState::TimedOut);
            break;
        case EntryOutcome::Cancelled:
            setState(entry, RowState::Cancelled);
            break;
        }
        emit progressChanged(m_confirmed, total(), isActive());
        return;
    }
}

void ScheduleTransfer::setState(Tracked& entry, RowState state)
{
    entry.state = state;
    if (entry.position == 0)
        return;
    m_rows[entry.position - 1] = state;
    emit rowStateChanged(entry.position, state);
}
