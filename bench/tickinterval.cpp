// Measures the communication tick as the program gets it: the tick thread hands ticks to a
// main thread that is also busy with other events (3 ms of work every 7 ms, and every tenth
// tick itself takes 20 ms, like a picture being loaded and encoded).
//   sorvak-tickinterval [SECONDS] [new|old]
// "old" runs the earlier tick thread for comparison: it woke every 20 ms and measured 100 ms
// from the start of the previous tick. Prints the tick count, the mean, median and longest
// interval, the ratio of the elapsed time to its floor (ticks × 100 ms) and the deadlines of
// the 100 ms grid that got no tick at all (skipped after a stall of a whole period or more).
#include "protocol/threadmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

qint64 nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void busy(int ms)
{
    const qint64 until = nowUs() + ms * 1000;
    while (nowUs() < until) {
    }
}

// The earlier tick thread, kept here only to be compared with.
class OldTickThread : public QThread
{
public:
    explicit OldTickThread(std::function<void()> tick) : m_tick(std::move(tick)) { start(); }
    ~OldTickThread() override
    {
        requestInterruption();
        wait();
    }

protected:
    void run() override
    {
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        while (!isInterruptionRequested()) {
            const qint64 current = clock.elapsed();
            if (current - lastTick < 100) {
                msleep(20);
                continue;
            }
            lastTick = current;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this] {
                    m_tick();
                    m_done.release();
                },
                Qt::QueuedConnection);
            while (!m_done.tryAcquire(1, 20))
                if (isInterruptionRequested())
                    return;
        }
    }

private:
    std::function<void()> m_tick;
    QSemaphore m_done;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const bool old = argc > 2 && QByteArray(argv[2]) == "old";

    std::vector<qint64> starts;
    const auto tick = [&starts] {
        starts.push_back(nowUs());
        if (starts.size() % 10 == 0)
            busy(20);
    };
    QTimer otherEvents;
    QObject::connect(&otherEvents, &QTimer::timeout, [] { busy(3); });
    otherEvents.start(7);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);

    {
        std::unique_ptr<QThread> thread;
        if (old)
            thread = std::make_unique<OldTickThread>(tick);
        else
            thread = std::make_unique<ThreadMain>(tick);
        QCoreApplication::exec();
    }

    if (starts.size() < 3) {
        std::printf("too few ticks\n");
        return 1;
    }
    std::vector<double> intervals;
    for (size_t i = 1; i < starts.size(); ++i)
        intervals.push_back(double(starts[i] - starts[i - 1]) / 1000.0);
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    const double elapsed = double(starts.back() - starts.front()) / 1000.0;
    const double mean = elapsed / double(intervals.size());
    // The grid from the first tick to the last has elapsed / 100 ms + 1 deadlines; each one
    // without a tick was skipped.
    const long long skipped =
        std::llround(elapsed / 100.0) + 1 - static_cast<long long>(starts.size());
    std::printf(
        "tick=%s ticks=%zu skipped=%lld mean_ms=%.2f median_ms=%.2f max_ms=%.2f ratio=%.4f\n",
        old ? "old" : "new", starts.size(), std::max(0LL, skipped), mean, sorted[sorted.size() / 2],
        sorted.back(), mean / 100.0);
    return 0;
}
