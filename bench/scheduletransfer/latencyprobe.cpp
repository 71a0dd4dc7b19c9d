/*
 * Finds stalls of the main thread as late firings of a 1 ms precise timer, and lets a second
 * process running the same probe tell which of those stalls it suffered too. After start(), each
 * firing of the timer calls fired(), which keeps every late interval as a Gap together with the
 * thread's CPU time over it. runControlProbe() prints a probe's gaps when its standard input
 * closes, and parseGaps() reads them back. stallFigures() then sets the probe's longest gap
 * against those control gaps.
 */
#include "latencyprobe.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Gaps of the latency probe shorter than this are not kept.
constexpr qint64 GapKeptNs = 2'000'000;

// CPU time of the calling thread only, so a kept gap shows how much of its length the main thread
// spent running rather than waiting.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// How much of gap no control gap covers.
qint64 unseenByControl(const Gap& gap, const std::vector<Gap>& control)
{
    qint64 covered = 0;
    qint64 reached = gap.from; // control gaps are in time order and do not overlap
    for (const Gap& c : control) {
        // Each control gap is clipped to the part after what is already counted and before the gap
        // ends. For a gap of 10..20 and control gaps 8..12 and 15..25, the covered time is 2 + 5 =
        // 7, so 3 is unseen.
        const qint64 from = std::max(c.from, reached), to = std::min(c.to, gap.to);
        if (to > from) {
            covered += to - from;
            reached = to;
        }
    }
    return gap.to - gap.from - covered;
}

} // namespace

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

LatencyProbe::LatencyProbe()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fired(); });
}

void LatencyProbe::start()
{
    // Sets the baseline so that the first firing is measured from start() and not from zero.
    m_last = monotonicNs();
    m_lastCpu = threadCpuNs();
    m_timer.start();
}

void LatencyProbe::fired()
{
    const qint64 now = monotonicNs();
    const qint64 cpu = threadCpuNs();
    // The expected 1 ms interval is taken off first. Firings at 0 and 4.5 ms are 3.5 ms late,
    // which is over 2 ms, so the gap 1..4.5 ms is kept.
    if (now - m_last - 1'000'000 > GapKeptNs) {
        m_gaps.push_back({m_last + 1'000'000, now});
        // m_cpu stays index-aligned with m_gaps, and stallFigures reads both at the same index.
        m_cpu.push_back(cpu - m_lastCpu);
    }
    m_last = now;
    m_lastCpu = cpu;
}

int runControlProbe()
{
    LatencyProbe probe;
    probe.start();
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[64];
        // End of input or a read error ends the event loop, and the notifier is switched off for
        // the closed descriptor.
        if (read(0, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
        }
    });
    QCoreApplication::exec();
    for (const Gap& gap : probe.gaps())
        std::printf("%lld %lld\n", static_cast<long long>(gap.from),
                    static_cast<long long>(gap.to));
    return 0;
}

std::vector<Gap> parseGaps(const QByteArray& output)
{
    std::vector<Gap> gaps;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Any line without exactly two fields is skipped, such as the empty piece after the final
        // newline.
        if (fields.size() == 2)
            gaps.push_back({fields[0].toLongLong(), fields[1].toLongLong()});
    }
    return gaps;
}

StallFigures stallFigures(const LatencyProbe& probe, const std::vector<Gap>& control)
{
    StallFigures figures;
    for (size_t i = 0; i < probe.gaps().size(); ++i) {
        const Gap& gap = probe.gaps()[i];
        const double ms = double(gap.to - gap.from) / 1e6;
        if (ms > figures.stallMs) {
            figures.stallMs = ms;
            // The CPU figure belongs to the longest gap. The unseen maximum below is taken over
            // all gaps, so it may come from a different gap.
            figures.stallCpuMs = double(probe.gapCpu()[i]) / 1e6;
        }
        figures.unseenStallMs =
            std::max(figures.unseenStallMs, double(unseenByControl(gap, control)) / 1e6);
    }
    return figures;
}
