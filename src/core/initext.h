#pragma once

#include "ascii.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <algorithm>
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

// A section name as the index compares it: case-folded. An ASCII name (every name the program
// looks up) is folded on the stack, without an allocation.
class FoldedName
{
public:
    explicit FoldedName(QStringView name)
    {
        if (name.size() <= qsizetype(std::size(m_buffer)) && Ascii::holds(name)) {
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
