/*
 * Renders a QTextDocument into the board's RGB32 picture in two stages. capture lays out a clone
 * of the document on a 96-dpi image without anti-aliasing and paints it, in mode '3' snapping each
 * pixel to the board palette. boardImage then places that capture on a board-sized image by line
 * spacing and shift. fits reuses the same layout on a 1×1 image to measure height only. The
 * helpers in the anonymous namespaces work directly on 32-bit scan lines, so each image they touch
 * is created or converted in that format first.
 */
#include "editor/boardrenderer.h"

#include "protocol/picturefile.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstring>
#include <memory>

namespace {

constexpr int DotsPerMeter96 = 3780; // 96 dots per inch: the grid Windows lays out text on

QRgb nearestSwatch(QRgb pixel, const QList<QRgb>& swatches)
{
    // swatches must not be empty, since first() is read before the loop. Only a strictly smaller
    // distance replaces best, so on a tie the earlier swatch wins.
    QRgb best = swatches.first();
    int bestDistance = INT_MAX;
    for (const QRgb s : swatches) {
        const int dr = qRed(pixel) - qRed(s), dg = qGreen(pixel) - qGreen(s),
                  db = qBlue(pixel) - qBlue(s);
        // Squared distance is enough because only the order matters: pixel (200, 200, 0) against
        // swatch (255, 255, 0) scores 55² + 55² = 6050.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = s;
        }
    }
    return best;
}

void reduceToSwatches(QImage& image)
{
    const QList<QRgb> swatches = PictureFile::boardPalette();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The last input and result are cached per row, so a run of one colour costs a single
        // search. lastIn starts at 0, which no input with alpha forced to 0xFF can equal, so the
        // first pixel of each row is always searched.
        QRgb lastIn = 0, lastOut = swatches.first();
        for (int x = 0; x < image.width(); ++x) {
            // Forcing alpha makes pixels that differ only in the alpha byte count as one colour
            // for the cache.
            const QRgb in = line[x] | 0xFF000000;
            if (in != lastIn) {
                lastIn = in;
                lastOut = nearestSwatch(in, swatches);
            }
            line[x] = lastOut;
        }
    }
}

bool rowIsBlack(const QImage& image, int y)
{
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
        if ((line[x] & 0xFFFFFF) != 0)
            return false;
    return true;
}

// Copies the source pixels that fall on target when the source's (0, 0) lands at (dx, dy).
void place(QImage& target, const QImage& source, qint64 dx, qint64 dy)
{
    // The overlap is worked out in 64 bits, so a shift such as -qint64(INT_MIN) or one near
    // INT_MAX plus the source width cannot overflow. When there is no overlap (x0 ≥ x1 or y0 ≥ y1)
    // nothing is copied.
    const qint64 x0 = std::max<qint64>(0, dx), y0 = std::max<qint64>(0, dy);
    const qint64 x1 = std::min<qint64>(target.width(), dx + source.width());
    const qint64 y1 = std::min<qint64>(target.height(), dy + source.height());
    for (qint64 y = y0; y < y1; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(int(y - dy)));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(int(y)));
        for (qint64 x = x0; x < x1; ++x)
            to[x] = from[x - dx];
    }
}

} // namespace

int BoardRenderer::bitsPerPixel(char colourMode)
{
    switch (colourMode) {
    case '3':
        return 4;
    case '8':
        return 8;
    default:
        return 24;
    }
}

namespace {

QImage blankSurface(QSize surface, QColor background)
{
    // expandedTo keeps the image at least 1×1, so a zero or negative surface still gives a paint
    // device. The dots-per-metre values make layout size fonts at 96 dpi.
    QImage image(surface.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.setDotsPerMeterX(DotsPerMeter96);
    image.setDotsPerMeterY(DotsPerMeter96);
    image.fill(background.rgb());
    return image;
}

// A copy of the document laid out as the surface shows it, on image's grid, without smoothing.
// A copy, so that switching off anti-aliasing and fixing the layout leave the surface alone.
std::unique_ptr<QTextDocument> surfaceLayout(const QTextDocument& document, QImage& image,
                                             int width)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    QFont defaultFont = document.defaultFont();
    // Smoothing is switched off in three places: the default font, every character's format, and
    // each block's char format. Text whose font comes from any of them is therefore drawn without
    // anti-aliasing.
    defaultFont.setStyleStrategy(QFont::NoAntialias);
    copy->setDefaultFont(defaultFont);
    // With no margin, the text starts at the surface's (0, 0) as it does on the board.
    copy->setDocumentMargin(0);
    copy->documentLayout()->setPaintDevice(&image);
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat noAntialias;
    noAntialias.setFontStyleStrategy(QFont::NoAntialias);
    all.mergeCharFormat(noAntialias);
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        QTextCursor at(block);
        QTextCharFormat mark = block.charFormat();
        mark.setFontStyleStrategy(QFont::NoAntialias);
        at.setBlockCharFormat(mark);
    }
    copy->setTextWidth(width);
    return copy;
}

} // namespace

