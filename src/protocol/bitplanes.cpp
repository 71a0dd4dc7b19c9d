#include "protocol/bitplanes.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// In a QRgb (0xAARRGGBB) the top bit of red is bit 23 and the top bit of green bit 15.
constexpr int RedTop = 23;
constexpr int GreenTop = 15;

constexpr std::array<std::uint8_t, 256> reversedBits()
{
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed |= ((value >> bit) & 1) << (7 - bit);
        table[size_t(value)] = std::uint8_t(reversed);
    }
    return table;
}

// The sign-bit gather puts pixel 0 in bit 0; the board wants it in bit 7.
constexpr std::array<std::uint8_t, 256> Reversed = reversedBits();

std::uint8_t portableByte(const QRgb* pixels, int top)
{
    unsigned byte = 0;
    for (int i = 0; i < 8; ++i)
        byte |= ((pixels[i] >> top) & 1U) << (7 - i);
    return std::uint8_t(byte);
}

#if defined(__SSE2__)
// One bit per pixel of 16 pixels, pixel i in bit i: each component's top bit is moved to the
// sign of its 32-bit lane and the lanes are narrowed with signed saturation, which keeps signs.
inline unsigned signs16(__m128i a, __m128i b, __m128i c, __m128i d, int shift)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i ab = _mm_packs_epi32(_mm_sll_epi32(a, count), _mm_sll_epi32(b, count));
    const __m128i cd = _mm_packs_epi32(_mm_sll_epi32(c, count), _mm_sll_epi32(d, count));
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(ab, cd)));
}

inline __m128i load(const QRgb* pixels)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}
#endif

} // namespace

void BitPlanes::encodePortable(const QImage& picture, int bytesPerRow, int rows, std::uint8_t* red,
                               std::uint8_t* green)
{
    for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < bytesPerRow; ++x) {
            *red++ = portableByte(line + 8 * x, RedTop);
            *green++ = portableByte(line + 8 * x, GreenTop);
        }
    }
}

void BitPlanes::encode(const QImage& picture, int bytesPerRow, int rows, std::uint8_t* red,
                       std::uint8_t* green)
{
#if defined(__SSE2__)
    constexpr int RedShift = 31 - RedTop;
    constexpr int GreenShift = 31 - GreenTop;
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int x = 0;
        for (; x + 2 <= bytesPerRow; x += 2) {
            const QRgb* p = line + 8 * x;
            const __m128i a = load(p), b = load(p + 4), c = load(p + 8), d = load(p + 12);
            const unsigned r = signs16(a, b, c, d, RedShift);
            const unsigned g = signs16(a, b, c, d, GreenShift);
            red[0] = Reversed[r & 0xFF];
            red[1] = Reversed[r >> 8];
            green[0] = Reversed[g & 0xFF];
            green[1] = Reversed[g >> 8];
            red += 2;
            green += 2;
        }
        if (x < bytesPerRow) { // an odd byte at the end of the row
            const QRgb* p = line + 8 * x;
            const __m128i a = load(p), b = load(p + 4);
            *red++ = Reversed[signs16(a, b, zero, zero, RedShift) & 0xFF];
            *green++ = Reversed[signs16(a, b, zero, zero, GreenShift) & 0xFF];
        }
    }
#else
    encodePortable(picture, bytesPerRow, rows, red, green);
#endif
}
