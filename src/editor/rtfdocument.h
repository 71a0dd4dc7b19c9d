#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextFormat>

// The part of a rich text that the editor keeps: paragraphs with an alignment, each a list of
// runs of text in one character format. The RTF reader fills it from bytes; it is then put into
// a QTextDocument in one step, so a refused file leaves the document as it was.
namespace RtfDocument {

struct CharFormat
{
    QString fontName;    // empty: the document's default font
    int halfPoints = 24; // font size in half points, as RTF counts it
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour; // invalid: the automatic text colour
    // The font's character set (\fcharset): 0 Latin (code page 1252), 129 Korean (CP949);
    // -1 unknown, to be judged from the font's name.
    int charset = -1;

    bool operator==(const CharFormat&) const = default;
};

enum class Alignment
{
    Left,
    Centre,
    Right,
    Justify
};

struct Run
{
    QString text; // line breaks inside a paragraph are U+2028, tabs '\t'
    CharFormat format;
};

struct Paragraph
{
    Alignment alignment = Alignment::Left;
    QList<Run> runs;
    CharFormat markFormat; // the format of the paragraph's end: sets the height of an empty line
};

} // namespace RtfDocument

class QFont;
class QTextCharFormat;

namespace RtfDocument {

// A run keeps the character set its file gave the font, with the face it belongs to: once the
// operator chooses another face, the set is judged from the new face's name.
constexpr int CharsetProperty = QTextFormat::UserProperty + 1;
constexpr int CharsetFaceProperty = QTextFormat::UserProperty + 2; // the face it was read for

constexpr int LatinCharset = 0;
constexpr int DefaultCharset = 1;
constexpr int KoreanCharset = 129;

// The character set of a face whose file did not say: Korean for a face with a Hangul name, a
// Windows Korean face or its Nanum substitute, or an installed face that covers Korean; Latin
// otherwise.
int charsetOfFace(const QString& face);

// The Qt character format of a run: size in points, weight, slant, underline, colour and,
// when named, the font.
QTextCharFormat toCharFormat(const CharFormat& format);
// The run format of a Qt character format, with what it leaves unset taken from the
// document's default font; its charset is the one kept for its face, else charsetOfFace.
CharFormat fromCharFormat(const QTextCharFormat& format, const QFont& defaultFont);

int toQtAlignment(Alignment alignment);
Alignment fromQtAlignment(int alignment);

} // namespace RtfDocument
