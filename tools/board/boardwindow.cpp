/*
 * Shows the board show's dimmed frame as LED dots under a status line. It refreshes after each
 * tick of the show and whenever the link or last-command text changes. refresh() caches the frame
 * and status text and repaints only when either differs. paintEvent() and grabView() both draw
 * from that cache, so a grab matches what the window shows.
 */
#include "boardwindow.h"

#include "boardledpainter.h"
#include "boardshow.h"
#include "schedule/effecttable.h"

#include <QKeyEvent>
#include <QPainter>

BoardWindow::BoardWindow(BoardShow* show, int zoom) : m_show(show)
{
    setTitle(QStringLiteral("sorvak-board"));
    // Window sizes come from the board's pixel size and a zoom; the smallest allowed is zoom 1.
    const QSize board(BoardPlayback::Width, BoardPlayback::Height);
    resize(BoardLedPainter::sizeFor(board, zoom));
    setMinimumSize(BoardLedPainter::sizeFor(board, 1));
    connect(show, &BoardShow::ticked, this, &BoardWindow::refresh);
    // Fills the cache at once so the first paint already has a frame and a status.
    refresh();
}

void BoardWindow::setLinkStatus(const QString& text)
{
    m_link = text;
    refresh();
}

void BoardWindow::setLastCommand(const QString& text)
{
    m_last = text;
    refresh();
}

QString BoardWindow::statusText() const
{
    const int item = m_show->shownItem();
    QString shown = QStringLiteral("-");
    if (item > 0) {
        // item > 0 means shownItem() found a playback index, since it gives 0 for a negative one;
        // the index is read again here for the effect and screen.
        const auto position = m_show->playback().at(m_show->elapsedMs());
        const auto& playing = m_show->playback().items().at(position.index);
        shown =
            QStringLiteral("%1 %2").arg(QString::number(item), EffectTable::name(playing.effect));
        if (playing.screen > 0)
            shown += QStringLiteral(" (data %1)").arg(playing.screen);
    }
    const int level = m_show->level();
    // Level 0 reads "0 dark", since the dots then light nothing.
    const QString bright = level == 0 ? QStringLiteral("0 dark") : QString::number(level);
    return QStringLiteral("link: %1   last: %2   item: %3   brightness: %4")
        .arg(m_link, m_last, shown, bright);
}

void BoardWindow::refresh()
{
    const QImage frame = m_show->litFrame();
    const QString status = statusText();
    // An unchanged picture and text cause no repaint, so ticks where nothing moves cost only a
    // comparison.
    if (frame == m_frame && status == m_shownStatus)
        return;
    m_frame = frame;
    m_shownStatus = status;
    update();
}

QImage BoardWindow::grabView() const
{
    return BoardLedPainter::render(size(), m_frame, m_shownStatus);
}

void BoardWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    BoardLedPainter::paint(painter, size(), m_frame, m_shownStatus);
}

void BoardWindow::keyPressEvent(QKeyEvent* event)
{
    const QSize board(BoardPlayback::Width, BoardPlayback::Height);
    // The zoom is read back from the current size, so plus steps up to 16 and minus down to 1 from
    // wherever the window was resized. Other keys go to the base class.
    const int zoom = BoardLedPainter::zoomFor(size(), board);
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
        resize(BoardLedPainter::sizeFor(board, std::min(zoom + 1, 16)));
    else if (event->key() == Qt::Key_Minus)
        resize(BoardLedPainter::sizeFor(board, std::max(zoom - 1, 1)));
    else
        QRasterWindow::keyPressEvent(event);
}
