// Sends a schedule from the schedule tab of the real main window (offscreen) to the virtual
// board (its own process), with the program's own link and tick thread, and prints
//   - the time from pressing "스케줄 전송" to the board's confirmation of "S,3,저장" (when
//     tx.sch appears), as a ratio to the protocol's floor (floorTicks below);
//   - the ticks the tick thread skipped meanwhile (each lengthens the transfer by one tick);
//   - the main thread's longest stall meanwhile: the largest lateness of a 1 ms timer (an
//     event-loop latency probe), and the main thread's own CPU time within that stall. A
//     control probe, the same timer in a second process (this program with --control-probe),
//     runs alongside: the stall is also given less every moment the control was stalled too,
//     since on a loaded machine those are the scheduler's, not the program's;
//   - the resident memory of this process (the program's window, offscreen) after the transfer;
//   - over a paced serial line, the longest picture frame's time on the line, from its first
//     byte taken from the program to its last byte handed to the board.
// Links: TCP (40 pictures, the client link against `sorvak-board --listen`), or the serial
// link (3 pictures) over pseudo-terminals, either through a line paced at the link's speed
// (this program with --paced-line, see pacedline.h) or a bare socat pty pair, which passes
// every byte at once whatever the speed.
// Prints one line "floor=SECONDS entries=N pictures=N link=tcp|paced-serial|bare-pty", on the
// serial link also baud, line_s (the time all command frames and answers spend on the line) and
// frame_floor (a picture frame's bytes × 10 bits / baud), then one line of key=value pairs per
// run: ok, seconds, ratio, skipped (ticks), stall_ms, stall_cpu_ms, unseen_ms (the stall less what
// the control saw), rss_mib, and on the paced line frame_s and frames.
// Usage: sorvak-bench-schedule [RUNS] [--serial [--bare-pty] [--pictures N] [--baud BAUD]]
//   RUNS default 3; --pictures default 40 over TCP, 3 over serial; --baud default 9600
#include "app/appcore.h"
#include "latencyprobe.h"
#include "pacedline.h"
#include "protocol/picturefile.h"
#include "schedule/scheduleeditor.h"
#include "ui/scheduletab.h"
#include "ui/tfrmmain.h"
#include "ui/widgetdialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr double TickSeconds = 0.1;
// Command frames: 7 header bytes, the payload and the check byte. "L,3" and "S,3" carry one
// byte; a 256 × 48 picture 14 header bytes and two planes of 1,536 bytes.
constexpr int ControlFrameBytes = 7 + 1 + 1;
constexpr int PictureFrameBytes = 7 + 14 + 2 * 1536 + 1;
// The board's "OK" answer: 7 header bytes, "OK", the firmware version, the echoed byte, the
// check byte.
constexpr int AnswerBytes = 13;
// The TCP client link waits this many ticks before its first entry; the serial open lets the
// very next tick send.
constexpr int TcpFirstWaitTicks = 50;

enum class Link
{
    Tcp,
    PacedSerial,
    BarePty,
};

struct Options
{
    int runs = 3;
    Link link = Link::Tcp;
    int pictures = 40;
    int baud = 9600;
};

// The seconds one byte takes on the line (start bit, 8 data bits, stop bit), 0 where nothing
// paces the bytes.
double byteSeconds(const Options& options)
{
    return options.link == Link::PacedSerial ? 10.0 / options.baud : 0.0;
}

// The ticks from the show to the tick that writes tx.sch, if nothing but the protocol took
// time. The first tick is due one tick after the show; the first entry goes out on that tick
// after the link's first wait. An entry's answer is read on the first tick after the command
// frame and the answer have crossed the line (the next tick at the earliest); the tick after
// completes the entry, the next shows the link idle, the next sends the following entry. The
// tick after the last answer commits the schedule. So: 1 + wait + the sum over the entries of
// (answer ticks + 3), less 2.
int floorTicks(const Options& options, double* lineSeconds)
{
    const double perByte = byteSeconds(options);
    std::vector<int> frames{ControlFrameBytes};
    frames.insert(frames.end(), size_t(options.pictures), PictureFrameBytes);
    frames.push_back(ControlFrameBytes);
    int ticks = 1 + (options.link == Link::Tcp ? TcpFirstWaitTicks : 0) - 2;
    *lineSeconds = 0;
    for (const int bytes : frames) {
        const double onLine = (bytes + AnswerBytes) * perByte;
        *lineSeconds += onLine;
        ticks += std::max(1, int(std::ceil(onLine / TickSeconds - 1e-9))) + 3;
    }
    return ticks;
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
    StallFigures stall;
    qint64 skippedTicks = 0;
    double residentMiB = 0;
    double longestFrameSeconds = 0; // picture frames on the paced line
    int pictureFrames = 0;
    bool ok = false;
};

