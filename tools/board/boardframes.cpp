/*
 * Builds command and answer frames through one shared routine that differs only in the two
 * protocol bytes, and checks the trailing exclusive-or byte of a received frame.
 */
#include "boardframes.h"

#include "protocol/tcommfunc.h"

namespace BoardFrames {
namespace {

QByteArray build(char first, char second, char letter, QByteArrayView data, bool corruptBcc)
{
    // L counts the letter and the BCC besides the data, so 3 data bytes give L = 5, sent as 00 05.
    const int length = int(data.size()) + 2;
    QByteArray frame;
    frame.reserve(HeaderSize + length);
    frame.append(StartByte).append(StartByte).append(first).append(second);
    frame.append(char((length >> 8) & 0xFF)).append(char(length & 0xFF));
    frame.append(letter).append(data.data(), data.size());
    // The check covers everything appended so far, both 7E start bytes included; corruptBcc flips
    // all eight bits, so the byte can never match.
    std::uint8_t bcc = TCommFunc::ComputeBcc(0, frame);
    if (corruptBcc)
        bcc ^= 0xFF;
    frame.append(char(bcc));
    return frame;
}

} // namespace

QByteArray command(char letter, QByteArrayView payload)
{
    return build('1', '0', letter, payload, false);
}

QByteArray answer(char letter, QByteArrayView data, bool corruptBcc)
{
    return build('0', '1', letter, data, corruptBcc);
}

bool bccMatches(QByteArrayView frame)
{
    if (frame.isEmpty())
        return false;
    // The last byte is taken as the check and compared with the exclusive-or of all bytes before
    // it.
    const auto body = frame.first(frame.size() - 1);
    return TCommFunc::ComputeBcc(0, body) == std::uint8_t(frame.back());
}

} // namespace BoardFrames
