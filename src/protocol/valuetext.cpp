/*
 * Converts board values between float and four little-endian bytes, and formats them as the
 * operator's text.
 */
#include "protocol/valuetext.h"

#include <QByteArray>
#include <bit>
#include <cmath>
#include <cstdint>

float ReadSingleLE(QByteArrayView bytes, qsizetype offset)
{
    if (offset < 0 || offset + 4 > bytes.size())
        return 0.0f;
    std::uint32_t raw = 0;
    // The value is built from the last byte down, so the byte at offset lands lowest: 00 00 80 3F
    // gives 0x3F800000, which is 1.0f.
    for (int i = 3; i >= 0; --i)
        raw = (raw << 8) | std::uint8_t(bytes[offset + i]);
    return std::bit_cast<float>(raw);
}

QByteArray SingleLEBytes(float value)
{
    const auto raw = std::bit_cast<std::uint32_t>(value);
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((raw >> (8 * i)) & 0xFF);
    return out;
}

QString ValueText(float value)
{
    const double wide = value;
    if (std::isnan(wide))
        return QStringLiteral("NAN");
    if (std::isinf(wide))
        return wide < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    QString text = QString::number(wide, 'g', 15);
    // The general form writes exponents as "E15" and "E-5": no plus sign, no leading zeros.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    const QString mantissa = text.left(e);
    // toInt reads "+15" as 15 and "-05" as -5, so "1e+15" becomes "1E15".
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}
