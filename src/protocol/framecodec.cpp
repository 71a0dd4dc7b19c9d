#include "protocol/framecodec.h"

#include "protocol/tcommfunc.h"

#include <cstring>

namespace {
constexpr std::uint8_t StartByte = 0x7E;
constexpr std::uint8_t CommandProto1 = 0x31; // "1"
constexpr std::uint8_t CommandProto2 = 0x30; // "0"
constexpr std::uint8_t AnswerProto1 = 0x30;  // "0"
constexpr std::uint8_t AnswerProto2 = 0x31;  // "1"
// The board's check rule: when the bytes before the BCC combine to "*", the frame is taken as it
// stands, whatever its BCC byte holds.
constexpr std::uint8_t WildBcc = 0x2A;
} // namespace

bool FrameCodec::setPayload(ChannelState& channel, QByteArrayView payload)
{
    if (payload.size() > PayloadMax)
        return false;
    if (!payload.isEmpty())
        std::memcpy(channel.txBuf.data(), payload.data(), size_t(payload.size()));
    channel.txLen = int(payload.size());
    return true;
}

QByteArray FrameCodec::sealFrame(ChannelState& channel)
{
    if (channel.txLen < 0 || channel.txLen > PayloadMax)
        return {};
    const int length = channel.txLen + 2;
    const std::uint8_t header[HeaderSize] = {StartByte,
                                             StartByte,
                                             CommandProto1,
                                             CommandProto2,
                                             std::uint8_t((length >> 8) & 0xFF),
                                             std::uint8_t(length & 0xFF),
                                             std::uint8_t(channel.cmdLetter)};
    std::uint8_t bcc = TCommFunc::ComputeBcc(0, header, HeaderSize);
    bcc = TCommFunc::ComputeBcc(bcc, channel.txBuf.data(), channel.txLen);
    channel.txBuf[size_t(channel.txLen)] = bcc;
    ++channel.txLen;
    return QByteArray(reinterpret_cast<const char*>(header), HeaderSize);
}

QByteArray FrameCodec::body(const ChannelState& channel)
{
    const int length = qBound(0, channel.txLen, ChannelState::TxBufSize);
    return QByteArray(reinterpret_cast<const char*>(channel.txBuf.data()), length);
}

FrameCodec::FeedResult FrameCodec::feedByte(ChannelState& channel, std::uint8_t byte)
{
    FeedResult result;
    auto& ch = channel;
    // rxPos is kept within 0..49 by the rule below; anything else starts afresh.
    const int p = (ch.rxPos >= 0 && ch.rxPos < ChannelState::RxFrameMax) ? ch.rxPos : 0;
    ch.rxBuf[size_t(p)] = byte;

    auto advance = [&ch](int next) {
        // The frame so far is abandoned at offset 50: an answer never gets that long.
        ch.rxPos = next >= ChannelState::RxFrameMax ? 0 : next;
    };

    switch (p) {
    case 0:
        if (byte != StartByte) {
            ch.rxPos = 0;
            return result;
        }
        std::fill(ch.rxBuf.begin() + 1, ch.rxBuf.begin() + ChannelState::RxFrameMax, 0);
        advance(1);
        return result;
    case 1:
    case 2:
    case 3: {
        static constexpr std::uint8_t expected[4] = {0, StartByte, AnswerProto1, AnswerProto2};
        // A byte that breaks the header is dropped, not taken as a new start.
        if (byte == expected[p])
            advance(p + 1);
        else
            ch.rxPos = 0;
        return result;
    }
    case 4:
        ch.rxLen = 0;
        ch.rxEnd = 0;
        advance(5);
        return result;
    case 5:
        ch.rxLen = ch.rxBuf[4] * 256 + ch.rxBuf[5];
        ch.rxEnd = ch.rxLen + 5;
        advance(6);
        return result;
    default:
        break;
    }

    if (p < ch.rxEnd) {
        advance(p + 1);
        return result;
    }
    ch.rxPos = 0;
    if (p > ch.rxEnd) // a length below 2 has already been passed: drop the frame
        return result;

    const std::uint8_t calc = TCommFunc::ComputeBcc(0, ch.rxBuf.data(), ch.rxEnd);
    if (calc != WildBcc && ch.rxBuf[size_t(ch.rxEnd)] != calc) {
        result.kind = FeedResult::BccError;
        result.calc = calc;
        result.received = ch.rxBuf[size_t(ch.rxEnd)];
        return result;
    }
    result.kind = FeedResult::Accepted;
    return result;
}

QByteArray FrameCodec::answerFrame(const ChannelState& channel)
{
    return QByteArray(reinterpret_cast<const char*>(channel.rxBuf.data()),
                      ChannelState::RxFrameMax);
}
