#include "ui/imageview.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::setImage(const QImage& image)
{
    // The board monitor hands over its picture with every message, mostly the same one: an
    // unchanged picture is not repainted (nor the group box under it).
    const bool same = image.size() == m_image.size() && image == m_image;
    m_image = image;
    updateOpacity();
    if (!same)
        update();
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateOpacity();
}

void ImageView::updateOpacity()
{
    const bool covers = !m_image.isNull() && !m_image.hasAlphaChannel() &&
                        m_image.width() >= width() && m_image.height() >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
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
