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
// It ends by itself when the application is about to quit, and when its owner destroys it:
// the destructor asks it to stop and joins it. It never blocks the main thread while doing so,
// since a stop request also ends its wait for a tick still pending.
class ThreadMain : public QThread
{
    Q_OBJECT
public:
    static constexpr int TickMs = 100;

    // tick runs on the thread that owns this object (the main thread). The thread starts at
    // once; the first tick is due TickMs later.
    explicit ThreadMain(std::function<void()> tick, QObject* parent = nullptr);
    ~ThreadMain() override;

    // Asks the thread to end; safe from any thread.
    void stop();
    // Deadlines skipped after stalls of a whole period or more, so far; safe from any thread.
    // A transfer takes a fixed number of ticks, so each skipped one lengthens it by 100 ms.
    qint64 skippedTicks() const { return m_skipped.load(std::memory_order_relaxed); }

protected:
    void run() override;

private:
    std::function<void()> m_tick;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;     // guarded by m_mutex
    bool m_tickDone = false; // guarded by m_mutex
    std::atomic<qint64> m_skipped{0};
};
