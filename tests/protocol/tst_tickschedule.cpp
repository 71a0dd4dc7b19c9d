#include "protocol/tickschedule.h"

#include <QRandomGenerator>
#include <QTest>

// The tick grid, driven by an invented clock: the thread wakes at deadline() plus some
// lateness, the tick takes some time, then advance() is called with the time it returned.
class TstTickSchedule : public QObject
{
    Q_OBJECT
private slots:
    void advance_data();
    void advance();
    void lateWakeUpsDoNotAddUp();
    void stallSkipsAheadWithoutBurst();
    void resumeKeepsTheGrid_data();
    void resumeKeepsTheGrid();
};

void TstTickSchedule::advance_data()
{
    QTest::addColumn<qint64>("deadline"); // the tick that has just returned was due here
    QTest::addColumn<qint64>("returnedAt");
    QTest::addColumn<qint64>("next");
    QTest::addColumn<qint64>("skipped");
    // start 0, period 100: the first deadline is 100
    QTest::newRow("on time") << 100LL << 100LL << 200LL << 0LL;
    QTest::newRow("woke late, short tick") << 100LL << 137LL << 200LL << 0LL;
    QTest::newRow("tick overran its period") << 100LL << 250LL << 200LL << 0LL;
    QTest::newRow("just under a whole period behind") << 100LL << 299LL << 200LL << 0LL;
    QTest::newRow("a whole period behind") << 100LL << 300LL << 300LL << 1LL;
    QTest::newRow("long stall") << 100LL << 1234LL << 1234LL << 10LL;
}

void TstTickSchedule::advance()
{
    QFETCH(qint64, deadline);
    QFETCH(qint64, returnedAt);
    QFETCH(qint64, next);
    QFETCH(qint64, skipped);
    TickSchedule schedule(deadline - 100, 100);
    QCOMPARE(schedule.deadline(), deadline);
    schedule.advance(returnedAt);
    QCOMPARE(schedule.deadline(), next);
    QCOMPARE(schedule.skipped(), skipped);
}

void TstTickSchedule::lateWakeUpsDoNotAddUp()
{
    // 600 ticks, each woken up to 9 ms late and lasting up to 40 ms: the ticks start on the
    // grid plus their own lateness only, so a minute holds exactly 600 of them.
    QRandomGenerator random(14);
    TickSchedule schedule(5'000, 100);
    qint64 firstStart = 0;
    qint64 lastStart = 0;
    for (int i = 0; i < 600; ++i) {
        const qint64 start = schedule.deadline() + random.bounded(10);
        QVERIFY(start - schedule.deadline() < 10);
        if (i == 0)
            firstStart = start;
        lastStart = start;
        schedule.advance(start + random.bounded(41));
    }
    QCOMPARE(schedule.deadline(), 5'000 + 601 * 100);
    QCOMPARE(schedule.skipped(), 0);
    const double meanInterval = double(lastStart - firstStart) / 599;
    QVERIFY2(qAbs(meanInterval - 100.0) < 0.02, qPrintable(QString::number(meanInterval)));
}

void TstTickSchedule::stallSkipsAheadWithoutBurst()
{
    TickSchedule schedule(0, 100);
    schedule.advance(100);
    QCOMPARE(schedule.deadline(), 200);
    // The tick due at 200 returns at 760: one tick follows at once, then the grid goes on
    // from there instead of firing the five missed ones back to back.
    schedule.advance(760);
    QCOMPARE(schedule.deadline(), 760);
    QCOMPARE(schedule.skipped(), 4);
    schedule.advance(761);
    QCOMPARE(schedule.deadline(), 860);
    schedule.advance(861);
    QCOMPARE(schedule.deadline(), 960);
}

void TstTickSchedule::resumeKeepsTheGrid_data()
{
    QTest::addColumn<qint64>("wokenAt");
    QTest::addColumn<qint64>("next");
    // The tick due at 100 returned and the thread paused; the grid is 200, 300, ...
    QTest::newRow("woken before the next deadline") << 150LL << 200LL;
    QTest::newRow("woken on a deadline") << 500LL << 500LL;
    QTest::newRow("woken just after a deadline") << 501LL << 600LL;
    QTest::newRow("woken an hour later") << 3'600'050LL << 3'600'100LL;
}

void TstTickSchedule::resumeKeepsTheGrid()
{
    QFETCH(qint64, wokenAt);
    QFETCH(qint64, next);
    TickSchedule schedule(0, 100);
    schedule.advance(104);
    schedule.resume(wokenAt);
    QCOMPARE(schedule.deadline(), next);
    QCOMPARE(schedule.skipped(), 0LL); // a pause is not a stall
}

QTEST_APPLESS_MAIN(TstTickSchedule)
#include "tst_tickschedule.moc"
