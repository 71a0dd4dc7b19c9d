#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The two frame envelopes of the board protocol.
//   command (program → board): 7E 7E 31 30 Lhi Llo letter payload BCC
//   answer  (board → program): 7E 7E 30 31 Lhi Llo letter data    BCC
// L counts the letter, the payload or data and the BCC (high byte first); BCC is the
// exclusive-or of every byte before it, both start bytes included.
namespace BoardFrames {

inline constexpr char StartByte = 0x7E;
inline constexpr int HeaderSize = 6; // 7E 7E, two protocol bytes, two length bytes
inline constexpr int MaxPayload = 9999;
inline constexpr int MaxCommandLength = MaxPayload + 2;
// A whole answer frame is at most 50 bytes, so L is at most 44.
inline constexpr int MaxAnswerFrame = 50;
inline constexpr int MaxAnswerLength = MaxAnswerFrame - HeaderSize;

// A complete command frame around payload.
QByteArray command(char letter, QByteArrayView payload);

// A complete answer frame around data. With corruptBcc the check byte is deliberately wrong.
QByteArray answer(char letter, QByteArrayView data, bool corruptBcc = false);

// True when frame ends with the exclusive-or of the bytes before it.
bool bccMatches(QByteArrayView frame);

} // namespace BoardFrames
