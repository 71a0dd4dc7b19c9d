/*
 * Renders a PlayLogDay as an RGB32 image laid out by LabelWidth, HourWidth, ScaleHeight and
 * LaneHeight. A scale row has hour lines and numbers, then a board-state band, then one lane per
 * distinct item number in ascending order. Each segment becomes a bar in the state band, and show
 * and unknown segments also become a bar in their item's lane. size gives the same height that
 * draw fills.
 */
#include "playlog/playlogtimeline.h"

#include <QPainter>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>

namespace PlayLogTimeline {
namespace {

// 3 × 5 digits, one row per entry, the top bit on the left.
constexpr std::array<std::array<quint8, 5>, 10> Digits = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Grid = qRgb(64, 64, 64);
const QRgb Text = qRgb(192, 192, 192);
const QRgb DarkGrey = qRgb(96, 96, 96);

// The colour of the board-state band: on show, an item the sent schedule does not name, dark,
// link down; nothing where nothing is known.
std::optional<QRgb> stateColor(PlayLogDay::Segment::State state)
{
    using State = PlayLogDay::Segment::State;
    switch (state) {
    case State::Show:
        return Green;
    case State::Unknown:
        return Yellow;
    case State::Dark:
        return DarkGrey;
    case State::Offline:
        return Red;
    case State::None:
        break;
    }
    return std::nullopt;
}

// Draws each decimal digit from its pattern rows, where bit value 4 is the leftmost of the three
// columns. Each digit moves 4 pixels to the right, which is 3 columns plus a gap.
void drawNumber(QImage& image, int x, int y, int number, QRgb color)
{
    const QString text = QString::number(number);
    for (const QChar c : text) {
        const auto& rows = Digits[size_t(c.digitValue())];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[size_t(row)] & (4 >> col))
                    image.setPixel(x + col, y + row, color);
        x += 4;
    }
}

// Maps time onto 24 hours of HourWidth pixels in proportion to the day's real length, so a 23- or
// 25-hour day still fills the same width. Clamping puts times outside the day at the edges, and a
// span of at least 1 avoids dividing by zero. For example, a quarter of the day lands at
// LabelWidth + 6 × HourWidth.
int xOf(const PlayLogDay& day, qint64 ms)
{
    const qint64 span = std::max<qint64>(1, day.toMs - day.fromMs);
    return LabelWidth +
           int((std::clamp(ms, day.fromMs, day.toMs) - day.fromMs) * 24 * HourWidth / span);
}

void fillBar(QImage& image, const PlayLogDay& day, const PlayLogDay::Segment& s, int top,
             int height, QRgb color)
{
    const int x0 = xOf(day, s.fromMs);
    const int x1 = std::max(x0 + 1, xOf(day, s.toMs)); // a short show stays visible
    // Pixels past the image's width are not drawn.
    for (int y = top; y < top + height; ++y)
        for (int x = x0; x < x1 && x < image.width(); ++x)
            image.setPixel(x, y, color);
}

} // namespace

// Cycles red, green and yellow by item, so 1 is red, 2 is green, 3 is yellow and 4 is red again.
// Adding 3 before the second modulo keeps the index from going negative, so item 0 gives (-1 + 3)
// % 3 = 2, yellow.
QRgb itemColor(int item)
{
    static const std::array<QRgb, 3> colors{Red, Green, Yellow};
    return colors[size_t(((item - 1) % 3 + 3) % 3)];
}

// The height is the scale, one lane for the state band, one lane per item and one extra pixel.
QSize size(int lanes)
{
    return {Width, ScaleHeight + LaneHeight * (1 + lanes) + 1};
}

QImage draw(const PlayLogDay& day)
{
    // Totals for one item with different files share a single lane.
    QList<int> lanes;
    for (const PlayLogDay::ItemTotal& total : day.items)
        if (!lanes.contains(total.item))
            lanes.append(total.item);
    std::sort(lanes.begin(), lanes.end());

    QImage image(size(int(lanes.size())), QImage::Format_RGB32);
    image.fill(Qt::black);
    // Hour marks over the whole height, numbers every two hours.
    for (int hour = 0; hour <= 24; ++hour) {
        const int x = LabelWidth + hour * HourWidth;
        for (int y = ScaleHeight - 2; y < image.height(); ++y)
            image.setPixel(x, y, Grid);
        // Numbers go on even hours. The line at hour 24 gets no number because it is the right
        // edge.
        if (hour % 2 == 0 && hour < 24)
            drawNumber(image, x + 2, 1, hour, Text);
    }
    // The state band fills lane slot 0, just below the scale.
    const int stateTop = ScaleHeight + 2;
    for (int lane = 0; lane < lanes.size(); ++lane)
        drawNumber(image, 2, ScaleHeight + LaneHeight * (lane + 1) + 4, lanes[lane],
                   itemColor(lanes[lane]));
    for (const PlayLogDay::Segment& s : day.segments) {
        using State = PlayLogDay::Segment::State;
        if (const std::optional<QRgb> color = stateColor(s.state))
            fillBar(image, day, s, stateTop, LaneHeight - 4, *color);
        // Item lanes start at slot 1, because slot 0 holds the state band.
        if (s.state == State::Show || s.state == State::Unknown) {
            const int lane = int(lanes.indexOf(s.item));
            fillBar(image, day, s, ScaleHeight + LaneHeight * (lane + 1) + 2, LaneHeight - 4,
                    itemColor(s.item));
        }
    }
    return image;
}

} // namespace PlayLogTimeline
