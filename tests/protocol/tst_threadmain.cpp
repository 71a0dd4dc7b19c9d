#include "protocol/threadmain.h"

#include <QTest>
#include <atomic>

class TstThreadMain : public QObject
{
    Q_OBJECT
private slots:
    void ticksArriveOnTheMainThread();
    void destroyedWhileATickIsPending();
    void idleTickPausesUntilWoken();
    void wakeDuringTheTickPreventsThePause();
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

void TstThreadMain::idleTickPausesUntilWoken()
{
    int ticks = 0;
    bool idle = false;
    ThreadMain thread(ThreadMain::PausableTick{[&] {
        ++ticks;
        return idle;
    }});
    QTRY_VERIFY(ticks >= 2);
    idle = true;
    QTRY_VERIFY(thread.isPaused());
    const int paused = ticks;
    // Five periods with nothing to do: not one tick reaches the main thread.
    QTest::qWait(5 * ThreadMain::TickMs);
    QCOMPARE(ticks, paused);
    QVERIFY(thread.isPaused());

    idle = false;
    thread.wake();
    QTRY_VERIFY(ticks >= paused + 3);
}

void TstThreadMain::wakeDuringTheTickPreventsThePause()
{
    // The tick itself queues work and reports idle before it sees that: the wake it caused
    // must still bring the next tick.
    int ticks = 0;
    ThreadMain* self = nullptr;
    ThreadMain thread(ThreadMain::PausableTick{[&] {
        ++ticks;
        if (self)
            self->wake();
        return true;
    }});
    self = &thread;
    QTRY_VERIFY(ticks >= 4);
}

QTEST_GUILESS_MAIN(TstThreadMain)
#include "tst_threadmain.moc"
