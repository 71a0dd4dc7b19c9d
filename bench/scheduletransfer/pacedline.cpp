/*
 * Runs a serial line of a set speed between two raw pseudo-terminals. Bytes read from one master
 * are queued with due times spaced one byte time apart, and they are written to the other master
 * once due. Each loop pass first delivers due bytes and closes quiet frames. It then sleeps in
 * ppoll until the earliest next due time or new input, and reads whatever arrived into the
 * matching direction. The loop ends when standard input closes, and any open frame is then
 * printed.
 */
#include "pacedline.h"

#include "latencyprobe.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace PacedLine {
namespace {

struct Pty
{
    int master = -1;
    int slave = -1; // held open so that the master never sees a hang-up between users
    QByteArray path;
};

// The master is non-blocking, so a write to a full reader returns at once instead of stalling the
// loop. The slave is made raw, so bytes pass without echo or line editing.
bool openPty(Pty* pty)
{
    pty->master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (pty->master < 0 || grantpt(pty->master) != 0 || unlockpt(pty->master) != 0)
        return false;
    const char* name = ptsname(pty->master);
    if (!name)
        return false;
    pty->path = name;
    pty->slave = open(name, O_RDWR | O_NOCTTY);
    if (pty->slave < 0)
        return false;
    termios settings{};
    if (tcgetattr(pty->slave, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    return tcsetattr(pty->slave, TCSANOW, &settings) == 0;
}

struct Byte
{
    // The time at which the byte reaches the reader.
    qint64 dueNs;
    char value;
};

// One direction of the line.
struct Direction
{
    char toward;
    int from; // master whose slave the writer uses
    int to;   // master whose slave the reader uses
    std::deque<Byte> line;
    qint64 freeAtNs = 0; // when the byte on the wire has been sent
    Frame frame;
    bool inFrame = false;

    void take(const char* bytes, qint64 count, qint64 now, qint64 byteNs)
    {
        if (!inFrame) {
            // firstNs is the moment the first bytes of the frame were taken from the writer.
            frame = Frame{toward, 0, now, 0};
            inFrame = true;
        }
        for (qint64 i = 0; i < count; ++i) {
            // Each byte starts when the previous one is finished or now, whichever is later. At
            // 9600 baud, byteNs is 1,041,666 ns, so three bytes taken on an idle line at t=0 fall
            // due at about 1.04, 2.08 and 3.13 ms.
            freeAtNs = std::max(freeAtNs, now) + byteNs;
            line.push_back({freeAtNs, bytes[i]});
        }
        frame.bytes += int(count);
    }

    void deliver(qint64 now)
    {
        QByteArray due;
        // Collects the leading run of due bytes. Due times only grow along the queue, so the first
        // byte not yet due ends the run.
        while (size_t(due.size()) < line.size() && line[size_t(due.size())].dueNs <= now)
            due.append(line[size_t(due.size())].value);
        if (due.isEmpty())
            return;
        const ssize_t written = write(to, due.constData(), size_t(due.size()));
        if (written <= 0)
            return; // the reader's buffer is full: the bytes stay and go out late
        // On a partial write only the bytes written are removed; the rest stay at the front for
        // the next pass.
        line.erase(line.begin(), line.begin() + written);
        frame.lastNs = monotonicNs();
    }

    // A frame ends when the line has been quiet for FramePauseMs.
    void closeQuietFrame(qint64 now, bool force)
    {
        // A frame never closes while bytes are still queued. force skips the pause when shutting
        // down.
        if (inFrame && line.empty() &&
            (force || now - frame.lastNs >= qint64(FramePauseMs) * 1'000'000)) {
            std::printf("frame %c %d %lld %lld\n", frame.toward, frame.bytes,
                        static_cast<long long>(frame.firstNs),
                        static_cast<long long>(frame.lastNs));
            std::fflush(stdout);
            inFrame = false;
        }
    }

    // When this direction next has something to do, or -1.
    qint64 nextNs() const
    {
        if (!line.empty())
            return line.front().dueNs;
        // With an empty queue but an open frame, the next wake is when the pause runs out, so that
        // the frame can close.
        return inFrame ? frame.lastNs + qint64(FramePauseMs) * 1'000'000 : -1;
    }
};

} // namespace

int run(int baud)
{
    Pty program, board;
    if (baud <= 0 || !openPty(&program) || !openPty(&board)) {
        std::fprintf(stderr, "paced line: cannot make the pseudo-terminals\n");
        return 1;
    }
    std::printf("program=%s board=%s\n", program.path.constData(), board.path.constData());
    std::fflush(stdout);
    // Ten bit times per byte, in integer nanoseconds. A baud of 0 or less was already refused
    // above.
    const qint64 byteNs = 10 * 1'000'000'000LL / baud;
    // 'b' reads from the program's master and writes to the board's master; 'p' does the reverse.
    std::array<Direction, 2> directions{
        Direction{'b', program.master, board.master, {}, 0, {}, false},
        Direction{'p', board.master, program.master, {}, 0, {}, false}};
    for (;;) {
        qint64 now = monotonicNs();
        qint64 wake = -1;
        for (Direction& d : directions) {
            d.deliver(now);
            d.closeQuietFrame(now, false);
            const qint64 next = d.nextNs();
            if (next >= 0 && (wake < 0 || next < wake))
                wake = next;
        }
        // Entries 1 and 2 match directions 0 and 1, as the read loop below indexes them.
        std::array<pollfd, 3> fds{pollfd{0, POLLIN, 0}, pollfd{program.master, POLLIN, 0},
                                  pollfd{board.master, POLLIN, 0}};
        timespec timeout{};
        if (wake >= 0) {
            // A time already past gives a zero timeout. With no wake time at all, ppoll blocks
            // until input arrives.
            const qint64 wait = std::max<qint64>(wake - now, 0);
            timeout = {time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
        }
        if (ppoll(fds.data(), fds.size(), wake >= 0 ? &timeout : nullptr, nullptr) < 0 &&
            errno != EINTR)
            return 1;
        if (fds[0].revents) {
            char ignored[64];
            if (read(0, ignored, sizeof ignored) <= 0)
                break;
        }
        now = monotonicNs();
        for (size_t i = 0; i < directions.size(); ++i) {
            if (!(fds[i + 1].revents & POLLIN))
                continue;
            char buffer[4096];
            const ssize_t count = read(directions[i].from, buffer, sizeof buffer);
            if (count > 0)
                directions[i].take(buffer, count, now, byteNs);
        }
    }
    for (Direction& d : directions) {
        // Bytes still queued are dropped rather than delivered, so that open frames can be printed
        // at once.
        d.line.clear();
        d.closeQuietFrame(monotonicNs(), true);
    }
    return 0;
}

std::vector<Frame> parseFrames(const QByteArray& output)
{
    std::vector<Frame> frames;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 5 && fields[0] == "frame" && fields[1].size() == 1)
            frames.push_back(
                {fields[1][0], fields[2].toInt(), fields[3].toLongLong(), fields[4].toLongLong()});
    }
    return frames;
}

} // namespace PacedLine
