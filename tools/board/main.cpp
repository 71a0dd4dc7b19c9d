// sorvak-board: the virtual LED board as a program, the peer of end-to-end runs.

#include "boardclockoffset.h"
#include "boardoptions.h"
#include "boardserial.h"
#include "boardshow.h"
#include "boardtcpconnector.h"
#include "boardtcplistener.h"
#include "boardwindow.h"
#include "virtualboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <memory>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

void printLine(FILE* stream, const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stream);
    std::fflush(stream);
}

// SIGINT and SIGTERM arrive through a signalfd, so the event loop ends cleanly and no signal
// handler runs in between. The signals are blocked before any thread starts, so every thread
// inherits the mask.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Returns the signalfd, or -1 when the signals cannot be watched (they then stop the program
// the default way).
int watchStopSignals(QCoreApplication& app, const sigset_t& set)
{
    const int fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0) {
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        return -1;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [fd, &app] {
        signalfd_siginfo info;
        while (read(fd, &info, sizeof info) == ssize_t(sizeof info))
            printLine(stderr, QStringLiteral("board: signal %1, stopping").arg(info.ssi_signo));
        app.quit();
    });
    return fd;
}

std::unique_ptr<BoardTransport> makeTransport(const BoardOptions& options, VirtualBoard* board)
{
    switch (options.link) {
    case BoardOptions::Link::Listen:
        return std::make_unique<BoardTcpListener>(board, options.port);
    case BoardOptions::Link::Connect:
        return std::make_unique<BoardTcpConnector>(board, options.host, options.port);
    case BoardOptions::Link::Serial:
        return std::make_unique<BoardSerial>(board, options.device, options.baud);
    }
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    const sigset_t stopSet = stopSignals();
    sigprocmask(SIG_BLOCK, &stopSet, nullptr);
    // Headless runs need no display: only the window asks for a graphical application.
    const bool wantsWindow = BoardOptions::wantsWindow(argc, argv);
    if (wantsWindow && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        printLine(stderr, QStringLiteral("board: --window needs a display (DISPLAY or "
                                         "WAYLAND_DISPLAY), or QT_QPA_PLATFORM=offscreen"));
        return 2;
    }
    const std::unique_ptr<QCoreApplication> application =
        wantsWindow ? std::make_unique<QGuiApplication>(argc, argv)
                    : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QString error;
    QStringList arguments = app.arguments();
    const std::optional<int> clockOffset = BoardClockOffset::take(arguments, &error);
    const auto options = clockOffset ? BoardOptions::parse(arguments, &error) : std::nullopt;
    if (!options) {
        printLine(stderr, error.trimmed());
        return app.arguments().contains("--help") || app.arguments().contains("-h") ? 0 : 2;
    }
    const int signalFd = watchStopSignals(app, stopSet);

    VirtualBoard board;
    board.setVersion(options->versionMajor, options->versionMinor);
    board.setFaults(options->faults);
    board.setClockOffsetMs(qint64(*clockOffset) * 1000);
    if (options->temperature)
        board.setTemperature(1, *options->temperature);
    if (options->humidity)
        board.setHumidity(1, *options->humidity);
    // Every frame and log line is printed and then forgotten: a board left running for days
    // (a sensor check polls once a second) must not keep them all.
    QObject::connect(&board, &VirtualBoard::frameReceived, [&board](const BoardFrameRecord& frame) {
        printLine(stdout, frame.toText());
        board.clearFrames();
    });
    QObject::connect(&board, &VirtualBoard::logged, [&board](const QString& line) {
        printLine(stderr, "board: " + line);
        board.clearLog();
    });
    if (!options->dumpDir.isEmpty()) {
        QDir().mkpath(options->dumpDir);
        const QDir dir(options->dumpDir);
        QObject::connect(&board, &VirtualBoard::pictureReceived, [&board, dir](int item) {
            const QString path =
                dir.filePath(QStringLiteral("picture-%1.png").arg(item, 2, 10, QChar('0')));
            if (!board.savePicturePng(item, path))
                printLine(stderr, "board: cannot write " + path);
        });
        // What the board lights, live fields drawn, after every monitor message.
        QObject::connect(&board, &VirtualBoard::send, [&board, dir](const QByteArray& bytes) {
            if (bytes.size() > 6 && bytes.at(6) == 'm' &&
                !board.saveShownPng(dir.filePath(QStringLiteral("shown.png"))))
                printLine(stderr, "board: cannot write " + dir.filePath("shown.png"));
        });
    }

    BoardShow show(&board);
    show.setMonitorEnabled(options->monitorIntervalMs >= 0);
    show.setMonitorRepeatMs(std::max(options->monitorIntervalMs, 0));
    std::unique_ptr<BoardWindow> window;
    if (options->window) {
        window = std::make_unique<BoardWindow>(&show, options->zoom);
        QObject::connect(
            &board, &VirtualBoard::frameReceived, window.get(),
            [&window](const BoardFrameRecord& frame) { window->setLastCommand(frame.toText()); });
    }
    const auto linkStatus = [&window](const QString& text) {
        if (window)
            window->setLinkStatus(text);
    };

    const auto transport = makeTransport(*options, &board);
    QObject::connect(transport.get(), &BoardTransport::status, [&](const QString& text) {
        printLine(stderr, "board: " + text);
        linkStatus(text);
    });
    QObject::connect(transport.get(), &BoardTransport::connected, [&](const QString& peer) {
        printLine(stderr, "board: connected " + peer);
        linkStatus("connected " + peer);
    });
    QObject::connect(transport.get(), &BoardTransport::disconnected, [&] {
        printLine(stderr, "board: disconnected");
        linkStatus(QStringLiteral("disconnected"));
    });
    if (!transport->start())
        return 1;
    // The window wants smooth effects; headless, the monitor messages need no finer steps.
    show.start(window ? 40 : 100);
    if (window)
        window->show();

    const int result = app.exec();
    transport->stop();
    window.reset();
    if (signalFd >= 0)
        close(signalFd);
    return result;
}
