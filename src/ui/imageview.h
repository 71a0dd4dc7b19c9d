#pragma once

#include <QImage>
#include <QWidget>

// A picture shown at its own size from the top-left corner, like an image control without
// stretching. Board pictures and their enlarged views are shown with it.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    // A black picture of the given size, the state of every board view before it shows anything.
    void setBlank(QSize size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Opaque while the picture covers the whole view without transparency: a new picture then
    // repaints the view alone, not the group box under it.
    void updateOpacity();

    QImage m_image;
};
