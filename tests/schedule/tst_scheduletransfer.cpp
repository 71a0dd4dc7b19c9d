// The state of each schedule row and the confirmed count while the tick sends a schedule.
#include "schedule/schedulestore.h"
#include "schedule/scheduletransfer.h"
#include "testlink.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using RowState = ScheduleTransfer::RowState;

void answer(ClockedCore& board, const char* status = "OK")
{
    const auto& ch = board.core.channel();
    board.core.feedBytes(answerFrame(ch.cmdLetter, okData(status, char(ch.txBuf[0]))));
}

bool encodeItemNumber(ChannelState& ch, QString*)
{
    ch.txBuf[0] = std::uint8_t(ch.cmdNumber);
    ch.txLen = 1;
    return true;
}

const QStringList Entries{"L,3,초기화", "A,1,a.bmp", "A,2,b.bmp", "A,4,c.bmp", "S,3,저장"};

// The schedule Entries sends.
Schedule sentSchedule()
{
    Schedule schedule;
    const char* const files[] = {"a.bmp", "b.bmp", nullptr, "c.bmp"};
    for (int p = 1; p <= 4; ++p)
        if (files[p - 1])
            schedule.at(p) = ScheduleLine{1, 0, QString::fromUtf8(files[p - 1]), p, 5, 30};
    return schedule;
}

void send(ScheduleTransfer& transfer, const QStringList& entries = Entries)
{
    transfer.enqueue(entries, sentSchedule(), QStringLiteral("a.sch"));
}

QList<RowState> rows(const ScheduleTransfer& transfer)
{
    return {transfer.rowState(1), transfer.rowState(2), transfer.rowState(3), transfer.rowState(4)};
}

} // namespace

class TstScheduleTransfer : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowTheirEntries();
    void refusalAndTimeOutShowOnTheRowsTheyHit();
    void secondTransmissionWhileRunningAddsToTheCount();
    void sameLineQueuedElsewhereIsNotCreditedToTheRow();
    void rowsShowTheTransmissionOnlyWhileTheyHoldItsLine();
    void entriesAreServedFromTheScheduleAsQueued();
};

void TstScheduleTransfer::rowsFollowTheirEntries()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    ScheduleTransfer transfer(board.core);
    QSignalSpy progress(&transfer, &ScheduleTransfer::progressChanged);

    send(transfer);
    QCOMPARE(board.core.txEntries(), Entries);
    QCOMPARE(rows(transfer), (QList<RowState>{RowState::Waiting, RowState::Waiting, RowState::None,
                                              RowState::Waiting}));
    // The progress counts the schedule's items, not the clear and the store.
    QCOMPARE(progress.last(), (QList<QVariant>{0, 3, true}));

    QVERIFY(board.tickUntilSent()); // L
    answer(board);
    QVERIFY(board.tickUntilSent()); // A,1
    QCOMPARE(transfer.rowState(1), RowState::Sent);
    QCOMPARE(transfer.confirmed(), 0);
    answer(board);
    board.tick(2); // the answered entry completes
    QCOMPARE(transfer.rowState(1), RowState::Confirmed);
    QCOMPARE(transfer.rowState(2), RowState::Waiting);
    QCOMPARE(transfer.confirmed(), 1);
    while (board.tickUntilSent())
        answer(board);
    board.tick(3);
    QCOMPARE(rows(transfer), (QList<RowState>{RowState::Confirmed, RowState::Confirmed,
                                              RowState::None, RowState::Confirmed}));
    QCOMPARE(progress.last(), (QList<QVariant>{3, 3, false}));
    QVERIFY(!transfer.isActive());
}

void TstScheduleTransfer::refusalAndTimeOutShowOnTheRowsTheyHit()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    ScheduleTransfer transfer(board.core);
    send(transfer);
    QVERIFY(board.tickUntilSent()); // L
    answer(board);
    QVERIFY(board.tickUntilSent()); // A,1
    answer(board, "NG");
    QVERIFY(board.tickUntilSent()); // A,2, never answered
    board.tick(52);
    QCOMPARE(rows(transfer), (QList<RowState>{RowState::Refused, RowState::TimedOut, RowState::None,
                                              RowState::Cancelled}));
    QCOMPARE(transfer.confirmed(), 0); // only the clear went through
    QVERIFY(!transfer.isActive());

    // The next transmission starts the rows and the count afresh.
    send(transfer, {"L,3,초기화", "A,3,d.bmp", "S,3,저장"});
    QCOMPARE(rows(transfer),
             (QList<RowState>{RowState::None, RowState::None, RowState::Waiting, RowState::None}));
    QCOMPARE(transfer.total(), 1);
    QCOMPARE(transfer.confirmed(), 0);
}

