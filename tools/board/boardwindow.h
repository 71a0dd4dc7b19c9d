#pragma once

#include <QImage>
#include <QRasterWindow>
#include <QString>

class BoardShow;

// The board in a window: LED dots at a zoom that follows the window's size, and a status line
// with the link, the last command, the item on show and the brightness level. A raster window
// with QPainter needs Qt Gui only, so the board program links no widgets.
class BoardWindow : public QRasterWindow
{
    Q_OBJECT
public:
    explicit BoardWindow(BoardShow* show, int zoom = 4);

    void setLinkStatus(const QString& text);
    void setLastCommand(const QString& text);
    QString statusText() const;
    // The picture last drawn, dimmed as the dots light (the board size, one pixel per dot).
    const QImage& shownFrame() const { return m_frame; }
    // The window's contents as it paints them.
    QImage grabView() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    BoardShow* m_show;
    QImage m_frame;
    QString m_link = QStringLiteral("waiting");
    QString m_last = QStringLiteral("-");
    QString m_shownStatus;
};
