#include "protocol/threadmain.h"

#include <QElapsedTimer>
#include <QTest>

class TstThreadMain : public QObject
{
    Q_OBJECT
private slots:
    void ticksArriveOnTheMainThread();
    void destroyedWhileATickIsPending();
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
    QElapsedTimer clock;
    clock.start();
    delete thread;
    // Not a speed check: a join that waited for the pending tick would never return.
    QVERIFY(clock.elapsed() < 2000);
    QCoreApplication::processEvents();
    QCOMPARE(ticks, 0); // the pending tick went with its thread
}

QTEST_GUILESS_MAIN(TstThreadMain)
#include "tst_threadmain.moc"
