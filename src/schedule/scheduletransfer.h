#pragma once

#include "protocol/commcore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Follows the entries of schedule transmissions through the command queue: the state of each
// schedule row's item and how many entries the board has confirmed. Outcomes are matched to
// the oldest unsettled entry with the same line, which is the queue's own order.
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

    explicit ScheduleTransfer(CommCore& comm, QObject* parent = nullptr);

    // The operator's name of a state: "대기", "전송 중", "확인", "거부", "응답 없음", "취소";
    // empty for None.
    static QString stateName(RowState state);

    // Queues entries ("L,3,초기화", "A,%i,%s"…, "S,3,저장") on the command queue and follows
    // them. A transmission started while another is still under way adds to its count.
    void enqueue(const QStringList& entries);

    // The state of the item at schedule position 1..40 in the latest transmission.
    RowState rowState(int position) const;
    int confirmed() const;
    int total() const { return int(m_entries.size()); }
    // Some entry has neither been confirmed nor failed yet.
    bool isActive() const;

signals:
    void rowStateChanged(int position, ScheduleTransfer::RowState state);
    // confirmed of total entries; active false once every entry is settled.
    void progressChanged(int confirmed, int total, bool active);

private:
    struct Tracked
    {
        QString line;
        int position = 0; // 1..40 for "A" entries, 0 for the clear and the store
        RowState state = RowState::Waiting;
    };

    void onOutcome(const QString& line, EntryOutcome outcome);
    void setState(Tracked& entry, RowState state);

    CommCore& m_comm;
    QList<Tracked> m_entries;
    QList<RowState> m_rows;
};
