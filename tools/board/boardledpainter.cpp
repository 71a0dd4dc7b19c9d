/*
 * Paints a board frame as a grid of round dots scaled by one whole-number zoom, centred above a
 * status line; render wraps paint to produce an offscreen image. Dot images are cached per colour
 * for the length of one paint call, so each distinct colour is drawn as an ellipse only once and
 * then copied.
 */
#include "boardledpainter.h"

#include <QHash>
#include <algorithm>

namespace {

// One dot of one colour, drawn once per paint and copied to every cell of that colour.
QImage dotSprite(int cell, const QColor& color)
{
    QImage sprite(cell, cell, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing, cell >= 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Below 3 pixels there is no margin and no antialiasing, so a tiny dot fills its whole cell.
    const qreal margin = cell >= 3 ? cell * 0.12 : 0;
    painter.drawEllipse(QRectF(margin, margin, cell - 2 * margin, cell - 2 * margin));
    return sprite;
}

} // namespace

QColor BoardLedPainter::dotColor(QRgb pixel)
{
    // The unlit grey fades out as the dot lights, so full red is pure red.
    const int red = qRed(pixel), green = qGreen(pixel);
    // The brighter of red and green sets how much grey remains, and the picture's blue is ignored:
    // (255, 0) gives pure red, black gives Unlit (46, 40, 40), and (128, 0) gives fade 127 and so
    // (150, 19, 19).
    const int fade = 255 - std::max(red, green);
    const auto channel = [fade](int lit, int unlit) {
        return std::min(255, lit + unlit * fade / 255);
    };
    return QColor(channel(red, Unlit.red()), channel(green, Unlit.green()),
                  channel(0, Unlit.blue()));
}

int BoardLedPainter::zoomFor(const QSize& size, const QSize& board)
{
    if (board.isEmpty())
        return 1;
    // The status line is taken off the height first: a 1024 × 214 area for a 256 × 48 board gives
    // min(4, 192 / 48) = 4.
    const int zoom =
        std::min(size.width() / board.width(), (size.height() - StatusHeight) / board.height());
    return std::max(zoom, 1);
}

QSize BoardLedPainter::sizeFor(const QSize& board, int zoom)
{
    return QSize(board.width() * zoom, board.height() * zoom + StatusHeight);
}

void BoardLedPainter::paint(QPainter& painter, const QSize& size, const QImage& frame,
                            const QString& status)
{
    painter.fillRect(QRect(QPoint(0, 0), size), Background);
    const int zoom = zoomFor(size, frame.size());
    // Clamping at 0 keeps the board at the top-left corner when even zoom 1 overflows the area.
    const int left = std::max(0, (size.width() - frame.width() * zoom) / 2);
    const int top = std::max(0, (size.height() - StatusHeight - frame.height() * zoom) / 2);
    QHash<QRgb, QImage> sprites;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // Alpha is forced opaque so that pixels with the same colour share one cache key and
            // one sprite.
            const QRgb pixel = line[x] | 0xFF000000u;
            auto it = sprites.find(pixel);
            if (it == sprites.end())
                it = sprites.insert(pixel, dotSprite(zoom, dotColor(pixel)));
            painter.drawImage(left + x * zoom, top + y * zoom, *it);
        }
    }
    const QRect line(6, size.height() - StatusHeight, size.width() - 12, StatusHeight);
    painter.setPen(QColor(200, 200, 200));
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, status);
}

QImage BoardLedPainter::render(const QSize& size, const QImage& frame, const QString& status)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // paint reads each scanline as 32-bit QRgb values, so the frame is converted to RGB32 first.
    paint(painter, size, frame.convertToFormat(QImage::Format_RGB32), status);
    return image;
}
