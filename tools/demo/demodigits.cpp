/*
 * Draws a white-on-black sheet of 16 character cells, each cellWidth wide and height tall. Cells 0
 * to 9 hold the digits as seven-segment shapes. They are followed by a colon, a low dot, a minus,
 * a slash and two more segment shapes. The strokes are height / 7 thick, at least one pixel.
 */
#include "demodigits.h"

#include <QPainter>
#include <array>

namespace DemoDigits {

namespace {

// Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left)
// and g (middle) as bits 0 to 6.
enum : unsigned
{
    A = 1,
    B = 2,
    C = 4,
    D = 8,
    E = 16,
    F = 32,
    G = 64
};

// The digit is the index: 1 is B|C and 7 is A|B|C.
constexpr std::array<unsigned, 10> digitSegments{
    A | B | C | D | E | F, B | C,         A | B | D | E | G,
    A | B | C | D | G,     B | C | F | G, A | C | D | F | G,
    A | C | D | E | F | G, A | B | C,     A | B | C | D | E | F | G,
    A | B | C | D | F | G,
};

void drawSegments(QPainter& painter, const QRect& cell, unsigned segments)
{
    // A height of 14 gives a stroke of 2, and the middle stroke starts at top + 6.
    const int t = std::max(1, cell.height() / 7); // stroke
    const int left = cell.left(), right = cell.right(), top = cell.top(), bottom = cell.bottom();
    // b and f reach down to middle + t and c and e start at middle, so the side strokes overlap g
    // and leave no gap.
    const int middle = top + (cell.height() - t) / 2;
    const int width = cell.width();
    const QColor white(Qt::white);
    if (segments & A)
        painter.fillRect(QRect(left, top, width, t), white);
    if (segments & B)
        painter.fillRect(QRect(right - t + 1, top, t, middle - top + t), white);
    if (segments & C)
        painter.fillRect(QRect(right - t + 1, middle, t, bottom - middle + 1), white);
    if (segments & D)
        painter.fillRect(QRect(left, bottom - t + 1, width, t), white);
    if (segments & E)
        painter.fillRect(QRect(left, middle, t, bottom - middle + 1), white);
    if (segments & F)
        painter.fillRect(QRect(left, top, t, middle - top + t), white);
    if (segments & G)
        painter.fillRect(QRect(left, middle, width, t), white);
}

} // namespace

QImage sheet(int cellWidth, int height)
{
    QImage image(16 * cellWidth, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One column on the right of each cell stays dark, so that characters never touch.
    const auto cell = [&](int index) { return QRect(index * cellWidth, 0, cellWidth - 1, height); };
    for (int digit = 0; digit < 10; ++digit)
        drawSegments(painter, cell(digit), digitSegments[size_t(digit)]);
    const int t = std::max(1, height / 7);
    const QRect colon = cell(10);
    const int dotX = colon.center().x() - t / 2;
    // The colon's dots sit at one and two thirds of the height; cell 11 gets a single dot at the
    // bottom.
    painter.fillRect(QRect(dotX, height / 3 - t / 2, t, t), Qt::white);
    painter.fillRect(QRect(dotX, 2 * height / 3 - t / 2, t, t), Qt::white);
    painter.fillRect(QRect(cell(11).center().x() - t / 2, height - t, t, t), Qt::white);
    drawSegments(painter, cell(12), G);
    const QRect slash = cell(13);
    painter.setPen(QPen(Qt::white, t, Qt::SolidLine, Qt::SquareCap));
    // The ends are inset by t / 2 so that the square caps stay inside the cell.
    painter.drawLine(slash.left() + t / 2, slash.bottom() - t / 2, slash.right() - t / 2,
                     slash.top() + t / 2);
    drawSegments(painter, cell(14), A | B | C | E | F | G);
    drawSegments(painter, cell(15), A | B | E | F | G);
    return image;
}

} // namespace DemoDigits
