#pragma once

#include "editor/rtfreader.h"

#include <QHash>

// The RTF tokenizer and state machine behind RtfReader; not used elsewhere.
namespace RtfParsing {

using namespace RtfDocument;

// Parameters are capped: RTF's own are 16 or 32 bits; a longer run of digits is hostile.
constexpr qint64 MaxParameter = 0x7FFFFFFF;
constexpr int MaxWordLength = 32;
constexpr int MaxTableEntries = 65536;
constexpr int MaxHalfPoints = 3276; // 1638 points, the rich-edit control's largest size

enum class Destination
{
    Text,
    FontTable,
    ColourTable,
    Skip
};

struct GroupState
{
    Destination destination = Destination::Text;
    CharFormat format;
    int fontNumber = -1; // the \f of the text; -1 before any
    int unicodeSkip = 1; // \ucN
    Alignment alignment = Alignment::Left;
};

struct FontEntry
{
    QString name;
    int charset = DefaultCharset; // the document's code page
    bool charsetRead = false;     // the table gave it
};

class RtfParser
{
public:
    explicit RtfParser(QByteArrayView bytes) : m_in(bytes) {}
    RtfReader::Result run();

private:
    QByteArrayView m_in;
    qsizetype m_pos = 0;
    QList<GroupState> m_stack;
    GroupState m_state;
    bool m_groupStart = false; // the last token opened a group: "\*" may follow
    int m_skip = 0;            // characters still to skip after a \uN
    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    QList<QColor> m_colours;
    // A CP949 lead byte waiting for its trail byte, which may come in the next escape, group
    // or raw byte.
    int m_pendingLead = -1;
    // The font table entry being read.
    int m_tableFont = -1;
    int m_tableCharset = DefaultCharset;
    bool m_tableCharsetRead = false;
    QByteArray m_nameBytes;
    QString m_nameText;
    // The colour table entry being read.
    int m_red = -1, m_green = -1, m_blue = -1;
    // Output.
    QList<Paragraph> m_paragraphs{Paragraph{}};
    bool m_paragraphPending = false; // a \par seen: the next text opens a new paragraph
    // Line breaks inside paragraphs: each is a line of the document, as a paragraph is.
    int m_lineBreaks = 0;
    bool m_tooManyParagraphs = false;

    void controlWord(const QByteArray& word, bool hasParameter, qint64 parameter);
    void controlSymbol(char symbol);
    void textByte(quint8 b);
    void output(QString text);
    void emitUnicode(qint64 code);
    void endParagraph();
    void finishFontEntry();
    void finishColourEntry();
    int codePage() const;
    CharFormat resolvedFormat() const;
    bool skipping();
};

} // namespace RtfParsing
