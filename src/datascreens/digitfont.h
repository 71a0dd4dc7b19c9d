#pragma once

#include "core/boardconfig.h"
#include "datascreens/colorcode.h"

#include <QImage>
#include <QString>
#include <array>
#include <optional>

// One digit font as the board draws live fields with it: an image of 16 glyph cells side by
// side, cell g at columns g × W to g × W + W − 1 and rows 0 to H − 1 (W = widthBytes × 8
// pixels), holding "0"–"9", ":", ".", "-", "/", "a" and "p" in that order. A pixel is lit when
// it is exactly white; pixels right of cell 15, below row H − 1 or outside an image smaller than
// the grid are unlit. A font without an image (missing or unreadable file, no name, a width or
// height outside 1 to MaxWidthBytes / MaxHeight) is not usable and draws nothing.
class DigitFont
{
public:
    static constexpr int CellCount = 16;
    static constexpr int MaxWidthBytes = 64; // 512 pixels; larger widths are refused
    static constexpr int MaxHeight = 512;    // pixels

    DigitFont() = default;
    // sheet: any format, copied as RGB32. gap: pixels from one character to the next.
    DigitFont(const QImage& sheet, int widthBytes, int height, int gap);

    // Loads the slot's image from fontFolder (only the file-name part of slot.Image is used).
    // On failure returns an unusable font and, when error is given, the reason.
    static DigitFont load(const QString& fontFolder, const FontSlot& slot,
                          QString* error = nullptr);

    // The cell of a character byte in the glyph table, or -1.
    static int glyphCell(char c);

    bool isUsable() const { return !m_sheet.isNull(); }
    int cellWidth() const { return m_widthBytes * 8; } // pixels
    int cellHeight() const { return m_height; }        // pixels
    int gap() const { return m_gap; }                  // pixels
    const QImage& sheet() const { return m_sheet; }

    // The glyph of cell 0 to 15 as a cellWidth() × cellHeight() ARGB32 image: lit pixels in the
    // colour, every other pixel transparent. Null for a bad cell or an unusable font.
    QImage cutGlyph(int cell, ColorCode color) const;
    // Sets the target pixels under the lit pixels of the cell, top-left corner at (x, y), to
    // rgb; unlit pixels leave the target unchanged and whatever falls outside it is clipped.
    // target must be RGB32 or ARGB32.
    void drawGlyph(QImage& target, int cell, QRgb rgb, int x, int y) const;

private:
    QImage m_sheet; // RGB32; null when unusable
    int m_widthBytes = 0;
    int m_height = 0;
    int m_gap = 0;
};

// The five font slots, index 0 to 4 for slots 1 to 5.
using DigitFonts = std::array<DigitFont, 5>;

// Loads all five slots of the configuration from fontFolder.
DigitFonts LoadDigitFonts(const QString& fontFolder, const std::array<FontSlot, 5>& fontSlots);

// The five fonts every picture of a data screen is drawn with, each loaded again as soon as
// its slot's settings (image name, width, height, gap) or its file on disk (replaced, changed,
// removed, made) differ from what it was loaded from. A slot without a usable image draws
// nothing, whatever was drawn with it before: what the preview shows never depends on the
// order in which slots were looked at.
class DigitFontSet
{
public:
    // The fonts for these slots in fontFolder, brought up to date first.
    const DigitFonts& fonts(const QString& fontFolder, const std::array<FontSlot, 5>& fontSlots);
    // Loads slot 0 to 4 again whatever changed; false with the reason when it cannot draw.
    bool reload(int slot, const QString& fontFolder, const FontSlot& fontSlot,
                QString* error = nullptr);

private:
    // What a font was loaded from.
    struct Source
    {
        FontSlot slot;
        bool exists = false;
        qint64 size = 0;
        qint64 inode = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Source&) const;
    };
    static Source sourceOf(const QString& fontFolder, const FontSlot& fontSlot);

    DigitFonts m_fonts;
    std::array<std::optional<Source>, 5> m_sources;
};
