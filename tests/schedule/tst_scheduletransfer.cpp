// The state of each schedule row and the confirmed count while the tick sends a schedule.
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
};

void TstScheduleTransfer::rowsFollowTheirEntries()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    ScheduleTransfer transfer(board.core);
    QSignalSpy progress(&transfer, &ScheduleTransfer::progressChanged);

    transfer.enqueue(Entries);
    QCOMPARE(board.core.txEntries(), Entries);
    QCOMPARE(rows(transfer), (QList<RowState>{RowState::Waiting, RowState::Waiting, RowState::None,
                                              RowState::Waiting}));
    QCOMPARE(progress.last(), (QList<QVariant>{0, 5, true}));

    QVERIFY(board.tickUntilSent()); // L
    answer(board);
    QVERIFY(board.tickUntilSent()); // A,1
    QCOMPARE(transfer.rowState(1), RowState::Sent);
    QCOMPARE(transfer.confirmed(), 1);
    answer(board);
    board.tick(2); // the answered entry completes
    QCOMPARE(transfer.rowState(1), RowState::Confirmed);
    QCOMPARE(transfer.rowState(2), RowState::Waiting);
    QCOMPARE(transfer.confirmed(), 2);
    while (board.tickUntilSent())
        answer(board);
    board.tick(3);
    QCOMPARE(rows(transfer), (QList<RowState>{RowState::Confirmed, RowState::Confirmed,
                                              RowState::None, RowState::Confirmed}));
    QCOMPARE(progress.last(), (QList<QVariant>{5, 5, false}));
    QVERIFY(!transfer.isActive());
}

void TstScheduleTransfer::refusalAndTimeOutShowOnTheRowsTheyHit()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    ScheduleTransfer transfer(board.core);
    transfer.enqueue(Entries);
    QVERIFY(board.tickUntilSent()); // L
    answer(board);
    QVERIFY(board.tickUntilSent()); // A,1
    answer(board, "NG");
    QVERIFY(board.tickUntilSent()); // A,2, never answered
    board.tick(52);
    QCOMPARE(rows(transfer), (QList<RowState>{RowState::Refused, RowState::TimedOut, RowState::None,
                                              RowState::Cancelled}));
    QCOMPARE(transfer.confirmed(), 1); // only the clear
    QVERIFY(!transfer.isActive());

    // The next transmission starts the rows and the count afresh.
    transfer.enqueue({"L,3,초기화", "A,3,d.bmp", "S,3,저장"});
    QCOMPARE(rows(transfer),
             (QList<RowState>{RowState::None, RowState::None, RowState::Waiting, RowState::None}));
    QCOMPARE(transfer.total(), 3);
    QCOMPARE(transfer.confirmed(), 0);
}

void TstScheduleTransfer::secondTransmissionWhileRunningAddsToTheCount()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    ScheduleTransfer transfer(board.core);
    transfer.enqueue(Entries);
    QVERIFY(board.tickUntilSent()); // L of the first
    transfer.enqueue(Entries);
    QCOMPARE(transfer.total(), 10);
    answer(board);
    while (board.tickUntilSent())
        answer(board);
    board.tick(3);
    QCOMPARE(transfer.confirmed(), 10);
    QCOMPARE(transfer.rowState(4), RowState::Confirmed);
}

QTEST_GUILESS_MAIN(TstScheduleTransfer)
#include "tst_scheduletransfer.moc"
