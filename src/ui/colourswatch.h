#pragma once

#include <QLabel>

// One colour swatch of the text editor: a panel in its colour with a short caption ("FG", "BG"
// or "FB"). Releasing a mouse button over it reports which button.
class ColourSwatch : public QLabel
{
    Q_OBJECT
public:
    ColourSwatch(int tag, QColor colour, QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    QColor colour() const { return m_colour; }
    void setCaptionColour(QColor colour);

signals:
    void released(int tag, Qt::MouseButton button);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_tag;
    QColor m_colour;
};
