#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstring>
#include <iterator>

// How the names and values of INI lines compare and are written, shared by the reader and the
// writer. Inline: every line of a document goes through these.
namespace IniText {

// Qt folds case unit by unit, so names of different lengths never match: most keys of a
// section are told apart by their length alone.
inline bool sameName(QStringView a, QStringView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Eight bytes at a time: every line of a document goes through here, and every comparison in
// a fuzzing build is a call. A unit is ASCII when none of the bits above its low seven is set.
template <typename Unit> inline bool allAscii(const Unit* at, qsizetype size)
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

inline bool isAscii(QByteArrayView bytes)
{
    return allAscii(bytes.data(), bytes.size());
}

inline bool isAscii(QStringView text)
{
    return allAscii(text.utf16(), text.size());
}

// A section name as the index compares it: case-folded. An ASCII name (every name the program
// looks up) is folded on the stack, without an allocation.
class FoldedName
{
public:
    explicit FoldedName(QStringView name)
    {
        if (name.size() <= qsizetype(std::size(m_buffer)) && isAscii(name)) {
            std::transform(name.begin(), name.end(), m_buffer, [](QChar c) {
                const char16_t u = c.unicode();
                return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
            });
            m_view = QStringView(m_buffer, name.size());
        } else {
            m_owned = name.toString().toCaseFolded();
            m_view = m_owned;
        }
    }
    FoldedName(const FoldedName&) = delete;
    FoldedName& operator=(const FoldedName&) = delete;

    QStringView view() const { return m_view; }
    size_t hash() const { return qHash(m_view); }

private:
    char16_t m_buffer[64];
    QString m_owned;
    QStringView m_view;
};

// The profile functions drop one pair of matching quotes around a value: IP="127.0.0.1".
inline QStringView unquoted(QStringView value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.sliced(1, value.size() - 2);
    return value;
}

// The reader trims blanks around a value and drops one pair of quotes, so a value that starts or
// ends with a blank or a quote is written inside double quotes: it then reads back unchanged,
// here and in the Windows profile functions, which keep a double-quoted value's inside.
inline bool needsQuotes(QStringView value)
{
    if (value.isEmpty())
        return false;
    const auto atEdge = [](QChar c) { return c.isSpace() || c == u'"' || c == u'\''; };
    return atEdge(value.front()) || atEdge(value.back());
}

} // namespace IniText
