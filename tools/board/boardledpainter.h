#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

// Draws the board as round LED dots: every board pixel is one dot, lit in the colour of the
// picture (already dimmed by the brightness level) or dim grey when unlit, with one status line
// under the board. The window and the screenshots share it.
class BoardLedPainter
{
public:
    static constexpr int StatusHeight = 22;
    static inline const QColor Unlit = QColor(46, 40, 40);
    static inline const QColor Background = QColor(12, 12, 12);

    // The dot colour of a picture pixel: unlit grey turning into red, green or yellow.
    static QColor dotColor(QRgb pixel);
    // Whole pixels per board pixel that fit size (at least 1).
    static int zoomFor(const QSize& size, const QSize& board);
    static QSize sizeFor(const QSize& board, int zoom);

    static void paint(QPainter& painter, const QSize& size, const QImage& frame,
                      const QString& status);
    static QImage render(const QSize& size, const QImage& frame, const QString& status);
};
