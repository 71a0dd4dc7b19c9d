#pragma once

#include <QRgb>
#include <QString>
#include <cstdint>

// The colour of a data screen text or live field: bit 0 red, bit 1 green, bit 2 blue. The
// editors make only 1 (red), 2 (green) and 3 (yellow).
using ColorCode = std::uint8_t;

namespace ColorCodes {

constexpr ColorCode Red = 1;
constexpr ColorCode Green = 2;
constexpr ColorCode Yellow = 3;

// Reads the colour text of the settings files, "1,0,0" for red: three flags, red first. Empty
// pieces are dropped; anything but exactly three pieces reads as red; a piece other than "1"
// (" 1" included) leaves its bit clear. Never fails.
ColorCode fromText(QStringView text);
// "1,0,0" style text of bits 0, 1 and 2.
QString toText(ColorCode code);
// The colour this program draws: 1 red, 2 green, 3 yellow, every other value black (opaque).
QRgb toRgb(ColorCode code);

} // namespace ColorCodes
