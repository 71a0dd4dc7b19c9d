#include "protocol/threadmain.h"

#include <QCoreApplication>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

} // namespace

ThreadMain::ThreadMain(std::function<void()> tick, QObject* parent)
    : ThreadMain(PausableTick{[tick = std::move(tick)] {
                     if (tick)
                         tick();
                     return false;
                 }},
                 parent)
{
}

ThreadMain::ThreadMain(PausableTick tick, QObject* parent)
    : QThread(parent), m_tick(std::move(tick.run))
{
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ThreadMain::stop, Qt::DirectConnection);
    start(QThread::TimeCriticalPriority);
}

ThreadMain::~ThreadMain()
{
    stop();
    wait();
}

void ThreadMain::stop()
{
    requestInterruption();
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

void ThreadMain::wake()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_woken)
            return;
        m_woken = true;
    }
    m_wake.notify_all();
}

void ThreadMain::run()
{
    TickSchedule schedule(nowMs(), TickMs);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // An absolute wait on the steady clock: time spent elsewhere does not add up.
        const Clock::time_point due{std::chrono::milliseconds(schedule.deadline())};
        if (m_wake.wait_until(lock, due, [this] { return m_stop; }))
            return;

        m_tickDone = false;
        // A wake() from now on, the tick's own included, counts against a pause after it.
        m_woken = false;
        // Queued to this object, which lives on the main thread: a tick still pending when the
        // object is destroyed is discarded with it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const bool idle = m_tick && m_tick();
                {
                    const std::lock_guard done(m_mutex);
                    m_tickDone = true;
                    m_idle = idle;
                }
                m_wake.notify_all();
            },
            Qt::QueuedConnection);
        m_wake.wait(lock, [this] { return m_stop || m_tickDone; });
        if (m_stop)
            return;
        schedule.advance(nowMs());
        m_skipped.store(schedule.skipped(), std::memory_order_relaxed);
        if (m_idle && !m_woken) {
            m_paused.store(true, std::memory_order_relaxed);
            m_wake.wait(lock, [this] { return m_stop || m_woken; });
            m_paused.store(false, std::memory_order_relaxed);
            if (m_stop)
                return;
            schedule.resume(nowMs());
        }
    }
}
