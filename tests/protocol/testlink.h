#pragma once

#include "link/boardlink.h"
#include "protocol/commcore.h"
#include "protocol/tcommfunc.h"

#include <QByteArray>
#include <QList>

// A link that records what is sent and hands out bytes queued by the test. It stands in for
// the serial port (polled) or a TCP connection (not polled) where no board is attached.
class TestLink : public BoardLink
{
public:
    explicit TestLink(bool polled = false) : m_polled(polled) {}

    bool isReady() const override { return ready; }
    bool send(const QByteArray& bytes) override
    {
        sent.append(bytes);
        return true;
    }
    bool isPolled() const override { return m_polled; }
    QByteArray takeReceived() override { return std::exchange(pending, {}); }

    QByteArray allSent() const
    {
        QByteArray all;
        for (const QByteArray& piece : sent)
            all += piece;
        return all;
    }

    bool ready = true;
    QList<QByteArray> sent; // one element per send() call
    QByteArray pending;     // bytes the next takeReceived() hands out

private:
    bool m_polled;
};

// An answer frame as the board sends it: 7E 7E 30 31, L, letter, data, BCC.
inline QByteArray answerFrame(char letter, const QByteArray& data)
{
    QByteArray frame = QByteArray::fromHex("7e7e3031");
    const int length = int(data.size()) + 2;
    frame.append(char(length >> 8)).append(char(length & 0xFF)).append(letter).append(data);
    frame.append(char(TCommFunc::ComputeBcc(0, frame)));
    return frame;
}

// The data of an "OK" kind answer: status pair, version 1.2, echo at offset 11.
inline QByteArray okData(const char* status, char echo)
{
    return QByteArray(status, 2) + QByteArray::fromHex("0102") + echo;
}

// Drives a core with a clock that the test advances by hand.
struct ClockedCore
{
    explicit ClockedCore(int txMode = 1)
    {
        config.TxMode = txMode;
        core.setClock([this] { return time; });
        core.setMonotonicClock([this] { return steadyMs; });
        core.setLink(&link);
    }
    // One tick, 100 ms later than the previous one on both clocks.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            time = time.addMSecs(100);
            steadyMs += 100;
            core.RunTick();
        }
    }
    // Ticks until a frame goes out; false if none within the limit.
    bool tickUntilSent(int limit = 200)
    {
        const qsizetype before = link.sent.size();
        for (int i = 0; i < limit; ++i) {
            tick();
            if (link.sent.size() != before)
                return true;
        }
        return false;
    }

    QDateTime time{QDate(2017, 9, 20), QTime(14, 5, 9)};
    qint64 steadyMs = 0;
    BoardConfig config;
    TestLink link;
    CommCore core{config};
};
