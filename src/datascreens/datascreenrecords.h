#pragma once

#include "datascreens/colorcode.h"

#include <QString>
#include <array>

// The records of the nine data screens. Text lengths are CP949 bytes; a longer text read from a
// file is cut to its room between characters (DataScreenFiles).

// One static text of a background. Pixel positions are 0-based. An empty Text marks a free slot.
struct BackgroundElement
{
    static constexpr int TextRoom = 50;
    static constexpr int FontNameRoom = 50;
    // What the background editor takes; values read from a file are clamped to these, so that
    // no hand-edited or hostile file can make the drawing overflow.
    static constexpr int MinPosition = -9999;
    static constexpr int MaxPosition = 9999;
    static constexpr int MinFontSize = 1; // points
    static constexpr int MaxFontSize = 200;

    QString Text;
    int X = 0;
    int Y = 0;
    QString FontName = QStringLiteral("굴림체");
    int FontSize = 10; // points
    bool Bold = true;
    ColorCode Color = ColorCodes::Red;

    bool isFree() const { return Text.isEmpty(); }
    bool operator==(const BackgroundElement&) const = default;
};

// The background of one screen: an optional image (a bare file name in the Data folder) and 20
// text slots; a later slot is drawn over an earlier one.
struct DataBackground
{
    static constexpr int ImageRoom = 100;
    static constexpr int ElementCount = 20;

    QString Image; // empty: no image
    std::array<BackgroundElement, ElementCount> Elements{};

    bool operator==(const DataBackground&) const = default;
};

// One live field the board draws from its memory. X and Y are 1-based board pixels.
struct DisplayField
{
    bool Use = false;
    int X = 0;
    int Y = 0;
    int FontType = 1; // digit font slot 1 to 5
    ColorCode Color = ColorCodes::Red;
    int MemAddr = 0;  // board memory cell shown; 0 for none
    int TotalLen = 5; // character cells; the value is right-aligned in them
    int DotLen = 0;   // digits after the point, 0 or 1

    bool operator==(const DisplayField&) const = default;
};

namespace DataScreen {
constexpr int Count = 9;           // screens 1 to 9, index 0 to 8
constexpr int FieldSlots = 17;     // DisplayField slots per screen, 1 to 17
constexpr int MaxFieldsInUse = 10; // checked by the display-field editor
constexpr int BoardWidth = 256;    // pixels
constexpr int BoardHeight = 48;
} // namespace DataScreen

using DisplayFields = std::array<DisplayField, DataScreen::FieldSlots>;
