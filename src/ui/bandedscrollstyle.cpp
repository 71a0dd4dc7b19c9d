/*
 * Draws scroll bars in horizontal strips: the base style paints each strip into its own
 * transparent image, translated so the strip's rows land in it, and the image is then copied onto
 * the real painter. Other controls, scroll bars that fit in one strip, and painters with a
 * transform go straight to the base style.
 */
#include "ui/bandedscrollstyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <algorithm>

BandedScrollStyle::BandedScrollStyle(QObject* parent)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
    setParent(parent);
}

void BandedScrollStyle::drawComplexControl(ComplexControl control,
                                           const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // BandRows counts device rows, so at a pixel ratio of 2 a band is 32 logical rows high.
    const int bandRows = std::max(1, int(BandRows / ratio));
    if (control != CC_ScrollBar || !option || option->rect.height() <= bandRows ||
        !painter->transform().isIdentity()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect area = option->rect;
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        // The last band takes only the rows that are left: a bar 150 rows high is drawn as bands
        // of 64, 64 and 22 rows.
        const int rows = std::min(bandRows, area.bottom() + 1 - top);
        QImage band(QSize(area.width(), rows) * ratio, QImage::Format_ARGB32_Premultiplied);
        if (band.isNull()) { // no memory for a few kilobytes: draw it whole
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        band.setDevicePixelRatio(ratio);
        band.fill(Qt::transparent);
        QPainter bandPainter(&band);
        bandPainter.setRenderHints(painter->renderHints());
        bandPainter.setFont(painter->font());
        bandPainter.translate(-area.left(), -top);
        QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        bandPainter.end();
        painter->drawImage(QPoint(area.left(), top), band);
    }
}
