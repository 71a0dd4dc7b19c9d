#include "protocol/threadmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>

ThreadMain::ThreadMain(std::function<void()> tick, QObject* parent)
    : QThread(parent), m_tick(std::move(tick))
{
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QThread::requestInterruption,
                Qt::DirectConnection);
    start(QThread::TimeCriticalPriority);
}

ThreadMain::~ThreadMain()
{
    requestInterruption();
    wait();
}

void ThreadMain::run()
{
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    while (!isInterruptionRequested()) {
        const qint64 current = clock.elapsed();
        if (current - lastTick < TickMs) {
            msleep(SleepMs);
            continue;
        }
        lastTick = current;
        // Queued to this object, which lives on the main thread: a tick still pending when the
        // object is destroyed is discarded with it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_tick)
                    m_tick();
                m_tickDone.release();
            },
            Qt::QueuedConnection);
        while (!m_tickDone.tryAcquire(1, SleepMs)) {
            if (isInterruptionRequested())
                return;
        }
    }
}
