#pragma once

#include <QImage>
#include <cstdint>

// Turns an RGB32 picture into the board's red and green bit planes: one bit per pixel, set
// when that colour component is 128 or more, the leftmost pixel of each group of 8 in the most
// significant bit, rows top to bottom. Columns past the last whole byte are not read.
//
// The result is the same whatever the picture holds, and so is the time it takes: no branch
// depends on a pixel (on x86-64 the sign bits of 16 pixels are gathered at once with SSE2).
class BitPlanes
{
public:
    // Writes rows × bytesPerRow bytes of the red plane to red and as many of the green plane to
    // green. picture must be Format_RGB32 or Format_ARGB32, at least rows high and
    // 8 × bytesPerRow wide.
    static void encode(const QImage& picture, int bytesPerRow, int rows, std::uint8_t* red,
                       std::uint8_t* green);

    // The same without SIMD, for other processors; public so both can be compared.
    static void encodePortable(const QImage& picture, int bytesPerRow, int rows, std::uint8_t* red,
                               std::uint8_t* green);
};
