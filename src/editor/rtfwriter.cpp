#include "editor/rtfwriter.h"

#include "core/cp949.h"
#include "editor/rtfdocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <optional>

using namespace RtfDocument;

namespace {

// Indices into the font and colour tables, in order of first use.
class Tables
{
public:
    int font(const QString& name)
    {
        qsizetype at = m_fonts.indexOf(name);
        if (at < 0) {
            at = m_fonts.size();
            m_fonts.append(name);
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
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            // A ';' ends a font's name in the table; no font name needs one.
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset129 " +
                   RtfWriter::escape(QString(m_fonts.at(i)).remove(u';')) + ";}";
        out += "}\r\n{\\colortbl ;";
        for (const QRgb rgb : m_colours)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ";";
        out += "}\r\n";
        return out;
    }

private:
    QStringList m_fonts;
    QList<QRgb> m_colours;
};

// Writes the words that change the state from 'from' to 'to' (everything when from is null).
QByteArray formatWords(const CharFormat* from, const CharFormat& to, Tables& tables)
{
    QByteArray out;
    const auto changed = [from](auto member, const auto& value) {
        return !from || from->*member != value;
    };
    if (changed(&CharFormat::fontName, to.fontName))
        out += "\\f" + QByteArray::number(tables.font(to.fontName));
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

QByteArray RtfWriter::escape(QStringView text)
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
        } else {
            const QByteArray bytes =
                c.isSurrogate() ? QByteArray() : Cp949::encode(QStringView(&c, 1));
            if (bytes.size() == 2 && bytes != "??") {
                for (const char b : bytes)
                    out += "\\'" + QByteArray::number(uchar(b), 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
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
            body += escape(fragment.text());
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
