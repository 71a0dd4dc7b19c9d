#pragma once

#include <QGroupBox>
#include <QImage>

class QStyleOptionGroupBox;

// A group box that keeps its drawn frame. The style draws a group box by stretching a
// translucent picture over its whole area, on worker threads for a large box; the status area
// repaints parts of its boxes under changing texts every second, so the frame is drawn once
// and copied from then on, until the box's size, title, state, palette, font or style change.
// The box must stand on the plain window background, as the status area's boxes do. Only the
// frame's edges are kept when its inside is one colour (it is in the styles the program uses):
// a whole copy of the status area's boxes held almost a megabyte.
class CachedGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit CachedGroupBox(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawFrame(const QStyleOptionGroupBox& option, const QSize& pixels, qreal ratio);

    // The frame in device pixels: four edges around an inside of one colour, or (inside empty)
    // the whole frame in m_top.
    QImage m_top, m_bottom, m_left, m_right;
    QRect m_inside;
    QRgb m_insideColour = 0;
    QSize m_framePixels;
    qreal m_frameRatio = 0;
    QString m_frameTitle;
    int m_frameState = 0;
};
