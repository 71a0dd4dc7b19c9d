#include "cp949.h"

#include "ascii.h"

#include <array>
#include <cstdint>

namespace {

// CP949 is the KS X 1001 block (lead and trail bytes 0xA1 to 0xFE) plus the Unified Hangul Code
// extension: the 8,822 Hangul syllables KS X 1001 lacks, in Unicode order, on the pairs before
// that block. The tables are constant and built at compile time: no converter to open per call
// (that cost more than the conversion) and no dependence on the system's iconv modules.
constexpr int Rows = 94; // 0xA1 to 0xFE
constexpr int Cells = Rows * Rows;
constexpr std::array<char16_t, Cells> Wansung = {
#include "cp949_wansung.inc"
};

constexpr char16_t FirstSyllable = 0xAC00;
constexpr int Syllables = 11172;
constexpr int ExtensionSize = 8822;
constexpr int WideRowLeads = 0xA1 - 0x81; // leads 0x81 to 0xA0 use all 178 trail bytes
constexpr int WideRow = 178;
constexpr int NarrowRow = 84; // leads 0xA1 to 0xC6: trail bytes below 0xA1 only

bool isLeadByte(unsigned byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// The place of a trail byte among the 178 (A-Z, a-z, 0x81 to 0xFE), or -1 when it is none.
constexpr int trailColumn(unsigned trail)
{
    if (trail >= 0x41 && trail <= 0x5A)
        return int(trail) - 0x41;
    if (trail >= 0x61 && trail <= 0x7A)
        return 26 + int(trail) - 0x61;
    if (trail >= 0x81 && trail <= 0xFE)
        return 52 + int(trail) - 0x81;
    return -1;
}

bool isTrailByte(unsigned byte)
{
    return trailColumn(byte) >= 0;
}

// The place of a pair in the extension, or -1 when the pair is not in it.
constexpr int extensionIndex(unsigned lead, unsigned trail)
{
    const int column = trailColumn(trail);
    if (column < 0 || lead < 0x81)
        return -1;
    if (lead <= 0xA0)
        return int(lead - 0x81) * WideRow + column;
    if (lead > 0xC6 || column >= NarrowRow)
        return -1;
    const int index = WideRowLeads * WideRow + int(lead - 0xA1) * NarrowRow + column;
    return index < ExtensionSize ? index : -1;
}

// The extension's syllables in order: every syllable KS X 1001 does not hold.
constexpr std::array<char16_t, ExtensionSize> Extension = [] {
    std::array<bool, Syllables> inWansung{};
    for (const char16_t unit : Wansung)
        if (unit >= FirstSyllable && unit < FirstSyllable + Syllables)
            inWansung[unit - FirstSyllable] = true;
    std::array<char16_t, ExtensionSize> extension{};
    int next = 0;
    for (int i = 0; i < Syllables; ++i)
        if (!inWansung[i] && next < ExtensionSize)
            extension[next++] = char16_t(FirstSyllable + i);
    return extension;
}();

// The character of a lead and a trail byte; 0 when CP949 has none there.
char16_t decodePair(unsigned lead, unsigned trail)
{
    if (lead >= 0xA1 && trail >= 0xA1)
        return Wansung[(lead - 0xA1) * Rows + (trail - 0xA1)];
    const int index = extensionIndex(lead, trail);
    return index < 0 ? 0 : Extension[index];
}

// Unicode (the basic plane) → the CP949 pair, lead byte high; 0 for what CP949 lacks.
constexpr std::array<std::uint16_t, 0x10000> Encoding = [] {
    std::array<std::uint16_t, 0x10000> table{};
    for (int i = 0; i < Cells; ++i)
        if (Wansung[i] != 0)
            table[Wansung[i]] = std::uint16_t((0xA1 + i / Rows) << 8 | (0xA1 + i % Rows));
    for (unsigned lead = 0x81; lead <= 0xC6; ++lead)
        for (unsigned trail = 0x41; trail <= 0xFE; ++trail)
            if (const int index = extensionIndex(lead, trail); index >= 0)
                table[Extension[index]] = std::uint16_t(lead << 8 | trail);
    return table;
}();

constexpr char16_t Replacement = 0xFFFD;

// How text is encoded, one character at a time: the CP949 pair (lead byte high), an ASCII byte,
// or '?' for what CP949 lacks (a character outside the basic plane is one '?', as is a lone
// surrogate). length is the number of UTF-16 units taken.
struct Encoded
{
    std::uint16_t code;
    int bytes;
    int length;
};

Encoded encodeAt(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (unit < 0x80)
        return {unit, 1, 1};
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {'?', 1, 2};
    const std::uint16_t code = Encoding[unit];
    return code != 0 ? Encoded{code, 2, 1} : Encoded{'?', 1, 1};
}

} // namespace

namespace Cp949 {

QByteArray encode(QStringView text)
{
    // ASCII is the same bytes in CP949, and most lines of the program's files are ASCII only.
    if (Ascii::holds(text))
        return text.toLatin1();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const Encoded next = encodeAt(text, i);
        if (next.bytes == 2)
            out.append(char(next.code >> 8));
        out.append(char(next.code & 0xFF));
        i += next.length;
    }
    return out;
}

QString decode(QByteArrayView bytes)
{
    // An ASCII byte, or a lead byte and a trail byte, is a character; a pair CP949 leaves empty
    // is one U+FFFD, and so is a byte that starts no character, so that an ASCII byte after a
    // stray lead byte survives.
    if (Ascii::holds(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    const qsizetype size = bytes.size();
    QString text(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    const auto byte = [&bytes](qsizetype i) {
        return unsigned(static_cast<unsigned char>(bytes[i]));
    };
    for (qsizetype at = 0; at < size;) {
        const unsigned first = byte(at);
        if (first < 0x80) {
            *out++ = char16_t(first);
            ++at;
        } else if (at + 1 < size && isLeadByte(first) && isTrailByte(byte(at + 1))) {
            const char16_t unit = decodePair(first, byte(at + 1));
            *out++ = unit != 0 ? unit : Replacement;
            at += 2;
        } else {
            *out++ = Replacement;
            ++at;
        }
    }
    text.truncate(out - begin);
    return text;
}

qsizetype byteLength(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const Encoded next = encodeAt(text, i);
        bytes += next.bytes;
        i += next.length;
    }
    return bytes;
}

bool holds(QStringView text)
{
    return decode(encode(text)) == text;
}

QString truncated(const QString& text, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return {};
    // Every character is one byte (ASCII, or '?' for what CP949 lacks) or two; only text whose
    // UTF-16 length could exceed the room needs a closer look.
    if (text.size() * 2 <= maxBytes)
        return text;
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const Encoded next = encodeAt(text, i);
        if (used + next.bytes > maxBytes)
            break;
        used += next.bytes;
        i += next.length;
    }
    return i == text.size() ? text : text.left(i);
}

} // namespace Cp949
