#include "protocol/threadmain.h"

#include <QTest>
#include <atomic>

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
    // A join that waited for the pending tick would never return: the test's time limit
    // catches that.
    delete thread;
    QCoreApplication::processEvents();
    QCOMPARE(ticks, 0); // the pending tick went with its thread
}

QTEST_GUILESS_MAIN(TstThreadMain)
#include "tst_threadmain.moc"
