/*
 * Holds a digit font: a sheet whose cells lie side by side, cell i drawing the character
 * GlyphTable[i]. It stamps a cell's lit pixels in a single colour. load finds a slot's image in
 * the font folder. LoadDigitFonts loads all five fonts on every call. DigitFontSet keeps five
 * fonts and loads a slot again only when its settings, or the stat data of its file, have changed.
 */
#include "datascreens/digitfont.h"

#include "core/safefile.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {
constexpr char GlyphTable[DigitFont::CellCount + 1] = "0123456789:.-/ap";

// Only pure white RGB counts as lit, whatever the alpha; any other colour, even near white, leaves
// the target pixel as it is.
bool isLit(QRgb pixel)
{
    return (pixel & 0x00FFFFFFu) == 0x00FFFFFFu;
}
} // namespace

DigitFont::DigitFont(const QImage& sheet, int widthBytes, int height, int gap)
{
    // An unusable font keeps no sizes, so that nothing computes with a width out of range.
    if (sheet.isNull() || widthBytes < 1 || widthBytes > MaxWidthBytes || height < 1 ||
        height > MaxHeight)
        return;
    m_widthBytes = widthBytes;
    m_height = height;
    m_gap = gap;
    // The sheet is converted to RGB32 so that drawGlyph can read its scan lines as QRgb.
    m_sheet = sheet.convertToFormat(QImage::Format_RGB32);
}

DigitFont DigitFont::load(const QString& fontFolder, const FontSlot& slot, QString* error)
{
    const QString name = bareFileName(slot.Image);
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return DigitFont();
    };
    // A failure returns a default DigitFont, which is never usable, and sets error only when it is
    // given.
    if (name.isEmpty())
        return fail(QStringLiteral("no font image"));
    const PictureFile::Loaded loaded = PictureFile::load(QDir(fontFolder).filePath(name));
    if (!loaded.ok())
        return fail(loaded.error.isEmpty() ? QStringLiteral("cannot read %1").arg(name)
                                           : loaded.error);
    DigitFont font(loaded.image, slot.Width, slot.Height, slot.Gap);
    if (!font.isUsable())
        return fail(QStringLiteral("bad glyph size %1 x %2")
                        .arg(QString::number(slot.Width), QString::number(slot.Height)));
    return font;
}

int DigitFont::glyphCell(char c)
{
    // With the table "0123456789:.-/ap", '.' gives 11 and 'p' gives 15; a character not in the
    // table gives -1.
    const void* found = c ? std::memchr(GlyphTable, c, CellCount) : nullptr;
    return found ? int(static_cast<const char*>(found) - GlyphTable) : -1;
}

QImage DigitFont::cutGlyph(int cell, ColorCode color) const
{
    if (!isUsable() || cell < 0 || cell >= CellCount)
        return {};
    // The canvas starts transparent, so unlit pixels stay transparent and only lit ones take the
    // colour.
    QImage glyph(cellWidth(), cellHeight(), QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    drawGlyph(glyph, cell, ColorCodes::toRgb(color), 0, 0);
    return glyph;
}

void DigitFont::drawGlyph(QImage& target, int cell, QRgb rgb, int x, int y) const
{
    if (!isUsable() || cell < 0 || cell >= CellCount)
        return;
    const int w = cellWidth();
    // Only 32-bit targets are written, since pixels go in as QRgb. The widened sums keep x + w
    // from overflowing when x is near the int maximum.
    if (target.depth() != 32 || qint64(x) >= target.width() || qint64(y) >= target.height() ||
        qint64(x) + w <= 0 || qint64(y) + m_height <= 0)
        return;
    const int left = cell * w; // at most 15 × 512: no overflow
    // The part of the cell that lies both on the sheet and, shifted by (x, y), on the target.
    const int cx0 = std::max({0, -x});
    const int cx1 = std::min({w, m_sheet.width() - left, target.width() - x});
    const int cy0 = std::max(0, -y);
    const int cy1 = std::min({m_height, m_sheet.height(), target.height() - y});
    for (int cy = cy0; cy < cy1; ++cy) {
        const auto* src = reinterpret_cast<const QRgb*>(m_sheet.constScanLine(cy)) + left;
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y + cy));
        for (int cx = cx0; cx < cx1; ++cx)
            if (isLit(src[cx]))
                dst[x + cx] = rgb;
    }
}

DigitFonts LoadDigitFonts(const QString& fontFolder, const std::array<FontSlot, 5>& fontSlots)
{
    // Nothing is cached and errors are dropped; a slot that fails stays unusable.
    DigitFonts fonts;
    for (size_t i = 0; i < fontSlots.size(); ++i)
        fonts[i] = DigitFont::load(fontFolder, fontSlots[i]);
    return fonts;
}

DigitFontSet::Source DigitFontSet::sourceOf(const QString& fontFolder, const FontSlot& fontSlot)
{
    Source source;
    source.slot = fontSlot;
    const QString name = bareFileName(fontSlot.Image);
    if (name.isEmpty())
        return source;
    // Size, inode and the two times tell whether the file changed. The inode catches a file
    // replaced by another of the same size and modification time.
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(QDir(fontFolder).filePath(name)).constData(), &st) != 0)
        return source;
    source.exists = true;
    source.size = st.st_size;
    source.inode = qint64(st.st_ino);
    // The seconds and nanoseconds are combined into one 64-bit count of nanoseconds.
    source.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    source.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return source;
}

bool DigitFontSet::Source::operator==(const Source& other) const
{
    return slot.Image == other.slot.Image && slot.Width == other.slot.Width &&
           slot.Height == other.slot.Height && slot.Gap == other.slot.Gap &&
           exists == other.exists && size == other.size && inode == other.inode &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

const DigitFonts& DigitFontSet::fonts(const QString& fontFolder,
                                      const std::array<FontSlot, 5>& fontSlots)
{
    for (size_t i = 0; i < fontSlots.size(); ++i) {
        // A stat per slot and drawing: cheap beside the drawing itself.
        const Source now = sourceOf(fontFolder, fontSlots[i]);
        // An empty entry means the slot was never loaded. A failed load is recorded too, so a
        // missing file is not tried again until its name, its settings or the file itself change.
        if (m_sources[i] && *m_sources[i] == now)
            continue;
        m_fonts[i] = DigitFont::load(fontFolder, fontSlots[i]);
        m_sources[i] = now;
    }
    return m_fonts;
}

bool DigitFontSet::reload(int slot, const QString& fontFolder, const FontSlot& fontSlot,
                          QString* error)
{
    if (slot < 0 || slot >= int(m_fonts.size()))
        return false;
    // The source is recorded before loading, so the next fonts() call with the same slot and file
    // keeps this result instead of loading again.
    m_sources[size_t(slot)] = sourceOf(fontFolder, fontSlot);
    m_fonts[size_t(slot)] = DigitFont::load(fontFolder, fontSlot, error);
    return m_fonts[size_t(slot)].isUsable();
}
