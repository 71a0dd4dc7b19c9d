#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <charconv>

// A prefix and a number as text ("Sch_12", "Font_3", "5", "-40"), built on the stack: the
// program's files name their numbered sections and keys so and store whole numbers so, and
// reading or writing one looks up every name again. The prefix holds at most 16 characters.
class NumberedName
{
public:
    NumberedName(QStringView prefix, int number)
    {
        char digits[12];
        const auto result = std::to_chars(digits, digits + sizeof digits, number);
        // One unit at a time: the prefix's length is known only at run time.
        qsizetype size = 0;
        for (; size < prefix.size() && size < 16; ++size)
            m_text[size] = prefix[size].unicode();
        m_size = std::copy(digits, result.ptr, m_text + size) - m_text;
    }
    operator QStringView() const { return QStringView(m_text, m_size); }
    QString toString() const { return QStringView(*this).toString(); }

private:
    char16_t m_text[28];
    qsizetype m_size;
};
