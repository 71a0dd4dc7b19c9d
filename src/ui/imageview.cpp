#include "ui/imageview.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ImageView::setBlank(QSize size)
{
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::black);
    setImage(blank);
}

QSize ImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(16, 16) : m_image.size();
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}