// The two ends of the serial line: the line process (paced) or socat (bare), started, with
// the device the program opens and the one the board opens. The process ends the line when it
// goes, so it must outlive the program's window.
bool startSerialLine(const Options& options, const QString& folder, QProcess* line,
                     QString* programEnd, QString* boardEnd)
{
    if (options.link == Link::PacedSerial) {
        line->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--paced-line"), QString::number(options.baud)});
        if (!line->waitForStarted(5000))
            return false;
        while (!line->canReadLine() && line->waitForReadyRead(5000)) {
        }
        const QList<QByteArray> ends = line->readLine().trimmed().split(' ');
        if (ends.size() != 2 || !ends[0].startsWith("program=") || !ends[1].startsWith("board="))
            return false;
        *programEnd = QString::fromLocal8Bit(ends[0].mid(8));
        *boardEnd = QString::fromLocal8Bit(ends[1].mid(6));
        return true;
    }
    *programEnd = folder + QStringLiteral("/program-end");
    *boardEnd = folder + QStringLiteral("/board-end");
    line->start(QStringLiteral("socat"), {QStringLiteral("pty,rawer,link=") + *programEnd,
                                          QStringLiteral("pty,rawer,link=") + *boardEnd});
    if (!line->waitForStarted(5000))
        return false;
    for (int i = 0; i < 100 && !(QFileInfo::exists(*programEnd) && QFileInfo::exists(*boardEnd));
         ++i)
        QThread::msleep(50);
    return QFileInfo::exists(*programEnd) && QFileInfo::exists(*boardEnd);
}

// Waits until the board says it has opened its serial device.
bool waitForBoardConnected(QProcess* board)
{
    board->setReadChannel(QProcess::StandardError);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10'000) {
        while (board->canReadLine())
            if (board->readLine().startsWith("board: connected"))
                return true;
        board->waitForReadyRead(500);
    }
    return false;
}

Result runOnce(const Options& options, double floorSeconds)
{
    Result result;
    QTemporaryDir home;
    QProcess line;
    QProcess board;
    board.setProgram(QStringLiteral(SORVAK_BOARD_PROGRAM));
    board.setStandardOutputFile(QProcess::nullDevice());
    QString system;
    if (options.link == Link::Tcp) {
        const int port = freePort();
        board.setArguments({QStringLiteral("--listen"), QString::number(port)});
        board.start();
        if (!board.waitForStarted(5000))
            return result;
        system = QStringLiteral("TxMode=1\r\nIP=127.0.0.1\r\nPort=%1\r\n").arg(port);
    } else {
        QString programEnd, boardEnd;
        if (!startSerialLine(options, home.path(), &line, &programEnd, &boardEnd))
            return result;
        board.setArguments({QStringLiteral("--serial"), boardEnd, QStringLiteral("--baud"),
                            QString::number(options.baud)});
        board.start();
        if (!board.waitForStarted(5000) || !waitForBoardConnected(&board))
            return result;
        system = QStringLiteral("TxMode=0\r\nComPort=1\r\nComSpeed=%1\r\nComDevice=%2\r\n")
                     .arg(QString::number(options.baud), programEnd);
    }
    QDir(home.path()).mkpath(QStringLiteral("Info"));
    QFile config(home.filePath(QStringLiteral("Info/config.ini")));
    if (!config.open(QIODevice::WriteOnly))
        return result;
    config.write(("[SYSTEM]\r\n" + system).toLocal8Bit());
    config.close();

    // The control latency probe, in a process of its own.
    QProcess control;
    control.setProgram(QCoreApplication::applicationFilePath());
    control.setArguments({QStringLiteral("--control-probe")});
    control.start();
    if (!control.waitForStarted(5000))
        return result;
    {
        // Gone before the line ends, so that the program never sees its port hang up.
        WidgetDialogs dialogs;
        AppCore core(home.path());
        TfrmMain window(core, dialogs);
        QString error;
        for (int item = 1; item <= options.pictures; ++item) {
            const QString name = QStringLiteral("item%1.bmp").arg(item, 2, 10, QLatin1Char('0'));
            if (!PictureFile::save(picture(item), home.filePath(QStringLiteral("Data/") + name), 24,
                                   &error))
                return result;
            core.scheduleEditor().InsertLineFromList(item, ScheduleEditor::ListKind::Images, name);
        }

        LatencyProbe probe;
        const QString sent = home.filePath(QStringLiteral("Info/tx.sch"));
        QElapsedTimer clock;
        window.show(); // the link opens or starts connecting, and the tick starts
        clock.start();
        window.scheduleTab()->findChild<QPushButton*>(QStringLiteral("btnTxSch"))->click();
        probe.start();
        const qint64 giveUpMs = qint64(floorSeconds * 1000) * 3 + 30'000;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QFile::exists(sent) || clock.elapsed() > giveUpMs)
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
        result.stall = stallFigures(probe, parseGaps(control.readAllStandardOutput()));
        result.ok = QFile::exists(sent) && core.scheduleTransfer().confirmed() >= options.pictures;
    }
    board.terminate();
    board.waitForFinished(3000);
    if (line.state() != QProcess::NotRunning) {
        if (options.link == Link::PacedSerial)
            line.closeWriteChannel();
        else
            line.terminate();
        line.waitForFinished(5000);
        for (const PacedLine::Frame& frame : PacedLine::parseFrames(line.readAllStandardOutput()))
            if (frame.toward == 'b' && frame.bytes == PictureFrameBytes) {
                ++result.pictureFrames;
                result.longestFrameSeconds = std::max(result.longestFrameSeconds,
                                                      double(frame.lastNs - frame.firstNs) / 1e9);
            }
    }
    return result;
}

