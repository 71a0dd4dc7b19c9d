#pragma once

// A serial line of a given speed between two pseudo-terminals. A pseudo-terminal takes any
// speed it is set to and passes bytes on at once, so a transfer over a bare pty pair never
// waits for the wire. This line stands in for the wire: each byte reaches the far end ten bit
// times (start bit, 8 data bits, stop bit) after the byte before it left, or after it was
// written if the line was idle, in both directions at once, as on a UART.

#include <QByteArray>
#include <vector>

namespace PacedLine {

// Bytes that crossed the line back to back, with no pause longer than FramePauseMs.
struct Frame
{
    char toward = 'b'; // 'b' toward the board, 'p' toward the program
    int bytes = 0;
    qint64 firstNs = 0; // monotonic: the first byte taken from the writer
    qint64 lastNs = 0;  // monotonic: the last byte handed to the reader
};

inline constexpr int FramePauseMs = 50;

// --paced-line BAUD: makes the two pseudo-terminals, prints "program=PATH board=PATH" and
// carries bytes between them until its standard input closes; prints each frame as
// "frame DIRECTION BYTES FIRST_NS LAST_NS" once the line has been quiet for FramePauseMs.
int run(int baud);
std::vector<Frame> parseFrames(const QByteArray& output);

} // namespace PacedLine
