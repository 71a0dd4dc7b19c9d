/*
 * Draws live fields over a data screen picture. RenderDataScreen sets the target to the
 * background, or to black, then calls DrawField for each used slot with the text FieldText gives
 * for that slot. DrawField chooses which characters to draw and where, and leaves the pixel work
 * and clipping to DigitFont::drawGlyph.
 */
#include "datascreens/datascreenrenderer.h"

#include "protocol/picturefile.h"

#include <algorithm>

void DrawField(QImage& target, const DisplayField& field, QByteArrayView text,
               const DigitFonts& fonts)
{
    if (!field.Use || field.FontType < 1 || field.FontType > int(fonts.size()))
        return;
    const QRgb rgb = ColorCodes::toRgb(field.Color);
    // toRgb gives only red, green, yellow or black, so red and green both zero can only mean
    // black.
    if (qRed(rgb) == 0 && qGreen(rgb) == 0) // black is transparent on the board
        return;
    const DigitFont& font = fonts[field.FontType - 1];
    if (!font.isUsable())
        return;

    const qint64 gap = font.gap();
    const qint64 n = text.size();
    // Converts the 1-based positions to 0-based, in 64 bits so that an X near the int minimum
    // cannot overflow.
    qint64 x = qint64(field.X) - 1;
    const qint64 y = qint64(field.Y) - 1;
    qint64 first = 0;
    // With text "12345": TotalLen 3 gives first = 2 and draws "345"; TotalLen 7 starts 2 gaps to
    // the right. A negative TotalLen counts as 0, so first = n and nothing is drawn.
    if (field.TotalLen < n) {
        first = n - std::max(field.TotalLen, 0);
    } else if (field.TotalLen > n) {
        x += (field.TotalLen - n) * gap;
    } else {
        while (first < n && text[first] == ' ') {
            x += gap;
            ++first;
        }
    }
    // Far outside the picture nothing can be seen; this also keeps x in an int.
    constexpr qint64 Far = qint64(1) << 24;
    // The loop stops once x or y leaves ±2^24, so the int casts below stay in range.
    for (qint64 i = first; i < n && x > -Far && x < Far && y > -Far && y < Far; ++i) {
        const int cell = DigitFont::glyphCell(text[i]);
        if (cell < 0)
            continue;
        font.drawGlyph(target, cell, rgb, int(x), int(y));
        x += gap;
    }
}

void RenderDataScreen(QImage& target, const QImage& background, const DisplayFields& fields,
                      const LiveValues& values, const DigitFonts& fonts)
{
    if (!background.isNull()) {
        target = background.convertToFormat(QImage::Format_RGB32);
    } else {
        const QSize size = target.isNull() ? QSize(DataScreen::BoardWidth, DataScreen::BoardHeight)
                                           : target.size();
        target = QImage(size, QImage::Format_RGB32);
        target.fill(Qt::black);
    }
    for (const DisplayField& field : fields)
        if (field.Use)
            DrawField(target, field, FieldText(field.MemAddr, field.DotLen, values), fonts);
}

void RenderDataScreen(QImage& target, const QString& backgroundPath, const DisplayFields& fields,
                      const LiveValues& values, const DigitFonts& fonts)
{
    const PictureFile::Loaded loaded = PictureFile::load(backgroundPath);
    RenderDataScreen(target, loaded.ok() ? loaded.image : QImage(), fields, values, fonts);
}
