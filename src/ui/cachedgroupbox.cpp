#include "ui/cachedgroupbox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <algorithm>

CachedGroupBox::CachedGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void CachedGroupBox::paintEvent(QPaintEvent* event)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // A checkable box changes its look with the mouse and the keyboard: drawn each time.
    if (isCheckable() || pixels.isEmpty()) {
        QGroupBox::paintEvent(event);
        return;
    }
    if (m_framePixels != pixels || m_frameRatio != ratio || m_frameTitle != option.text ||
        m_frameState != int(option.state))
        drawFrame(option, pixels, ratio);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const auto at = [ratio](int x, int y) { return QPointF(x / ratio, y / ratio); };
    painter.drawImage(at(0, 0), m_top);
    if (m_inside.isEmpty())
        return;
    painter.drawImage(at(0, m_inside.top()), m_left);
    painter.drawImage(at(m_inside.right() + 1, m_inside.top()), m_right);
    painter.drawImage(at(0, m_inside.bottom() + 1), m_bottom);
    painter.fillRect(QRectF(at(m_inside.left(), m_inside.top()),
                            at(m_inside.right() + 1, m_inside.bottom() + 1)),
                     QColor::fromRgb(m_insideColour));
}

void CachedGroupBox::drawFrame(const QStyleOptionGroupBox& option, const QSize& pixels, qreal ratio)
{
    QImage frame(pixels, QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    {
        // Over the window's own background, as on the screen: a copy drawn over transparency
        // would blend its translucent edges one shade off.
        QPainter painter(&frame);
        painter.fillRect(rect(), palette().brush(QPalette::Window));
        painter.setClipRect(rect());
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    }
    m_framePixels = pixels;
    m_frameRatio = ratio;
    m_frameTitle = option.text;
    m_frameState = int(option.state);

    // The inside: the run of the centre's colour through the centre row and column, if every
    // pixel of the rectangle they span has it. Kept as one colour (whole pixels only).
    const int w = frame.width(), h = frame.height();
    const QPoint centre(w / 2, h / 2);
    const QRgb colour = frame.pixel(centre);
    // The last pixel of the centre's colour from the centre in one direction.
    const auto reach = [&frame, centre, colour](QPoint step) {
        QPoint at = centre;
        while (frame.valid(at + step) && frame.pixel(at + step) == colour)
            at += step;
        return at;
    };
    const QRect inside(QPoint(reach({-1, 0}).x(), reach({0, -1}).y()),
                       QPoint(reach({1, 0}).x(), reach({0, 1}).y()));
    bool uniform = ratio == 1.0;
    for (int y = inside.top(); uniform && y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        uniform = std::all_of(line + inside.left(), line + inside.right() + 1,
                              [colour](QRgb pixel) { return pixel == colour; });
    }
    if (!uniform) {
        m_top = frame;
        m_inside = QRect();
        m_left = m_right = m_bottom = QImage();
        return;
    }
    m_inside = inside;
    m_insideColour = colour;
    m_top = frame.copy(0, 0, w, inside.top());
    m_bottom = frame.copy(0, inside.bottom() + 1, w, h - inside.bottom() - 1);
    m_left = frame.copy(0, inside.top(), inside.left(), inside.height());
    m_right = frame.copy(inside.right() + 1, inside.top(), w - inside.right() - 1, inside.height());
}

void CachedGroupBox::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
        m_framePixels = QSize(); // drawn anew at the next paint
        break;
    default:
        break;
    }
    QGroupBox::changeEvent(event);
}
