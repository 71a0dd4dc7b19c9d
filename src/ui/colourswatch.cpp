/*
 * Draws a colour swatch as a raised, bold-captioned panel filled with its colour. It turns mouse
 * releases inside it into a released signal carrying the swatch's tag and the button.
 */
#include "ui/colourswatch.h"

#include <QMouseEvent>

ColourSwatch::ColourSwatch(int tag, QColor colour, QWidget* parent)
    : QLabel(parent), m_tag(tag), m_colour(colour)
{
    setObjectName(QStringLiteral("pnl%1").arg(tag));
    setAccessibleName(QStringLiteral("색상 %1").arg(tag));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // Needed for the Window colour set in setCaptionColour to fill the label's background.
    setAutoFillBackground(true);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setCaptionColour(Qt::white);
}

void ColourSwatch::setCaptionColour(QColor colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, m_colour);
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a release still inside the panel counts, so pressing and dragging off the swatch
    // reports nothing.
    if (rect().contains(event->position().toPoint()))
        emit released(m_tag, event->button());
}
