/*
 * Follows schedule transmissions queued on CommCore. enqueue queues each entry line and records a
 * Tracked with its queue id, its schedule position for "A" items, and a shared copy of the
 * schedule as queued. CommCore's entryOutcome signal drives onOutcome, which maps the outcome to a
 * row state and emits row and progress signals. m_rows points each position at its latest entry,
 * so an older entry never repaints a row a later transmission took over. lineSource and commit use
 * the transmission of the entry the queue is sending now.
 */
#include "schedule/scheduletransfer.h"

#include "protocol/queueentry.h"
#include "schedule/schedulestore.h"

#include <algorithm>

// Every position starts at -1, so no row belongs to any entry until enqueue assigns one.
ScheduleTransfer::ScheduleTransfer(CommCore& comm, QObject* parent)
    : QObject(parent), m_comm(comm), m_rows(Schedule::Lines, -1)
{
    connect(&comm, &CommCore::entryOutcome, this, &ScheduleTransfer::onOutcome);
}

namespace {

// Cancelled, and any outcome outside the listed cases, ends as RowState::Cancelled.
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
    // Only entries with a position count, so the clear and store entries are never items; three
    // "A" entries with two confirmed give 2 of 3.
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Tracked& entry) {
        return entry.position > 0 && entry.state == RowState::Confirmed;
    }));
}

int ScheduleTransfer::total() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const Tracked& entry) { return entry.position > 0; }));
}

bool ScheduleTransfer::isActive() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Tracked& entry) {
        return entry.state == RowState::Waiting || entry.state == RowState::Sent;
    });
}

ScheduleTransfer::RowState ScheduleTransfer::rowState(int position) const
{
    if (!Schedule::isPosition(position) || m_rows[position - 1] < 0)
        return RowState::None;
    return m_entries[m_rows[position - 1]].state;
}

ScheduleTransfer::RowState ScheduleTransfer::shownState(int position,
                                                        const ScheduleLine& line) const
{
    const RowState state = rowState(position);
    if (state == RowState::None)
        return state;
    const Tracked& entry = m_entries[m_rows[position - 1]];
    // The row shows the state only while its current line equals the transmission's copy at that
    // position; after an edit it shows None, though the entry keeps its state.
    return entry.transmission->schedule.at(position) == line ? state : RowState::None;
}

const ScheduleTransfer::Tracked* ScheduleTransfer::find(quint64 id) const
{
    // An id of 0 never matches, even if an entry was stored with it.
    if (id == 0)
        return nullptr;
    const auto entry = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [id](const Tracked& tracked) { return tracked.id == id; });
    return entry == m_entries.cend() ? nullptr : &*entry;
}

const ScheduleTransfer::Transmission* ScheduleTransfer::transmissionOf(quint64 entryId) const
{
    const Tracked* entry = find(entryId);
    return entry ? entry->transmission.get() : nullptr;
}

void ScheduleTransfer::clearRows()
{
    for (int p = 1; p <= Schedule::Lines; ++p) {
        if (m_rows[p - 1] >= 0) {
            m_rows[p - 1] = -1;
            emit rowStateChanged(p, RowState::None);
        }
    }
}

void ScheduleTransfer::enqueue(const QStringList& entries, const Schedule& schedule,
                               const QString& fileName)
{
    // Entries are dropped only when none is waiting or sent; otherwise the new ones append, so the
    // counts cover both transmissions.
    if (!isActive()) {
        // A new transmission: the rows of the last one are cleared.
        clearRows();
        m_entries.clear();
    }
    const auto transmission =
        std::make_shared<const Transmission>(Transmission{schedule, fileName});
    for (const QString& line : entries) {
        const std::optional<QueueEntry> entry = QueueEntry::parse(line);
        // Entries that are not "A" entries for a valid position are still followed for isActive,
        // with position 0.
        const bool item = entry && entry->letter == 'A' && Schedule::isPosition(entry->number);
        const quint64 id = m_comm.EnqueueCommand(line);
        m_entries.append({id, item ? entry->number : 0, RowState::Waiting, transmission});
        if (item) {
            // The newest entry for a position takes over its row; setState compares against this
            // index.
            m_rows[entry->number - 1] = m_entries.size() - 1;
            emit rowStateChanged(entry->number, RowState::Waiting);
        }
    }
    emit progressChanged(confirmed(), total(), isActive());
}

void ScheduleTransfer::scheduleChanged()
{
    if (!isActive())
        clearRows();
}

void ScheduleTransfer::onOutcome(const QString&, EntryOutcome outcome, quint64 id)
{
    const Tracked* found = find(id);
    if (!found)
        return;
    // find yields a const pointer; its distance from the start gives the index needed for a
    // mutable reference.
    setState(m_entries[found - m_entries.constData()], stateAfter(outcome));
    emit progressChanged(confirmed(), total(), isActive());
}

void ScheduleTransfer::setState(Tracked& entry, RowState state)
{
    entry.state = state;
    if (entry.position == 0)
        return;
    // The entry's index comes from its address, so entry must be an element of m_entries.
    const qsizetype at = &entry - m_entries.data();
    if (m_rows[entry.position - 1] != at)
        return; // a later transmission holds the row
    emit rowStateChanged(entry.position, state);
}

ImageCommand::LineSource ScheduleTransfer::lineSource(const ScheduleStore& store) const
{
    return [this, &store](int position) {
        // The current entry is looked up on each call, not when the function is built; this and
        // store are captured by reference and must outlive it.
        const Transmission* transmission = transmissionOf(m_comm.currentEntryId());
        return ScheduleStore::lineInfo(transmission ? transmission->schedule.value(position)
                                                    : store.WorkingSchedule().value(position));
    };
}

bool ScheduleTransfer::commit(ScheduleStore& store, QString* error) const
{
    // An entry not followed here commits the working schedule instead.
    if (const Transmission* transmission = transmissionOf(m_comm.currentEntryId()))
        return store.CommitSentSchedule(transmission->schedule, transmission->fileName, error);
    return store.CommitSentSchedule(error);
}
