#include "ui/cachedgroupbox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>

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
    if (m_frame.size() != pixels || m_frame.devicePixelRatio() != ratio ||
        m_frameTitle != option.text || m_frameState != int(option.state)) {
        m_frame = QPixmap(pixels);
        m_frame.setDevicePixelRatio(ratio);
        // Over the window's own background, as on the screen: a copy drawn over transparency
        // would blend its translucent edges one shade off.
        QPainter painter(&m_frame);
        painter.fillRect(rect(), palette().brush(QPalette::Window));
        painter.setClipRect(rect());
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
        m_frameTitle = option.text;
        m_frameState = int(option.state);
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, m_frame);
}

void CachedGroupBox::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
        m_frame = QPixmap();
        break;
    default:
        break;
    }
    QGroupBox::changeEvent(event);
}
