#pragma once

#include <QByteArray>
#include <cstdint>

// The number a frame names, shared by the parts of the virtual board that log and store frames.
namespace VirtualBoardBytes {

inline int frameNumber(char letter, const QByteArray& payload)
{
    if (payload.isEmpty() || letter == 'T' || letter == 'B')
        return -1;
    const char first = payload.at(0);
    if (letter == 'L' || letter == 'S' || letter == 'C')
        return first >= '0' && first <= '9' ? first - '0' : int(std::uint8_t(first));
    return int(std::uint8_t(first));
}

} // namespace VirtualBoardBytes
