#pragma once

#include <QString>

#include <array>
#include <cstdint>

enum class TxState : int { Idle = 0, Waiting = 1, Answered = 2, NoAnswer = 3, ErrorAnswer = 4 };

// The transmit and receive state of the one board (channel 0).
struct ChannelState
{
    static constexpr int RxFrameMax = 50;  // an answer frame is at most 50 bytes
    static constexpr int TxBufSize = 10000; // payload plus BCC
    static constexpr int LabelRoom = 99;    // CP949 bytes of cmdLabel

    // answer assembly
    int rxPos = 0; // offset of the next byte received, 0..49
    std::array<std::uint8_t, 52> rxBuf{};
    int rxLen = 0; // L of the answer being assembled
    int rxEnd = 0; // offset of its BCC, L + 5
    int rxIdle = 0; // serial polls left before a half answer is dropped

    TxState txState = TxState::Idle;
    int tickCount = 0; // ticks since the last send or completed entry; acts at 50

    char cmdLetter = 0;
    int cmdNumber = 0;
    std::array<std::uint8_t, TxBufSize> txBuf{}; // payload; SendFrame appends the BCC
    int txLen = 0;
    QString cmdLabel; // at most LabelRoom CP949 bytes

    // What opening the serial link does: everything back to zero, tickCount 500 so that the
    // very next tick takes an entry.
    void resetForSerialOpen()
    {
        *this = ChannelState{};
        tickCount = 500;
    }
};
