#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a document as RTF in the style of the Windows rich-edit control: code page 949, one
// font table entry (charset 129) per font used, a colour table, and per paragraph its alignment
// and runs with font, size, bold, italic, underline and colour. Text that CP949 holds is written
// as "\'hh" escapes; other characters as "\uN" with "?" for readers without Unicode.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument& document);

    // One piece of text in RTF: ASCII as itself (with \, { and } escaped), tabs and line
    // separators as control words, the rest as described above.
    static QByteArray escape(QStringView text);
};
