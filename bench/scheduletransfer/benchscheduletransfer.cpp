// Sends a schedule of 40 pictures from the schedule tab of the real main window (offscreen) to
// the virtual board (its own process) over TCP, with the program's own tick thread, and prints
//   - the time from pressing "스케줄 전송" to the board's confirmation of "S,3,저장", as a ratio
//     to the protocol's floor: the first connect wait (50 ticks) plus 4 ticks of 100 ms for
//     each of the 42 entries;
//   - the main thread's longest stall meanwhile: the largest lateness of a 1 ms timer (an
//     event-loop latency probe), and the main thread's own CPU time within that stall: on a
//     loaded machine a long stall with little CPU time is the scheduler's, not the program's.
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
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int Items = 40;
constexpr int Entries = Items + 2;
constexpr double TickSeconds = 0.1;
constexpr double FloorSeconds = 50 * TickSeconds + Entries * 4 * TickSeconds;

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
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
    double stallCpuMs = 0; // CPU time of the main thread within the longest stall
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

    // The latency probe: a 1 ms timer; how late it fires is how long the loop was busy.
    QElapsedTimer sinceLast;
    qint64 worstNs = 0;
    qint64 worstCpuNs = 0;
    qint64 lastCpuNs = threadCpuNs();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 late = sinceLast.nsecsElapsed() - 1'000'000;
        const qint64 cpu = threadCpuNs();
        if (late > worstNs) {
            worstNs = late;
            worstCpuNs = cpu - lastCpuNs;
        }
        lastCpuNs = cpu;
        sinceLast.restart();
    });

    const QString sent = home.filePath(QStringLiteral("Info/tx.sch"));
    QElapsedTimer clock;
    window.show(); // the link starts connecting and the tick starts
    clock.start();
    window.scheduleTab()->findChild<QPushButton*>(QStringLiteral("btnTxSch"))->click();
    sinceLast.start();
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
    result.stallMs = double(worstNs) / 1e6;
    result.stallCpuMs = double(worstCpuNs) / 1e6;
    result.ok = QFile::exists(sent) && core.scheduleTransfer().confirmed() >= Entries - 1;
    board.terminate();
    board.waitForFinished(3000);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::printf("floor %.1f s (%d entries x 4 ticks + 50 ticks connect wait)\n", FloorSeconds,
                Entries);
    for (int run = 1; run <= runs; ++run) {
        const Result r = runOnce();
        std::printf("run %d: %s %.3f s, ratio %.4f, longest main-thread stall %.1f ms "
                    "(%.1f ms of it on the CPU)\n",
                    run, r.ok ? "ok" : "FAILED", r.seconds, r.seconds / FloorSeconds, r.stallMs,
                    r.stallCpuMs);
        std::fflush(stdout);
    }
    return 0;
}
