#include "settings/settingstext.h"

#include "core/inifile.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace SettingsText {

int leadingNumber(QStringView text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return int(value);
}

int comPortFromText(QStringView text)
{
    return text.size() > 3 ? leadingNumber(text.mid(3)) : 0;
}

std::optional<int> parseInteger(QStringView text, QString* error)
{
    const std::optional<int> value = IniFile::parseInteger(text);
    if (!value && error)
        *error = QStringLiteral("'%1' is not a valid integer value").arg(text);
    return value;
}

std::optional<float> parseReal(QStringView text, QString* error)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+')
        ++begin;
    float value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // toLatin1 turns characters outside Latin-1 into '?', which never parses.
    if (begin == end || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid floating point value").arg(text);
        return std::nullopt;
    }
    return value;
}

QString realText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString fontSidePath(const QString& imagePath)
{
    return imagePath.left(qMax<qsizetype>(0, imagePath.size() - 3)) + QStringLiteral("ini");
}

} // namespace SettingsText
