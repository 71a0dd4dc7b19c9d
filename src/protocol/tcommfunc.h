#pragma once

#include <QByteArrayView>

#include <cstdint>

// The shared utility of the program; holds no state.
class TCommFunc
{
public:
    // start combined by exclusive-or with each of the first count bytes of data.
    // A count of 0 or less returns start.
    static std::uint8_t ComputeBcc(std::uint8_t start, const std::uint8_t* data, int count)
    {
        for (int i = 0; i < count; ++i)
            start ^= data[i];
        return start;
    }
    static std::uint8_t ComputeBcc(std::uint8_t start, QByteArrayView data)
    {
        return ComputeBcc(start, reinterpret_cast<const std::uint8_t*>(data.data()),
                          int(data.size()));
    }
};
