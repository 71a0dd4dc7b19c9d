#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a document as RTF in the style of the Windows rich-edit control: code page 949, one
// font table entry per font used with the font's own character set (the one its file gave,
// else 129 for Korean faces and 0 for Latin ones, so that Windows keeps a Latin face), a colour
// table, and per paragraph its alignment and runs with font, size, bold, italic, underline and
// colour. Text that the code page of its font's set holds (CP949 for 129, 1252 for 0) is
// written as "\'hh" escapes; other characters as "\uN" with "?" for readers without Unicode.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument& document);

    // One piece of text in RTF for a font of the character set: ASCII as itself (with \, {
    // and } escaped), tabs and line separators as control words, the rest as described above.
    static QByteArray escape(QStringView text, int charset = 129);
};
