#pragma once

#include <QGroupBox>
#include <QPixmap>

// A group box that keeps its drawn frame. The style draws a group box by stretching a
// translucent picture over its whole area, on worker threads for a large box; the status area
// repaints parts of its boxes under changing texts every second, so the frame is drawn once
// and copied from then on, until the box's size, title, state, palette, font or style change.
// The box must stand on the plain window background, as the status area's boxes do.
class CachedGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit CachedGroupBox(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap m_frame;
    QString m_frameTitle;
    int m_frameState = 0;
};
