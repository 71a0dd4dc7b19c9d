#include "editor/rtfdocument.h"

#include <QFont>
#include <QTextCharFormat>

namespace RtfDocument {

QTextCharFormat toCharFormat(const CharFormat& format)
{
    QTextCharFormat out;
    if (!format.fontName.isEmpty())
        out.setFontFamilies(QStringList{format.fontName});
    out.setFontPointSize(format.halfPoints / 2.0);
    out.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    out.setFontItalic(format.italic);
    out.setFontUnderline(format.underline);
    if (format.colour.isValid())
        out.setForeground(format.colour);
    return out;
}

CharFormat fromCharFormat(const QTextCharFormat& format, const QFont& defaultFont)
{
    const QFont font = format.font().resolve(defaultFont);
    CharFormat out;
    out.fontName = font.family();
    double points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0; // the board's grid is laid out at 96 dpi
    out.halfPoints = std::max(1, qRound(points * 2));
    out.bold = font.weight() >= QFont::DemiBold;
    out.italic = font.italic();
    out.underline = font.underline();
    if (format.foreground().style() != Qt::NoBrush)
        out.colour = format.foreground().color();
    return out;
}

int toQtAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Centre:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Justify:
        return Qt::AlignJustify;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

Alignment fromQtAlignment(int alignment)
{
    if (alignment & Qt::AlignHCenter)
        return Alignment::Centre;
    if (alignment & Qt::AlignJustify)
        return Alignment::Justify;
    if (alignment & Qt::AlignRight)
        return Alignment::Right;
    return Alignment::Left;
}

} // namespace RtfDocument
