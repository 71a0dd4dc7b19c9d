/*
 * Converts a colour between the flag text of the settings files, the bit value and the RGB that is
 * drawn. fromText reads back whatever toText writes for bits 0 to 2, and toRgb gives a colour only
 * for the three editor codes.
 */
#include "datascreens/colorcode.h"

#include <QStringList>

namespace ColorCodes {

ColorCode fromText(QStringView text)
{
    QList<QStringView> pieces = text.split(u',', Qt::SkipEmptyParts);
    static const QString red = QStringLiteral("1,0,0");
    // Empty pieces are already dropped, so "1,,1,0" reads as yellow (3); "1,0" has two pieces and
    // falls back to the red pieces, giving 1.
    if (pieces.size() != 3)
        pieces = QStringView(red).split(u',');
    ColorCode code = 0;
    for (int bit = 0; bit < 3; ++bit)
        if (pieces.at(bit) == u"1")
            code |= ColorCode(1u << bit);
    return code;
}

QString toText(ColorCode code)
{
    const auto flag = [code](int bit) { return (code >> bit) & 1 ? QChar(u'1') : QChar(u'0'); };
    const QChar text[] = {flag(0), u',', flag(1), u',', flag(2)};
    return QString(text, 5);
}

QRgb toRgb(ColorCode code)
{
    switch (code) {
    case Red:
        return qRgb(255, 0, 0);
    case Green:
        return qRgb(0, 255, 0);
    case Yellow:
        return qRgb(255, 255, 0);
    default:
        return qRgb(0, 0, 0);
    }
}

} // namespace ColorCodes
