#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <charconv>

// A name made of a prefix and a number ("Sch_12", "Font_3", "5"), built on the stack: the
// program's files name their numbered sections and keys so, and reading or writing one looks
// up every name again. The prefix holds at most 16 characters.
class NumberedName
{
public:
    NumberedName(QStringView prefix, int number)
    {
        char digits[12];
        const auto result = std::to_chars(digits, digits + sizeof digits, number);
        const qsizetype kept = std::min<qsizetype>(prefix.size(), 16);
        char16_t* end = std::copy_n(prefix.utf16(), kept, m_text);
        m_size = std::copy(digits, result.ptr, end) - m_text;
    }
    operator QStringView() const { return QStringView(m_text, m_size); }
    QString toString() const { return QStringView(*this).toString(); }

private:
    char16_t m_text[28];
    qsizetype m_size;
};
