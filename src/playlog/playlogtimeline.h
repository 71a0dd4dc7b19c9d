#pragma once

#include "playlog/playlogday.h"

#include <QImage>

// The timeline picture of a day, in the board's own colours on black: a top band with the
// board's state (lit green, an unknown item yellow, dark grey, link down red, nothing known
// black), then one lane per item shown that day, its bars in red, green or yellow by item
// number, hour marks and numbers drawn with a small built-in digit font, so the picture is the
// same on every machine.
namespace PlayLogTimeline {

constexpr int LabelWidth = 24; // the lane numbers at the left
constexpr int HourWidth = 40;  // pixels per hour
constexpr int Width = LabelWidth + 24 * HourWidth + 1;
constexpr int ScaleHeight = 10; // hour numbers
constexpr int LaneHeight = 12;

// The picture's size for a day with the given number of item lanes.
QSize size(int lanes);
QImage draw(const PlayLogDay& day);
// The colour of an item's bars: red, green, yellow by item number.
QRgb itemColor(int item);

} // namespace PlayLogTimeline