bool BoardRenderer::fits(const QTextDocument& document, QSize surface)
{
    // Only the layout height is needed, so a 1×1 image is enough to supply the 96-dpi metrics.
    QImage image = blankSurface(QSize(1, 1), Qt::black);
    const auto copy = surfaceLayout(document, image, surface.width());
    return copy->documentLayout()->documentSize().height() <= surface.height();
}

QImage BoardRenderer::capture(const QTextDocument& document, QSize surface, QColor background,
                              char colourMode, QPoint scroll)
{
    QImage image = blankSurface(surface, background);
    const auto copy = surfaceLayout(document, image, surface.width());

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // The clip rectangle is set in device coordinates before the translation. context.clip is in
    // document coordinates and is therefore offset by scroll, so both name the same visible area.
    painter.setClipRect(QRect(QPoint(0, 0), surface));
    painter.translate(-scroll);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, automaticTextColour());
    context.clip = QRectF(QPointF(scroll), QSizeF(surface));
    copy->documentLayout()->draw(&painter, context);
    painter.end();

    // Palette reduction works on the final painted pixels. Other modes keep the painted RGB values
    // as they are.
    if (colourMode == '3')
        reduceToSwatches(image);
    return image;
}

QImage BoardRenderer::compactRows(const QImage& capture, int maxRows)
{
    QImage rows = capture.convertToFormat(QImage::Format_RGB32);
    int kept = 0;
    bool blank = false; // whether the last row kept was empty
    // Compaction happens in place: kept never exceeds y, so the row copied into slot kept has
    // already been read. Rows T, B, B, T, B become T, B, T, B, because the second black row is
    // overwritten by the next row. A leading black row is kept, since blank starts false.
    for (int y = 0; y < rows.height() && kept < maxRows; ++y) {
        const bool black = rowIsBlack(rows, y);
        if (kept != y)
            std::memcpy(rows.scanLine(kept), rows.constScanLine(y), size_t(rows.bytesPerLine()));
        if (!black) {
            ++kept;
            blank = false;
        } else if (!blank) {
            ++kept;
            blank = true;
        }
    }
    // kept is 0 only when the capture has no rows or maxRows is below 1.
    return rows.copy(0, 0, rows.width(), kept);
}

QImage BoardRenderer::boardImage(const QImage& capture, const EditorGeometry& geometry,
                                 QColor background)
{
    const int width = geometry.boardWidth(), height = geometry.boardHeight();
    // std::max keeps the board at least 1×1 when a module count is 0.
    QImage board(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    board.setDotsPerMeterX(DotsPerMeter96);
    board.setDotsPerMeterY(DotsPerMeter96);
    board.fill(background.rgb());
    const QImage source = capture.convertToFormat(QImage::Format_RGB32);
    if (geometry.lineSpacing == 2) {
        // The shift chooses where reading starts: positive values move the text left and up.
        const QImage rows = compactRows(source, height);
        // Narrow spacing places the compacted rows at the negated shift. A shiftY of 5 skips the
        // first 5 compacted rows and leaves the bottom 5 board rows as background.
        place(board, rows, -qint64(geometry.shiftX), -qint64(geometry.shiftY));
    } else {
        // Only the board's area of the capture is placed, at the shift.
        place(board,
              source.copy(0, 0, std::min(width, source.width()), std::min(height, source.height())),
              geometry.shiftX, geometry.shiftY);
    }
    return board;
}

QImage BoardRenderer::render(const QTextDocument& document, const EditorGeometry& geometry,
                             QColor background, char colourMode)
{
    // In narrow spacing the surface is 1.5 times the board's height. For example, 3 module rows
    // give a 72-row surface, which compactRows brings back to at most 48 rows.
    const QSize surface(geometry.boardWidth(), geometry.surfaceHeight());
    return boardImage(capture(document, surface, background, colourMode), geometry, background);
}
