#pragma once

#include "protocol/channelstate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// The envelope of board frames, as pure functions over the ChannelState.
//
// Command frame (program to board):
//   0-1  7E 7E   start bytes
//   2-3  31 30   protocol bytes "1" "0"
//   4-5  length  N + 2, high byte first (letter + payload + BCC)
//   6    command letter
//   7..  payload (N bytes, txBuf)
//   7+N  BCC     exclusive-or of every byte before it
//
// Answer frame (board to program): the same, with the protocol bytes "0" "1" and at most 50
// bytes in all, so the BCC sits at offset L + 5 <= 49.
class FrameCodec
{
public:
    static constexpr int HeaderSize = 7;
    static constexpr int PayloadMax = ChannelState::TxBufSize - 1; // the BCC must still fit

    // What one received byte did to the answer being assembled.
    struct FeedResult
    {
        enum Kind
        {
            Pending,
            Accepted,
            BccError
        } kind = Pending;
        std::uint8_t calc = 0;     // BccError: the exclusive-or of the frame before its BCC
        std::uint8_t received = 0; // BccError: the BCC byte the board sent
    };

    // Puts payload into txBuf/txLen. False (channel unchanged) when it exceeds PayloadMax.
    static bool setPayload(ChannelState& channel, QByteArrayView payload);

    // Steps 2 to 4 of sending: builds the 7-byte header from cmdLetter and txLen, stores the BCC
    // at txBuf[txLen] and raises txLen by one. Returns the header; the body is then the txLen
    // bytes of txBuf. Returns an empty array and changes nothing when txLen is outside
    // 0..PayloadMax.
    static QByteArray sealFrame(ChannelState& channel);
    // The txLen bytes of txBuf, the second piece handed to the link.
    static QByteArray body(const ChannelState& channel);

    // One received byte into the assembler (rxPos, rxBuf, rxLen, rxEnd). A complete frame is
    // checked here; Accepted leaves it in rxBuf (zero past its end) for the answer handler.
    static FeedResult feedByte(ChannelState& channel, std::uint8_t byte);

    // The assembler's buffer, offsets 0..49, zero past the frame's end.
    static QByteArray answerFrame(const ChannelState& channel);
};

// Where an answer frame (FrameCodec::answerFrame) keeps its data; bytes past a short answer read
// as zero.
namespace AnswerOffset {
constexpr int Letter = 6;      // the answer letter
constexpr int Ok = 7;          // "O" "K" on success, anything else is a refusal
constexpr int MonitorItem = 7; // "m": the item shown
constexpr int Version = 9;     // firmware version, major and minor
constexpr int Echo = 11;       // "A", "C", "L", "S", "d": the command's first payload byte
constexpr int FirstCell = 11;  // "r": the first cell read
constexpr int Count = 12;      // "r": the number of values
constexpr int Values = 13;     // "r": value i at 13 + 4i, IEEE single, least significant first
constexpr int MonitorLit = 21; // "m": two decimal digits, 0 when the board is dark
} // namespace AnswerOffset
