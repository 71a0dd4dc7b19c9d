#include "protocol/threadmain.h"

#include <QTest>
#include <atomic>

class TstThreadMain : public QObject
{
    Q_OBJECT
private slots:
    void ticksArriveOnTheMainThread();
    void destroyedWhileATickIsPending();
    void ticksStayApartAfterASlowTick();
};

void TstThreadMain::ticksArriveOnTheMainThread()
{
    int ticks = 0;
    bool onMainThread = true;
    ThreadMain thread([&] {
        ++ticks;
        onMainThread =
            onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    QTRY_VERIFY(ticks >= 3);
    QVERIFY(onMainThread);
}

void TstThreadMain::destroyedWhileATickIsPending()
{
    int ticks = 0;
    auto* thread = new ThreadMain([&ticks] { ++ticks; });
    // The main thread is busy: the thread has handed over a tick and waits for it.
    QThread::msleep(250);
    // A join that waited for the pending tick would never return: the test's time limit
    // catches that.
    delete thread;
    QCoreApplication::processEvents();
    QCOMPARE(ticks, 0); // the pending tick went with its thread
}

void TstThreadMain::ticksStayApartAfterASlowTick()
{
    // On a clock the test drives (each sleep moves it on by its length), the fourth tick takes
    // 350 ms. The ticks after it must not come in a burst to make up for it, and the others
    // keep the 100 ms pace.
    std::atomic<qint64> clock{0};
    QList<qint64> starts;
    ThreadMain::Timing timing;
    timing.now = [&clock] { return clock.load(); };
    timing.sleep = [&clock](int ms) {
        clock += ms;
        QThread::yieldCurrentThread();
    };
    {
        ThreadMain thread(
            [&] {
                starts << clock.load();
                if (starts.size() == 4)
                    clock += 350;
            },
            timing);
        QTRY_VERIFY(starts.size() >= 12);
    }
    QList<qint64> gaps;
    for (qsizetype i = 1; i < starts.size(); ++i)
        gaps << starts.at(i) - starts.at(i - 1);
    const QString shown = [&] {
        QStringList texts;
        for (const qint64 gap : gaps)
            texts << QString::number(gap);
        return texts.join(u' ');
    }();
    qint64 sum = 0;
    for (qsizetype i = 0; i < gaps.size(); ++i) {
        QVERIFY2(gaps.at(i) >= ThreadMain::TickMs, qPrintable(shown)); // never bunched up
        if (i == 3) {
            QVERIFY2(gaps.at(i) < 350 + ThreadMain::TickMs, qPrintable(shown));
            continue;
        }
        sum += gaps.at(i);
    }
    const double average = double(sum) / double(gaps.size() - 1);
    QVERIFY2(average >= ThreadMain::TickMs && average < ThreadMain::TickMs + ThreadMain::SleepMs,
             qPrintable(shown));
}

QTEST_GUILESS_MAIN(TstThreadMain)
#include "tst_threadmain.moc"
