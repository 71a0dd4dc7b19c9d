#include "boardeffects.h"

#include "schedule/effecttable.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// How many of n steps progress p has covered; p = 1 covers all of them.
int covered(double p, int n)
{
    return std::clamp(int(std::floor(p * n + 1e-9)), 0, n);
}

// The old picture on a black frame of the new picture's size.
QImage oldFrame(const QImage& from, const QImage& to)
{
    QImage frame(to.size(), QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, from);
    return frame;
}

QImage newFrame(const QImage& to)
{
    return to.convertToFormat(QImage::Format_RGB32);
}

// Each pixel from the new picture where takeNew(x, y) holds, else from the old one.
template <typename Pick> QImage mix(const QImage& from, const QImage& to, Pick takeNew)
{
    QImage frame = oldFrame(from, to);
    const QImage fresh = newFrame(to);
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            if (takeNew(x, y))
                line[x] = source[x];
    }
    return frame;
}

// The old picture pushed out by the new one, which moves in by (dx, dy) per unit of progress:
// dx = -1 moves everything to the left, the new picture entering from the right edge.
QImage push(const QImage& from, const QImage& to, double p, int dx, int dy)
{
    QImage frame(to.size(), QImage::Format_RGB32);
    frame.fill(Qt::black);
    const int sx = dx * covered(p, to.width());
    const int sy = dy * covered(p, to.height());
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(sx, sy, oldFrame(from, to));
    painter.drawImage(sx - dx * to.width(), sy - dy * to.height(), to);
    return frame;
}

// Dark on every odd step, lit at the end.
bool blinkDark(double p)
{
    return p < 1.0 && covered(p, BoardEffects::ScrollBlinkSteps) % 2 == 1;
}

QImage blank(const QImage& to)
{
    QImage frame(to.size(), QImage::Format_RGB32);
    frame.fill(Qt::black);
    return frame;
}

QImage still(const QImage& from, const QImage& to, double p)
{
    return p > 0 ? newFrame(to) : oldFrame(from, to);
}

QImage scrollLeft(const QImage& from, const QImage& to, double p)
{
    return push(from, to, p, -1, 0);
}

QImage scrollRight(const QImage& from, const QImage& to, double p)
{
    return push(from, to, p, 1, 0);
}

QImage scrollUp(const QImage& from, const QImage& to, double p)
{
    return push(from, to, p, 0, -1);
}

QImage scrollDown(const QImage& from, const QImage& to, double p)
{
    return push(from, to, p, 0, 1);
}

QImage blinkLeft(const QImage& from, const QImage& to, double p)
{
    return blinkDark(p) ? blank(to) : scrollLeft(from, to, p);
}

QImage blinkRight(const QImage& from, const QImage& to, double p)
{
    return blinkDark(p) ? blank(to) : scrollRight(from, to, p);
}

// The new picture blinks: dark, lit, dark, lit, dark, lit, dark, and stays lit at the end.
QImage blink(const QImage&, const QImage& to, double p)
{
    return p >= 1.0 || covered(p, BoardEffects::BlinkSteps) % 2 == 1 ? newFrame(to) : blank(to);
}

// Two curtains carry the new picture in from the left and right edges and meet in the middle.
QImage curtainIn(const QImage& from, const QImage& to, double p)
{
    const int half = (to.width() + 1) / 2;
    const int n = covered(p, half);
    const int w = to.width();
    return mix(from, to, [n, w](int x, int) { return x < n || x >= w - n; });
}

// The new picture opens from the middle column towards both edges.
QImage curtainOut(const QImage& from, const QImage& to, double p)
{
    const int half = (to.width() + 1) / 2;
    const int n = covered(p, half);
    const int w = to.width();
    return mix(from, to, [n, w](int x, int) { return x >= w / 2 - n && x < (w + 1) / 2 + n; });
}

// The new picture opens from the middle row upwards and downwards.
QImage verticalCurtainOut(const QImage& from, const QImage& to, double p)
{
    const int half = (to.height() + 1) / 2;
    const int n = covered(p, half);
    const int h = to.height();
    return mix(from, to, [n, h](int, int y) { return y >= h / 2 - n && y < (h + 1) / 2 + n; });
}

// Each row of modules (16 pixels high) of the new picture slides in over the old one, the even
// rows from the left edge, the odd ones from the right, and they come together in place.
QImage moduleMerge(const QImage& from, const QImage& to, double p)
{
    QImage frame = oldFrame(from, to);
    const int shift = to.width() - covered(p, to.width());
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = 0; top < to.height(); top += BoardEffects::ModuleSize) {
        const int rows = std::min(BoardEffects::ModuleSize, to.height() - top);
        const bool fromLeft = (top / BoardEffects::ModuleSize) % 2 == 0;
        const int x = fromLeft ? -shift : shift;
        painter.drawImage(QPoint(x, top), to, QRect(0, top, to.width(), rows));
    }
    return frame;
}

// A fixed scatter of 0..1023 over the pixels, the same on every run.
int scatter(int x, int y)
{
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return int(h % 1024u);
}

// The new picture's pixels are sprayed on in a fixed scattered order.
QImage spray(const QImage& from, const QImage& to, double p)
{
    const int n = covered(p, 1024);
    return mix(from, to, [n](int x, int y) { return scatter(x, y) < n; });
}

// Slats of 8 rows close downwards, each showing more of the new picture.
QImage blind(const QImage& from, const QImage& to, double p)
{
    const int n = covered(p, BoardEffects::BlindSlat);
    return mix(from, to, [n](int, int y) { return y % BoardEffects::BlindSlat < n; });
}

// A beam sweeps from left to right: behind it the new picture, at its column every lit pixel of
// the new picture shoots a ray to the right edge in its colour, ahead of it the board is dark.
QImage laser(const QImage& from, const QImage& to, double p)
{
    if (p <= 0)
        return oldFrame(from, to);
    const int front = covered(p, to.width());
    QImage frame = blank(to);
    const QImage fresh = newFrame(to);
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        std::copy(source, source + front, line);
        if (front < frame.width() && qRed(source[front]) + qGreen(source[front]) > 0)
            std::fill(line + front, line + frame.width(), source[front]);
    }
    return frame;
}

// The new picture is uncovered column by column towards the right, without moving.
QImage revealRight(const QImage& from, const QImage& to, double p)
{
    const int n = covered(p, to.width());
    return mix(from, to, [n](int x, int) { return x < n; });
}

// Indexed by effect code, in the order of the schedule's effect names.
constexpr std::array<BoardEffects::Effect, BoardEffects::Count> Effects = {{
    {0, still},
    {1, scrollLeft},
    {2, scrollRight},
    {3, scrollUp},
    {4, scrollDown},
    {5, blinkLeft},
    {6, blinkRight},
    {7, blink},
    {8, curtainIn},
    {9, curtainOut},
    {10, verticalCurtainOut},
    {11, moduleMerge},
    {12, spray},
    {13, blind},
    {14, laser},
    {15, revealRight},
}};

} // namespace

BoardEffects::Frame BoardEffects::frame(int code)
{
    if (code < 0 || code >= Count)
        code = 0;
    return Effects[size_t(code)].frame;
}

int BoardEffects::code(const QString& name)
{
    return int(EffectTable::names().indexOf(name));
}

QImage BoardEffects::render(int code, const QImage& from, const QImage& to, double progress)
{
    return frame(code)(from, to, std::clamp(progress, 0.0, 1.0));
}

int BoardEffects::durationMs(int code, int speed)
{
    if (code <= 0 || code >= Count)
        return 0;
    return std::clamp(speed, 1, 9) * MsPerSpeedStep;
}
