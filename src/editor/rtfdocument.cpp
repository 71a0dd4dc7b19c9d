/*
 * Converts between the editor's run formats and Qt's character formats, and between its alignments
 * and Qt's alignment flags. toCharFormat stores a file's character set on the Qt format together
 * with the face it was read for. fromCharFormat resolves the Qt format against the document's
 * default font. It keeps that stored set only while the face is unchanged; otherwise charsetOfFace
 * judges the set from the face's name or, under a GUI application, from the installed fonts.
 */
#include "editor/rtfdocument.h"

#include "core/koreanfontnames.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextCharFormat>
#include <algorithm>

namespace RtfDocument {

namespace {

bool isHangul(QChar c)
{
    // The three ranges are Hangul syllables (U+AC00 to U+D7A3), Hangul Jamo (U+1100 to U+11FF) and
    // compatibility Jamo (U+3130 to U+318F).
    const char16_t u = c.unicode();
    return (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) ||
           (u >= 0x3130 && u <= 0x318F);
}

} // namespace

int charsetOfFace(const QString& face)
{
    // A single Hangul character anywhere in the name is enough, so a face named in Korean needs no
    // lookup.
    if (std::any_of(face.cbegin(), face.cend(), isHangul))
        return KoreanCharset;
    for (const KoreanFontNames::Face& known : KoreanFontNames::faces())
        if (face.compare(known.windows, Qt::CaseInsensitive) == 0 ||
            face.compare(known.nanum, Qt::CaseInsensitive) == 0)
            return KoreanCharset;
    // The font database needs the application's GUI; without it only names are judged.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QFontDatabase::writingSystems(face).contains(QFontDatabase::Korean))
        return KoreanCharset;
    // Unknown faces and the empty name, meaning the default font, land here.
    return LatinCharset;
}

QTextCharFormat toCharFormat(const CharFormat& format)
{
    QTextCharFormat out;
    if (!format.fontName.isEmpty())
        out.setFontFamilies(QStringList{format.fontName});
    // Half points to points: the default 24 gives 12.0.
    out.setFontPointSize(format.halfPoints / 2.0);
    out.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    out.setFontItalic(format.italic);
    out.setFontUnderline(format.underline);
    if (format.colour.isValid())
        out.setForeground(format.colour);
    // A charset of -1 stores nothing, so fromCharFormat later judges the set from the face name
    // instead.
    if (format.charset >= 0 && !format.fontName.isEmpty()) {
        out.setProperty(CharsetProperty, format.charset);
        out.setProperty(CharsetFaceProperty, format.fontName);
    }
    return out;
}

CharFormat fromCharFormat(const QTextCharFormat& format, const QFont& defaultFont)
{
    const QFont font = format.font().resolve(defaultFont);
    CharFormat out;
    out.fontName = font.family();
    double points = font.pointSizeF();
    // Fonts sized in pixels are converted: 16 px gives 12 points, then 24 half points.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0; // the board's grid is laid out at 96 dpi
    // Half points never drop below 1, even for a font whose size resolves to zero.
    out.halfPoints = std::max(1, qRound(points * 2));
    // RTF bold is only on or off, so DemiBold and every heavier weight count as bold.
    out.bold = font.weight() >= QFont::DemiBold;
    out.italic = font.italic();
    out.underline = font.underline();
    if (format.foreground().style() != Qt::NoBrush)
        out.colour = format.foreground().color();
    // If the operator picked another family, the property is still present but names the old face.
    // The stored set is then ignored and the new face is judged.
    const bool kept = format.hasProperty(CharsetProperty) &&
                      format.stringProperty(CharsetFaceProperty) == out.fontName;
    out.charset = kept ? format.intProperty(CharsetProperty) : charsetOfFace(out.fontName);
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
    // When several horizontal flags are set, centre wins over justify and justify over right.
    if (alignment & Qt::AlignHCenter)
        return Alignment::Centre;
    if (alignment & Qt::AlignJustify)
        return Alignment::Justify;
    if (alignment & Qt::AlignRight)
        return Alignment::Right;
    return Alignment::Left;
}

} // namespace RtfDocument
