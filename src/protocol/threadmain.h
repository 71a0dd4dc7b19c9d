#pragma once

#include <QSemaphore>
#include <QThread>
#include <functional>

// The tick thread. It only measures time: every 100 ms, counted from the start of the previous
// tick on a monotonic clock, it hands one tick to the main thread and waits until the tick has
// returned, so ticks never pile up and never overlap. Between checks it sleeps 20 ms.
//
// It ends by itself when the application is about to quit, and when its owner destroys it:
// the destructor asks it to stop and joins it. It never blocks the main thread while doing so,
// since it waits for a tick only in short slices and gives up as soon as it is asked to stop.
class ThreadMain : public QThread
{
    Q_OBJECT
public:
    static constexpr int TickMs = 100;
    static constexpr int SleepMs = 20;

    // Test seam: a monotonic clock in milliseconds and the sleep between checks.
    struct Timing
    {
        std::function<qint64()> now;
        std::function<void(int ms)> sleep;
    };

    // tick runs on the thread that owns this object (the main thread). The thread starts at
    // once, at the highest priority the system grants.
    explicit ThreadMain(std::function<void()> tick, QObject* parent = nullptr);
    ThreadMain(std::function<void()> tick, Timing timing, QObject* parent = nullptr);
    ~ThreadMain() override;

protected:
    void run() override;

private:
    std::function<void()> m_tick;
    Timing m_timing;
    QSemaphore m_tickDone;
};
