/*
 * Drives what the board shows: a playback of the stored schedule's pictures, timed by an
 * injectable monotonic clock from the moment it was rebuilt. Each item is drawn through a painter
 * that fills data screen fields at the board's time and is dimmed by the brightness level. Each
 * tick compares the item on show, and whether the level is zero, with what was last sent. It sends
 * a monitor message on a change or once the repeat interval has passed.
 */
#include "boardshow.h"

#include "boardbrightness.h"
#include "virtualboard.h"

BoardShow::BoardShow(VirtualBoard* board, QObject* parent) : QObject(parent), m_board(board)
{
    m_monotonic.start();
    // Default clocks and painter; the setters replace them, and frame() uses the bare playback
    // picture when the painter is empty.
    m_clock = [this] { return m_monotonic.elapsed(); };
    m_boardClock = [board] { return board->boardTime(); };
    m_painter = [board](const PlaybackItem& item, const QDateTime& boardNow) {
        // Items with screen 0 are plain images and are shown as received.
        return item.screen > 0 ? board->drawFields(item.picture, item.screen, boardNow)
                               : item.picture;
    };
    connect(board, &VirtualBoard::frameReceived, this, [this](const BoardFrameRecord& frame) {
        frameReceived(frame.letter, frame.number, frame.bccOk);
    });
    connect(&m_timer, &QTimer::timeout, this, &BoardShow::tick);
}

void BoardShow::start(int tickMs)
{
    m_timer.start(std::max(tickMs, 1));
}

void BoardShow::frameReceived(char letter, int number, bool bccOk)
{
    // Only frames numbered 3 with a good BCC act here; any other frame leaves the playback
    // untouched.
    if (!bccOk || number != 3)
        return;
    if (letter == 'S') {
        restart();
    } else if (letter == 'L') {
        // An empty playback has no position, so shownItem() drops to 0 on the tick that follows.
        m_playback = BoardPlayback();
        tick();
    }
}

void BoardShow::restart()
{
    QList<PlaybackItem> items;
    // Schedule entries with no stored picture are left out, so the playback may hold fewer items
    // than the schedule.
    for (const int item : m_board->storedSchedule())
        if (const auto picture = m_board->picture(item))
            items.append(PlaybackItem::fromPicture(*picture));
    m_playback = BoardPlayback(items);
    // elapsedMs() counts from here, so a newly stored schedule plays from its start.
    m_startMs = m_clock();
    tick();
}

int BoardShow::shownItem() const
{
    const auto position = m_playback.at(elapsedMs());
    return position.index < 0 ? 0 : m_playback.items().at(position.index).item;
}

int BoardShow::level() const
{
    return BoardBrightness::levelAt(m_board->brightness(), m_boardClock().time());
}

QImage BoardShow::frame() const
{
    if (!m_painter)
        return m_playback.frameAt(elapsedMs());
    const QDateTime boardNow = m_boardClock();
    return m_playback.frameAt(elapsedMs(), [this, boardNow](const PlaybackItem& item, qint64) {
        return m_painter(item, boardNow);
    });
}

QImage BoardShow::litFrame() const
{
    return BoardBrightness::dim(frame(), level());
}

void BoardShow::tick()
{
    const int item = shownItem();
    const int lit = level();
    const qint64 now = m_clock();
    // Only the lit state counts, not the level: going from 3 to 5 sends nothing, but from 3 to 0
    // sends a message.
    const bool changed = item != m_sentItem || (lit == 0) != (m_sentLevel == 0);
    const bool due = m_repeatMs > 0 && now - m_sentAtMs >= m_repeatMs;
    // itemShown fires even with monitor messages off; item 0, when nothing is stored, is never
    // reported or sent.
    if (item != m_sentItem && item > 0)
        emit itemShown(item);
    if (m_monitorEnabled && item > 0 && (changed || due)) {
        m_board->sendMonitor(item, lit);
        m_sentAtMs = now;
    }
    // Recorded even when nothing was sent, so enabling the monitor later sends only on the next
    // change or repeat.
    m_sentItem = item;
    m_sentLevel = lit;
    emit ticked();
}
