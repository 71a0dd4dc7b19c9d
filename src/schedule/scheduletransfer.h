#pragma once

#include "protocol/commcore.h"
#include "protocol/imagecommand.h"
#include "schedule/schedule.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ScheduleStore;

// Schedule transmissions through the command queue. "스케줄 전송" hands over the schedule as
// it stands: its "A" entries are served from that copy, whatever is edited, opened or cleared
// while they wait, and the board's store commits that copy as tx.sch. So the board, tx.sch and
// the monitor always agree, item by item.
//
// It also follows each entry by its id (not by its text, which another part may queue too):
// the state of each schedule row's item and how many items the board has confirmed.
class ScheduleTransfer : public QObject
{
    Q_OBJECT
public:
    enum class RowState
    {
        None,
        Waiting,
        Sent,
        Confirmed,
        Refused,
        TimedOut,
        Cancelled
    };

    // One transmission: the schedule as queued and the name of its file.
    struct Transmission
    {
        Schedule schedule;
        QString fileName;
    };

    explicit ScheduleTransfer(CommCore& comm, QObject* parent = nullptr);

    // The operator's name of a state: "대기", "전송 중", "확인", "거부", "응답 없음", "취소";
    // empty for None.
    static QString stateName(RowState state);

    // Queues the entries of one transmission of schedule, whose file is fileName
    // ("L,3,초기화", "A,%i,%s"…, "S,3,저장") on the command queue and follows them. A
    // transmission started while another is still under way adds to its count.
    void enqueue(const QStringList& entries, const Schedule& schedule, const QString& fileName);

    // The state of the item at schedule position 1..40 in the latest transmission.
    RowState rowState(int position) const;
    // What the grid shows for its row: rowState while line is the line that transmission sends
    // (or sent) at that position, None once the row holds something else.
    RowState shownState(int position, const ScheduleLine& line) const;
    // Items ("A" entries) confirmed, of all items of the transmissions followed.
    int confirmed() const;
    int total() const;
    // Some entry has neither been confirmed nor failed yet.
    bool isActive() const;

    // The transmission the queue entry with this id belongs to; null for other entries.
    const Transmission* transmissionOf(quint64 entryId) const;
    // For the image command: line n as the entry being sent names it, from its transmission,
    // or from the working schedule for "A" entries queued elsewhere.
    ImageCommand::LineSource lineSource(const ScheduleStore& store) const;
    // The board confirmed an "S" entry: the transmission it closes becomes tx.sch (an "S"
    // queued elsewhere commits the working schedule). False with *error when a file could not
    // be written.
    bool commit(ScheduleStore& store, QString* error) const;

public slots:
    // The schedule was edited, opened or cleared: once every entry is settled the rows forget
    // the last transmission, since they no longer show what it sent.
    void scheduleChanged();

signals:
    void rowStateChanged(int position, ScheduleTransfer::RowState state);
    // confirmed of total items; active false once every entry is settled.
    void progressChanged(int confirmed, int total, bool active);

private:
    struct Tracked
    {
        quint64 id = 0;
        int position = 0; // 1..40 for "A" entries, 0 for the clear and the store
        RowState state = RowState::Waiting;
        std::shared_ptr<const Transmission> transmission;
    };

    void onOutcome(const QString& line, EntryOutcome outcome, quint64 id);
    void setState(Tracked& entry, RowState state);
    void clearRows();
    const Tracked* find(quint64 id) const;

    CommCore& m_comm;
    QList<Tracked> m_entries;
    // Per position, the index in m_entries of its latest item, or -1.
    QList<qsizetype> m_rows;
};
