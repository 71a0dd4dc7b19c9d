/*
 * Converts between the texts typed on the settings page and stored values: leading-digit numbers
 * and COM port numbers, integers through IniFile's parser, single-precision reals read and written
 * with std::from_chars and std::to_chars, a font image's side file path, and host addresses. Each
 * function stands alone, and a parser writes its error text only when the caller passes a string
 * for it.
 */
#include "settings/settingstext.h"

#include "core/inifile.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QUrl>
#include <charconv>
#include <cmath>
#include <limits>

namespace SettingsText {

int leadingNumber(QStringView text)
{
    // The running value is 64-bit so that one digit past the int range is caught before it wraps:
    // "2147483648" reaches a value above the maximum and gives 0.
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
    // mid(3) skips the prefix; a text of three characters or fewer ("COM") gives 0 without reading
    // digits.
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
    // from_chars accepts neither surrounding blanks nor a leading '+', so both are removed first:
    // " +25.5 " is read as "25.5".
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
    const qsizetype nameLength = QFileInfo(imagePath).fileName().size();
    // At most three characters are cut, never more than the file name holds, so the folder stays
    // intact: "/d/font.bmp" gives "/d/font." and then "/d/font.ini".
    const QString folderAndStem = imagePath.left(imagePath.size() - qMin<qsizetype>(3, nameLength));
    const QString side = folderAndStem + QStringLiteral("ini");
    return side == imagePath ? imagePath + QStringLiteral(".ini") : side;
}

bool isHostAddress(QStringView text)
{
    const QString host = text.trimmed().toString();
    if (host.isEmpty())
        return false;
    const QHostAddress address(host);
    // A parsed IPv4 address must read back exactly as typed, which rejects the short forms
    // QHostAddress accepts.
    if (!address.isNull())
        return address.protocol() != QAbstractSocket::IPv4Protocol || address.toString() == host;
    // A host name, checked in its ASCII form: labels of letters, digits, hyphens (and the
    // underscores of some site networks), none starting or ending with a hyphen, and a last
    // label that is not all digits, which would make it a shortened address.
    QString ace = QString::fromLatin1(QUrl::toAce(host));
    if (ace.endsWith(QLatin1Char('.')))
        ace.chop(1);
    if (ace.isEmpty() || ace.size() > 253)
        return false;
    const QStringList labels = ace.split(QLatin1Char('.'));
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
                return false;
    }
    bool numeric = true;
    for (const QChar c : labels.last())
        numeric = numeric && c.isDigit();
    return !numeric;
}

} // namespace SettingsText
