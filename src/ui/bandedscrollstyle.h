#pragma once

#include <QProxyStyle>

// The application's style, but scroll bars are drawn in bands of at most BandRows device rows,
// each into a picture of its own. The raster engine hands a fill of more than about a hundred
// rows to Qt's thread pool; the log lists' scroll bars repaint with every line the board
// reports, and on a small machine waking the pool's threads costs more than the fill itself.
// A band's picture bounds everything the style draws into it, so the bands together are one
// whole scroll bar, pixel for pixel.
class BandedScrollStyle : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int BandRows = 64;

    // Draws as the application's style does (a copy of it, by name).
    explicit BandedScrollStyle(QObject* parent);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};