std::optional<Options> parseOptions(const QStringList& arguments)
{
    Options options;
    bool picturesGiven = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto value = [&](int min, int max) -> std::optional<int> {
            bool ok = false;
            const int n = i + 1 < arguments.size() ? arguments[++i].toInt(&ok) : 0;
            return ok && n >= min && n <= max ? std::optional<int>(n) : std::nullopt;
        };
        if (argument == QLatin1String("--serial")) {
            if (options.link == Link::Tcp)
                options.link = Link::PacedSerial;
        } else if (argument == QLatin1String("--bare-pty")) {
            options.link = Link::BarePty;
        } else if (argument == QLatin1String("--pictures")) {
            const auto n = value(1, 40);
            if (!n)
                return std::nullopt;
            options.pictures = *n;
            picturesGiven = true;
        } else if (argument == QLatin1String("--baud")) {
            const auto n = value(300, 4'000'000);
            if (!n)
                return std::nullopt;
            options.baud = *n;
        } else {
            bool ok = false;
            options.runs = argument.toInt(&ok);
            if (!ok || options.runs < 1)
                return std::nullopt;
        }
    }
    if (options.link != Link::Tcp && !picturesGiven)
        options.pictures = 3;
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--control-probe") == 0) {
        QCoreApplication app(argc, argv);
        return runControlProbe();
    }
    if (argc > 2 && qstrcmp(argv[1], "--paced-line") == 0)
        return PacedLine::run(atoi(argv[2]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<Options> options = parseOptions(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "Usage: sorvak-bench-schedule [RUNS] [--serial [--bare-pty] "
                             "[--pictures N] [--baud BAUD]]\n");
        return 2;
    }
    double lineSeconds = 0;
    const double floorSeconds = floorTicks(*options, &lineSeconds) * TickSeconds;
    const char* link = options->link == Link::Tcp           ? "tcp"
                       : options->link == Link::PacedSerial ? "paced-serial"
                                                            : "bare-pty";
    std::printf("floor=%.1f entries=%d pictures=%d link=%s", floorSeconds, options->pictures + 2,
                options->pictures, link);
    if (options->link != Link::Tcp)
        std::printf(" baud=%d line_s=%.3f frame_floor=%.4f", options->baud, lineSeconds,
                    PictureFrameBytes * byteSeconds(*options));
    std::printf("\n");
    for (int run = 1; run <= options->runs; ++run) {
        const Result r = runOnce(*options, floorSeconds);
        // One line of key=value pairs, read by script/bench.
        std::printf("run=%d ok=%d seconds=%.3f ratio=%.4f skipped=%lld stall_ms=%.1f "
                    "stall_cpu_ms=%.1f unseen_ms=%.1f rss_mib=%.1f",
                    run, r.ok ? 1 : 0, r.seconds, r.seconds / floorSeconds,
                    static_cast<long long>(r.skippedTicks), r.stall.stallMs, r.stall.stallCpuMs,
                    r.stall.unseenStallMs, r.residentMiB);
        if (options->link == Link::PacedSerial)
            std::printf(" frame_s=%.4f frames=%d", r.longestFrameSeconds, r.pictureFrames);
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
