#include "editor/rtfwriter.h"

#include "core/cp949.h"
#include "editor/rtfcodepage.h"
#include "editor/rtfdocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <optional>

using namespace RtfDocument;

namespace {

struct FontKey
{
    QString name;
    int charset;
    bool operator==(const FontKey&) const = default;
};

// Indices into the font and colour tables, in order of first use. A face used with two
// character sets has an entry for each.
class Tables
{
public:
    int font(const QString& name, int charset)
    {
        const FontKey key{name, charset};
        qsizetype at = m_fonts.indexOf(key);
        if (at < 0) {
            at = m_fonts.size();
            m_fonts.append(key);
        }
        return int(at);
    }
    // 0 is the automatic colour; entries start at 1.
    int colour(const QColor& colour)
    {
        if (!colour.isValid())
            return 0;
        const QRgb rgb = colour.rgb() & 0xFFFFFF;
        qsizetype at = m_colours.indexOf(rgb);
        if (at < 0) {
            at = m_colours.size();
            m_colours.append(rgb);
        }
        return int(at) + 1;
    }

    QByteArray header() const
    {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            const FontKey& font = m_fonts.at(i);
            // A ';' ends a font's name in the table; no font name needs one.
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" +
                   QByteArray::number(font.charset) + ' ' +
                   RtfWriter::escape(QString(font.name).remove(u';'), font.charset) + ";}";
        }
        out += "}\r\n{\\colortbl ;";
        for (const QRgb rgb : m_colours)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ";";
        out += "}\r\n";
        return out;
    }

private:
    QList<FontKey> m_fonts;
    QList<QRgb> m_colours;
};

// Writes the words that change the state from 'from' to 'to' (everything when from is null).
QByteArray formatWords(const CharFormat* from, const CharFormat& to, Tables& tables)
{
    QByteArray out;
    const auto changed = [from](auto member, const auto& value) {
        return !from || from->*member != value;
    };
    if (changed(&CharFormat::fontName, to.fontName) || changed(&CharFormat::charset, to.charset))
        out += "\\f" + QByteArray::number(tables.font(to.fontName, to.charset));
    if (changed(&CharFormat::halfPoints, to.halfPoints))
        out += "\\fs" + QByteArray::number(to.halfPoints);
    if (changed(&CharFormat::bold, to.bold))
        out += to.bold ? "\\b" : "\\b0";
    if (changed(&CharFormat::italic, to.italic))
        out += to.italic ? "\\i" : "\\i0";
    if (changed(&CharFormat::underline, to.underline))
        out += to.underline ? "\\ul" : "\\ulnone";
    if (changed(&CharFormat::colour, to.colour))
        out += "\\cf" + QByteArray::number(tables.colour(to.colour));
    return out;
}

QByteArray alignmentWord(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Centre:
        return "\\qc";
    case Alignment::Right:
        return "\\qr";
    case Alignment::Justify:
        return "\\qj";
    case Alignment::Left:
        break;
    }
    return "\\ql";
}

} // namespace

namespace {

QByteArray hexEscapes(QByteArrayView bytes)
{
    QByteArray out;
    for (const char b : bytes)
        out += "\\'" + QByteArray::number(uchar(b), 16).rightJustified(2, '0');
    return out;
}

// The bytes of a character in the code page of a font's character set; empty when that code
// page cannot hold it (or for sets whose code page the writer does not speak).
QByteArray codePageBytes(QChar c, int charset)
{
    if (c.isSurrogate())
        return {};
    if (charset == KoreanCharset || charset == DefaultCharset) {
        // DEFAULT_CHARSET is the document's code page, which is 949.
        const QByteArray bytes = Cp949::encode(QStringView(&c, 1));
        return bytes.size() == 2 && bytes != "??" ? bytes : QByteArray();
    }
    if (charset == LatinCharset) {
        const int b = RtfCodePage::encode1252(c.unicode());
        return b >= 0x80 ? QByteArray(1, char(b)) : QByteArray();
    }
    return {};
}

} // namespace

QByteArray RtfWriter::escape(QStringView text, int charset)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u < 0x20 || u == 0x7F || u == QChar::ObjectReplacementCharacter) {
            continue; // control characters and embedded objects have no text to keep
        } else if (u >= 0x80 && u <= 0x9F) {
            continue; // C1 control characters likewise
        } else if ((u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE) {
            continue; // noncharacters are no text
        } else if (const QByteArray bytes = codePageBytes(c, charset); !bytes.isEmpty()) {
            out += hexEscapes(bytes);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray RtfWriter::write(const QTextDocument& document)
{
    Tables tables;
    const QFont defaultFont = document.defaultFont();
    QByteArray body = "\\viewkind4\\uc1";
    std::optional<CharFormat> state;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += "\\pard" + alignmentWord(fromQtAlignment(block.blockFormat().alignment()));
        bool empty = true;
        bool afterWord = true; // text right after a control word needs a delimiting blank
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().isEmpty())
                continue;
            const CharFormat format = fromCharFormat(fragment.charFormat(), defaultFont);
            const QByteArray words = formatWords(state ? &*state : nullptr, format, tables);
            if (!words.isEmpty() || afterWord)
                body += words + ' ';
            afterWord = false;
            body += escape(fragment.text(), format.charset);
            state = format;
            empty = false;
        }
        if (empty) {
            // An empty line keeps the format of its paragraph mark: it sets the line's height.
            const CharFormat format = fromCharFormat(block.charFormat(), defaultFont);
            body += formatWords(state ? &*state : nullptr, format, tables);
            state = format;
        }
        body += "\\par\r\n";
    }
    return tables.header() + body + "}\r\n";
}
