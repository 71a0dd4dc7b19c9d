// Sends a schedule of 40 pictures from the schedule tab of the real main window (offscreen) to
// the virtual board (its own process) over TCP, with the program's own tick thread, and prints
//   - the time from pressing "스케줄 전송" to the board's confirmation of "S,3,저장", as a ratio
//     to the protocol's floor: the first connect wait (50 ticks) plus 4 ticks of 100 ms for
//     each of the 42 entries, less 2, since the last entry ends on the tick its answer comes
//     back on: 50 + 4 × 42 − 2 = 216 ticks after the first tick, which is due one tick after
//     the window is shown, when the clock starts: 21.7 s;
//   - the ticks the tick thread skipped meanwhile (each lengthens the transfer by one tick);
//   - the main thread's longest stall meanwhile: the largest lateness of a 1 ms timer (an
//     event-loop latency probe), and the main thread's own CPU time within that stall. A
//     control probe, the same timer in a second process (this program with --control-probe),
//     runs alongside: the stall is also given less every moment the control was stalled too,
//     since on a loaded machine those are the scheduler's, not the program's;
//   - the resident memory of this process (the program's window, offscreen) after the transfer.
// Prints "floor=SECONDS entries=N", then per run one line of key=value pairs: ok, seconds,
// ratio, skipped (ticks), stall_ms, stall_cpu_ms, unseen_ms (the stall less what the control
// saw), rss_mib.
// Usage: sorvak-bench-schedule [RUNS]   (default 3)
#include "app/appcore.h"
#include "protocol/picturefile.h"
#include "schedule/scheduleeditor.h"
#include "ui/scheduletab.h"
#include "ui/tfrmmain.h"
#include "ui/widgetdialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Items = 40;
constexpr int Entries = Items + 2;
constexpr double TickSeconds = 0.1;
constexpr int FloorTicks = 1 + 50 + 4 * Entries - 2;
constexpr double FloorSeconds = FloorTicks * TickSeconds;
// Gaps of the latency probe shorter than this are not kept.
constexpr qint64 GapKeptNs = 2'000'000;

