#include "protocol/threadmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

ThreadMain::ThreadMain(std::function<void()> tick, QObject* parent)
    : ThreadMain(std::move(tick), Timing{}, parent)
{
}

ThreadMain::ThreadMain(std::function<void()> tick, Timing timing, QObject* parent)
    : QThread(parent), m_tick(std::move(tick)), m_timing(std::move(timing))
{
    if (!m_timing.now) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        m_timing.now = [clock] { return clock->elapsed(); };
    }
    if (!m_timing.sleep)
        m_timing.sleep = [](int ms) { QThread::msleep(ulong(ms)); };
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
    qint64 lastTick = m_timing.now();
    while (!isInterruptionRequested()) {
        const qint64 current = m_timing.now();
        if (current - lastTick < TickMs) {
            m_timing.sleep(SleepMs);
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
