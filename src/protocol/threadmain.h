#pragma once

#include "protocol/tickschedule.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The tick thread. It only measures time: it hands one tick to the main thread at each
// deadline of a fixed 100 ms grid on the monotonic clock (TickSchedule) and waits until the
// tick has returned, so ticks never pile up and never overlap. Between ticks it sleeps until
// the next deadline, an absolute time, and wakes for nothing else but a request to stop.
//
// The requested TimeCriticalPriority changes nothing on Linux: under the default policy,
// SCHED_OTHER, the only static priority is 0, and Qt asks for that. Regularity comes from the
// absolute deadlines instead: a late wake-up delays one tick, never the ones after it.
//
// When a tick reports that the ticks after it would change nothing (no entry queued or waiting,
// nothing polled), the thread sleeps until wake() instead of waking the main thread ten times a
// second for nothing; the next tick then falls on the same grid as if it had never paused.
//
// It ends by itself when the application is about to quit, and when its owner destroys it:
// the destructor asks it to stop and joins it. It never blocks the main thread while doing so,
// since a stop request also ends its wait for a tick still pending.
class ThreadMain : public QThread
{
    Q_OBJECT
public:
    static constexpr int TickMs = 100;

    // A tick that may pause the thread: returning true says the ticks after it would do
    // nothing until wake() is called, and the thread pauses until then.
    struct PausableTick
    {
        std::function<bool()> run;
    };

    // tick runs on the thread that owns this object (the main thread). The thread starts at
    // once; the first tick is due TickMs later.
    explicit ThreadMain(PausableTick tick, QObject* parent = nullptr);
    // Ticks that never pause.
    explicit ThreadMain(std::function<void()> tick, QObject* parent = nullptr);
    ~ThreadMain() override;

    // Asks the thread to end; safe from any thread.
    void stop();
    // Something may need the tick again: ends a pause (the next tick falls on the grid).
    // Safe from any thread, cheap when the thread is not paused.
    void wake();
    // Whether the thread is paused now; safe from any thread.
    bool isPaused() const { return m_paused.load(std::memory_order_relaxed); }
    // Deadlines skipped after stalls of a whole period or more, so far; safe from any thread.
    // A transfer takes a fixed number of ticks, so each skipped one lengthens it by 100 ms.
    qint64 skippedTicks() const { return m_skipped.load(std::memory_order_relaxed); }

protected:
    void run() override;

private:
    std::function<bool()> m_tick;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;     // guarded by m_mutex
    bool m_tickDone = false; // guarded by m_mutex
    bool m_idle = false;     // guarded by m_mutex: the last tick said the next ones do nothing
    bool m_woken = false;    // guarded by m_mutex: wake() since the last tick began
    std::atomic<bool> m_paused{false};
    std::atomic<qint64> m_skipped{0};
};
