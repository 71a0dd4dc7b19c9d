#pragma once

#include "editor/rtfdocument.h"

#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Reads the RTF that the Windows rich-edit control, WordPad and LibreOffice write: code page
// 949 (and 1252) "\'hh" escapes, "\uN" with "\ucN" skip counts, font and colour tables, the
// character and paragraph words the editor uses; "\*" and other non-text destinations are
// skipped, unknown words ignored. Hostile input is bounded: the file size, the group depth and
// every numeric parameter are capped, so a bad file costs at most linear time and memory.
class RtfReader
{
public:
    // A board text is a few kilobytes; these limits keep a hostile file's document small.
    static constexpr qsizetype MaxBytes = 4 * 1024 * 1024;
    static constexpr int MaxDepth = 256;
    static constexpr int MaxParagraphs = 20000;

    struct Result
    {
        QList<RtfDocument::Paragraph> paragraphs;
        QString error; // why the bytes were refused; empty when they were read
        bool ok() const { return error.isEmpty(); }
    };

    // Parses the bytes. A truncated file or one with unbalanced braces gives what was read up
    // to its end (or up to the brace that closes the document); bytes that are not RTF at all,
    // too many of them, groups nested too deep or too many paragraphs are refused with a
    // reason.
    static Result parse(QByteArrayView rtf);

    // Parses and, on success, replaces the content of document with the text. On failure the
    // document is left as it was and the reason is returned; empty on success.
    static QString read(QByteArrayView rtf, QTextDocument* document);

    // Puts parsed paragraphs into a document, replacing its content.
    static void fill(const QList<RtfDocument::Paragraph>& paragraphs, QTextDocument* document);
};