void TstScheduleTransfer::secondTransmissionWhileRunningAddsToTheCount()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    ScheduleTransfer transfer(board.core);
    send(transfer);
    QVERIFY(board.tickUntilSent()); // L of the first
    send(transfer);
    QCOMPARE(transfer.total(), 6);
    answer(board);
    while (board.tickUntilSent())
        answer(board);
    board.tick(3);
    QCOMPARE(transfer.confirmed(), 6);
    QCOMPARE(transfer.rowState(4), RowState::Confirmed);
}

void TstScheduleTransfer::sameLineQueuedElsewhereIsNotCreditedToTheRow()
{
    // The background editor queues "A,1,a.bmp" for the same line; the board refuses it. The
    // schedule's own entry for row 1 has not even been sent.
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    ScheduleTransfer transfer(board.core);
    board.core.EnqueueCommand(QStringLiteral("A,1,a.bmp"));
    send(transfer);
    QVERIFY(board.tickUntilSent());
    QCOMPARE(transfer.rowState(1), RowState::Waiting);
    answer(board, "NG");
    board.tick(2);
    QCOMPARE(transfer.rowState(1), RowState::Waiting);
    QVERIFY(transfer.isActive());

    while (board.tickUntilSent())
        answer(board);
    board.tick(3);
    QCOMPARE(rows(transfer), (QList<RowState>{RowState::Confirmed, RowState::Confirmed,
                                              RowState::None, RowState::Confirmed}));
    QCOMPARE(transfer.confirmed(), 3);
}

void TstScheduleTransfer::rowsShowTheTransmissionOnlyWhileTheyHoldItsLine()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    ScheduleTransfer transfer(board.core);
    const Schedule sent = sentSchedule();
    send(transfer);
    QSignalSpy changed(&transfer, &ScheduleTransfer::rowStateChanged);

    // While the send is under way an edit only uncolours the rows it changed.
    transfer.scheduleChanged();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(transfer.shownState(1, sent.at(1)), RowState::Waiting);
    QCOMPARE(transfer.shownState(1, sent.at(2)), RowState::None); // row 1 deleted: old line 2
    QCOMPARE(transfer.shownState(3, sent.at(3)), RowState::None); // never sent

    while (board.tickUntilSent())
        answer(board);
    board.tick(3);
    QCOMPARE(transfer.shownState(2, sent.at(2)), RowState::Confirmed);
    // Settled: the next change of the schedule (an insert, a new or opened schedule) clears
    // every row, lines that happen to be equal included.
    changed.clear();
    transfer.scheduleChanged();
    QCOMPARE(changed.count(), 3);
    for (int p = 1; p <= 4; ++p)
        QCOMPARE(transfer.shownState(p, sent.at(p)), RowState::None);
}

void TstScheduleTransfer::entriesAreServedFromTheScheduleAsQueued()
{
    // The image command asks for line n while an entry is taken: the transmission's own copy
    // for its entries, whatever the working schedule holds by then; the working schedule for an
    // "A" entry queued elsewhere.
    ClockedCore board;
    BoardConfig config;
    ScheduleStore store(config, QString(), QString(), nullptr);
    ScheduleTransfer transfer(board.core);
    QList<ImageCommand::LineInfo> served;
    const ImageCommand::LineSource lines = transfer.lineSource(store);
    board.core.setEncoder('A', [&](ChannelState& ch, QString* error) {
        served << lines(ch.cmdNumber);
        return encodeItemNumber(ch, error);
    });
    send(transfer);
    board.core.EnqueueCommand(QStringLiteral("A,2,elsewhere.bmp"));
    store.WorkingSchedule().at(2) = ScheduleLine{2, 3, QStringLiteral("데이타_3.bmp"), 9, 9, 9};
    store.ClearLine(4);
    while (board.tickUntilSent())
        answer(board);
    QCOMPARE(served.size(), 4);
    const QStringList files{served[0].File, served[1].File, served[2].File, served[3].File};
    QCOMPARE(files, (QStringList{"a.bmp", "b.bmp", "c.bmp", "데이타_3.bmp"}));
    QCOMPARE(served[2].Func, 4);
    QCOMPARE(served[3].Gubun, 2);
}

QTEST_GUILESS_MAIN(TstScheduleTransfer)
#include "tst_scheduletransfer.moc"
