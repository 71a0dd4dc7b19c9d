#include "schedule/scheduletransfer.h"

#include "protocol/queueentry.h"
#include "schedule/schedule.h"

#include <algorithm>

ScheduleTransfer::ScheduleTransfer(CommCore& comm, QObject* parent)
    : QObject(parent), m_comm(comm), m_rows(Schedule::Lines, RowState::None)
{
    connect(&comm, &CommCore::entryOutcome, this, &ScheduleTransfer::onOutcome);
}

namespace {

ScheduleTransfer::RowState stateAfter(EntryOutcome outcome)
{
    using RowState = ScheduleTransfer::RowState;
    switch (outcome) {
    case EntryOutcome::Sent:
        return RowState::Sent;
    case EntryOutcome::Confirmed:
        return RowState::Confirmed;
    case EntryOutcome::Refused:
        return RowState::Refused;
    case EntryOutcome::TimedOut:
        return RowState::TimedOut;
    case EntryOutcome::Cancelled:
        break;
    }
    return RowState::Cancelled;
}

} // namespace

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

int ScheduleTransfer::confirmed() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Tracked& entry) {
        return entry.state == RowState::Confirmed;
    }));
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
    emit progressChanged(confirmed(), total(), isActive());
}

void ScheduleTransfer::onOutcome(const QString& line, EntryOutcome outcome)
{
    // Sent comes first for an entry that went out; the others settle straight from waiting.
    const auto takes = [&](const Tracked& entry) {
        return entry.line == line &&
               (entry.state == RowState::Waiting ||
                (entry.state == RowState::Sent && outcome != EntryOutcome::Sent));
    };
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), takes);
    if (entry == m_entries.end())
        return;
    setState(*entry, stateAfter(outcome));
    emit progressChanged(confirmed(), total(), isActive());
}

void ScheduleTransfer::setState(Tracked& entry, RowState state)
{
    entry.state = state;
    if (entry.position == 0)
        return;
    m_rows[entry.position - 1] = state;
    emit rowStateChanged(entry.position, state);
}
