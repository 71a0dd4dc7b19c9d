#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Numbers as the operator types and reads them on the settings page.
namespace SettingsText {

// The leading decimal digits of text; 0 when there are none or they do not fit an int
// ("9600" → 9600, "115200 bps" → 115200, "" → 0).
int leadingNumber(QStringView text);

// ComPort from the port list's text: the leading digits after the three-character "COM"
// prefix. The list writes every port as "COM%i" or "COM%i (device)", so "COM33 (ttyUSB0)"
// gives 33 and "COM5" gives 5; a text without digits there gives 0.
int comPortFromText(QStringView text);

// A whole number as the operator typed it (blanks around it allowed). On failure *error holds
// the conversion error the operator sees ("'abc' is not a valid integer value").
std::optional<int> parseInteger(QStringView text, QString* error);

// A real with a point ("-10", "25.5"), read straight to single precision.
std::optional<float> parseReal(QStringView text, QString* error);

// The shortest decimal text that reads back to exactly this value ("25.5", "-10", "40").
QString realText(float value);

// The side file of a font image, always in the image's folder: the last three characters of
// the file name ("bmp") replaced by "ini" (the whole name when it is shorter). An image whose
// name already ends in "ini" gets ".ini" added, so that its side file is never the image.
QString fontSidePath(const QString& imagePath);

// Whether text (blanks around it allowed) names a host the way a link can reach it: a whole
// IPv4 address ("10.1.2.3", not "10.1.2", which the system would complete with zeros), an IPv6
// address (with or without a scope), or a syntactically valid host name ("localhost",
// "board-2.site.local", international names too). Whether a name resolves is the link's
// business.
bool isHostAddress(QStringView text);

} // namespace SettingsText
