#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Reassembles command frames (7E 7E 31 30 L letter payload BCC) from bytes that arrive in any
// split. Bytes that cannot start or continue a frame are skipped up to the next 0x7E, so the
// assembler finds the next frame after junk. A frame whose BCC is wrong is still returned, whole,
// with bccOk false: its length tells where it ends, the caller decides what to do with it.
class CommandAssembler
{
public:
    struct Frame
    {
        QByteArray bytes; // the whole frame, start bytes to BCC
        char letter = 0;
        QByteArray payload; // between the letter and the BCC
        int length = 0;     // L as sent: letter + payload + BCC
        bool bccOk = false;
    };

    // Takes the next received bytes; returns the frames they complete, in order.
    QList<Frame> feed(QByteArrayView bytes);

    // Forgets a half-received frame (a new connection, or a sender that stalled).
    void reset() { m_buffer.clear(); }

    bool hasPartial() const { return !m_buffer.isEmpty(); }
    // Bytes skipped so far because they belonged to no frame.
    qint64 skippedBytes() const { return m_skipped; }

private:
    // Drops the first byte and everything up to the next possible start byte.
    void skipToNextStart();

    QByteArray m_buffer;
    qint64 m_skipped = 0;
};
