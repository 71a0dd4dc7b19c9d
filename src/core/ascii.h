#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>
#include <cstring>

// Whether text is plain ASCII, which reads the same in CP949 and every other code the program
// meets: the INI reader and the CP949 converter take their fast paths on it.
namespace Ascii {

// Eight bytes at a time: every line of an INI document goes through here, and every comparison in
// a fuzzing build is a call. A unit is ASCII when none of the bits above its low seven is set.
template <typename Unit> inline bool all(const Unit* at, qsizetype size)
{
    constexpr qsizetype PerWord = 8 / sizeof(Unit);
    constexpr quint64 High = sizeof(Unit) == 1 ? 0x8080808080808080ULL : 0xFF80FF80FF80FF80ULL;
    quint64 word = 0;
    if (size <= 0)
        return true; // an empty view may carry a null pointer, which memcpy must not see
    if (size < PerWord) {
        std::memcpy(&word, at, size_t(size) * sizeof(Unit));
        return !(word & High);
    }
    for (qsizetype i = 0; i + PerWord <= size; i += PerWord) {
        std::memcpy(&word, at + i, sizeof word);
        if (word & High)
            return false;
    }
    std::memcpy(&word, at + size - PerWord, sizeof word); // the last units, overlapping
    return !(word & High);
}

inline bool holds(QByteArrayView bytes)
{
    return all(bytes.data(), bytes.size());
}

inline bool holds(QStringView text)
{
    return all(text.utf16(), text.size());
}

} // namespace Ascii