struct Gap
{
    qint64 from = 0; // monotonic clock, ns: the same clock in every process of the machine
    qint64 to = 0;
};

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A 1 ms precise timer; every gap between two firings longer than GapKeptNs past the 1 ms is
// kept with the main thread's CPU time within it.
class LatencyProbe
{
public:
    LatencyProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fired(); });
    }
    void start()
    {
        m_last = monotonicNs();
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    const std::vector<Gap>& gaps() const { return m_gaps; }
    const std::vector<qint64>& gapCpu() const { return m_cpu; }

private:
    void fired()
    {
        const qint64 now = monotonicNs();
        const qint64 cpu = threadCpuNs();
        if (now - m_last - 1'000'000 > GapKeptNs) {
            m_gaps.push_back({m_last + 1'000'000, now});
            m_cpu.push_back(cpu - m_lastCpu);
        }
        m_last = now;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    std::vector<Gap> m_gaps;
    std::vector<qint64> m_cpu;
};

// --control-probe: the probe alone, until its standard input closes; then its gaps, one
// "from to" line each, on standard output.
int runControlProbe()
{
    LatencyProbe probe;
    probe.start();
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[64];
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

// How much of gap no control gap covers.
qint64 unseenByControl(const Gap& gap, const std::vector<Gap>& control)
{
    qint64 covered = 0;
    qint64 reached = gap.from; // control gaps are in time order and do not overlap
    for (const Gap& c : control) {
        const qint64 from = std::max(c.from, reached), to = std::min(c.to, gap.to);
        if (to > from) {
            covered += to - from;
            reached = to;
        }
    }
    return gap.to - gap.from - covered;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A busy board picture, different for each item.
QImage picture(int item)
{
    QImage image(256, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y,
                           ((x + item) ^ y) % 3 == 0 ? qRgb(255, 0, 0)
                           : (x * item + y) % 7 == 0 ? qRgb(0, 255, 0)
                                                     : qRgb(0, 0, 0));
    return image;
}

struct Result
{
    double seconds = 0;
    double stallMs = 0;
    double stallCpuMs = 0;    // CPU time of the main thread within the longest stall
    double unseenStallMs = 0; // the longest stall less what the control probe saw of it
    qint64 skippedTicks = 0;
    double residentMiB = 0;
    bool ok = false;
};

Result runOnce()
{
    Result result;
    QTemporaryDir home;
    const int port = freePort();
    QProcess board;
    board.setProgram(QStringLiteral(SORVAK_BOARD_PROGRAM));
    board.setArguments({QStringLiteral("--listen"), QString::number(port)});
    board.setStandardOutputFile(QProcess::nullDevice());
    board.start();
    if (!board.waitForStarted(5000))
        return result;
    QDir(home.path()).mkpath(QStringLiteral("Info"));
    QFile config(home.filePath(QStringLiteral("Info/config.ini")));
    if (!config.open(QIODevice::WriteOnly))
        return result;
    config.write(
        QStringLiteral("[SYSTEM]\r\nTxMode=1\r\nIP=127.0.0.1\r\nPort=%1\r\n").arg(port).toLatin1());
    config.close();

    WidgetDialogs dialogs;
    AppCore core(home.path());
    TfrmMain window(core, dialogs);
    QString error;
    for (int item = 1; item <= Items; ++item) {
        const QString name = QStringLiteral("item%1.bmp").arg(item, 2, 10, QLatin1Char('0'));
        if (!PictureFile::save(picture(item), home.filePath(QStringLiteral("Data/") + name), 24,
                               &error))
            return result;
        core.scheduleEditor().InsertLineFromList(item, ScheduleEditor::ListKind::Images, name);
    }

    // The latency probes: one here, the control in a process of its own.
    LatencyProbe probe;
    QProcess control;
    control.setProgram(QCoreApplication::applicationFilePath());
    control.setArguments({QStringLiteral("--control-probe")});
    control.start();
    if (!control.waitForStarted(5000))
        return result;

    const QString sent = home.filePath(QStringLiteral("Info/tx.sch"));
    QElapsedTimer clock;
    window.show(); // the link starts connecting and the tick starts
    clock.start();
    window.scheduleTab()->findChild<QPushButton*>(QStringLiteral("btnTxSch"))->click();
    probe.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QFile::exists(sent) || clock.elapsed() > 120'000)
            QApplication::exit(0);
    });
    watch.start(5);
    QApplication::exec();
    probe.stop();
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.skippedTicks = core.skippedTicks();
    result.residentMiB = residentMiB();
    control.closeWriteChannel();
    control.waitForFinished(10000);
    std::vector<Gap> controlGaps;
    for (const QByteArray& line : control.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            controlGaps.push_back({fields[0].toLongLong(), fields[1].toLongLong()});
    }
    for (size_t i = 0; i < probe.gaps().size(); ++i) {
        const Gap& gap = probe.gaps()[i];
        const double ms = double(gap.to - gap.from) / 1e6;
        if (ms > result.stallMs) {
            result.stallMs = ms;
            result.stallCpuMs = double(probe.gapCpu()[i]) / 1e6;
        }
        result.unseenStallMs =
            std::max(result.unseenStallMs, double(unseenByControl(gap, controlGaps)) / 1e6);
    }
    result.ok = QFile::exists(sent) && core.scheduleTransfer().confirmed() >= Entries - 1;
    board.terminate();
    board.waitForFinished(3000);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--control-probe") == 0) {
        QCoreApplication app(argc, argv);
        return runControlProbe();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::printf("floor=%.1f entries=%d\n", FloorSeconds, Entries);
    for (int run = 1; run <= runs; ++run) {
        const Result r = runOnce();
        // One line of key=value pairs, read by script/bench.
        std::printf("run=%d ok=%d seconds=%.3f ratio=%.4f skipped=%lld stall_ms=%.1f "
                    "stall_cpu_ms=%.1f unseen_ms=%.1f rss_mib=%.1f\n",
                    run, r.ok ? 1 : 0, r.seconds, r.seconds / FloorSeconds,
                    static_cast<long long>(r.skippedTicks), r.stallMs, r.stallCpuMs,
                    r.unseenStallMs, r.residentMiB);
        std::fflush(stdout);
    }
    return 0;
}
