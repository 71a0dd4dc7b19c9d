/*
 * Buffers received bytes and cuts complete frames from the front. The header bytes are checked as
 * they arrive, and the two length bytes give the frame's end. A bad header or length skips to the
 * next start byte and adds to the skipped count. A partial frame waits in m_buffer for the next
 * feed().
 */
#include "commandassembler.h"

#include "boardframes.h"

void CommandAssembler::skipToNextStart()
{
    // Searching from index 1 always drops at least the first byte, so a bad frame that begins with
    // a start byte cannot stall the loop.
    qsizetype next = m_buffer.indexOf(BoardFrames::StartByte, 1);
    if (next < 0)
        next = m_buffer.size();
    m_skipped += next;
    m_buffer.remove(0, next);
}

QList<CommandAssembler::Frame> CommandAssembler::feed(QByteArrayView bytes)
{
    m_buffer.append(bytes.data(), bytes.size());
    QList<Frame> frames;
    while (!m_buffer.isEmpty()) {
        const auto at = [this](int i) { return std::uint8_t(m_buffer.at(i)); };
        // Header bytes, checked as far as they have arrived.
        static constexpr std::uint8_t header[4] = {0x7E, 0x7E, 0x31, 0x30};
        bool broken = false;
        const int known = int(std::min<qsizetype>(m_buffer.size(), 4));
        // Example: a buffer holding 7E 7E 32 is already broken at byte 2, before the rest arrives.
        for (int i = 0; i < known && !broken; ++i)
            broken = at(i) != header[i];
        if (broken) {
            skipToNextStart();
            continue;
        }
        if (m_buffer.size() < BoardFrames::HeaderSize)
            break;
        // The length is big-endian: bytes 00 05 give 5, so the frame is HeaderSize + 5 bytes long.
        const int length = at(4) * 256 + at(5);
        // Below 2 there is no room for the letter and BCC. The maximum stops a garbled length from
        // making the buffer wait for a huge frame.
        if (length < 2 || length > BoardFrames::MaxCommandLength) {
            skipToNextStart();
            continue;
        }
        const int total = BoardFrames::HeaderSize + length;
        if (m_buffer.size() < total)
            break;
        Frame frame;
        frame.bytes = m_buffer.first(total);
        frame.letter = frame.bytes.at(BoardFrames::HeaderSize);
        // The payload is the length less the letter and the BCC.
        frame.payload = frame.bytes.mid(BoardFrames::HeaderSize + 1, length - 2);
        frame.length = length;
        frame.bccOk = BoardFrames::bccMatches(frame.bytes);
        m_buffer.remove(0, total);
        frames.append(std::move(frame));
    }
    return frames;
}
