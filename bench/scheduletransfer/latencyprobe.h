#pragma once

// The main thread's stalls, seen by a 1 ms timer, and a control probe in a second process that
// tells which of them the scheduler caused for every process alike.

#include <QTimer>
#include <vector>

struct Gap
{
    qint64 from = 0; // monotonic clock, ns: the same clock in every process of the machine
    qint64 to = 0;
};

qint64 monotonicNs();

// A 1 ms precise timer; every gap between two firings longer than 2 ms past the 1 ms is kept
// with the main thread's CPU time within it.
class LatencyProbe
{
public:
    LatencyProbe();
    void start();
    void stop() { m_timer.stop(); }
    const std::vector<Gap>& gaps() const { return m_gaps; }
    const std::vector<qint64>& gapCpu() const { return m_cpu; }

private:
    void fired();

    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    std::vector<Gap> m_gaps;
    std::vector<qint64> m_cpu;
};

// --control-probe: the probe alone, until its standard input closes; then its gaps, one
// "from to" line each, on standard output.
int runControlProbe();
// The gaps a control probe printed.
std::vector<Gap> parseGaps(const QByteArray& output);

// The longest stall of the probe, with the main thread's CPU time in it, and the longest stall
// less every moment the control was stalled too.
struct StallFigures
{
    double stallMs = 0;
    double stallCpuMs = 0;
    double unseenStallMs = 0;
};
StallFigures stallFigures(const LatencyProbe& probe, const std::vector<Gap>& control);
