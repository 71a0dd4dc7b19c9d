#pragma once

#include "boardplayback.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>

class VirtualBoard;

// What the board shows now: the playback of its stored schedule, started again each time a
// schedule is stored ("S,3") and stopped when it is cleared ("L,3"), dimmed by the brightness
// timetable at the board's own time. Monitor messages follow it: one whenever the item on show
// or the lit state changes, and again every repeat interval.
class BoardShow : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;         // monotonic milliseconds
    using BoardClock = std::function<QDateTime()>; // the board's date and time

    explicit BoardShow(VirtualBoard* board, QObject* parent = nullptr);

    // Tests set both clocks; by default a monotonic timer and the board's clock set by "T".
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setBoardClock(BoardClock clock) { m_boardClock = std::move(clock); }
    // The picture of an item at the board's time: data screens draw their live fields here.
    using LivePainter = std::function<QImage(const PlaybackItem& item, const QDateTime& boardNow)>;
    // By default a data screen item is drawn with the live fields of its screen from the board's
    // memory, fonts and "d" fields (VirtualBoard::drawFields), an image item as received.
    void setItemPainter(LivePainter painter) { m_painter = std::move(painter); }
    // 0: monitor messages only on changes.
    void setMonitorRepeatMs(int ms) { m_repeatMs = ms; }
    void setMonitorEnabled(bool enabled) { m_monitorEnabled = enabled; }

    // Ticks every tickMs on a timer; tests call tick() themselves.
    void start(int tickMs = 40);
    void tick();

    const BoardPlayback& playback() const { return m_playback; }
    // Milliseconds since the playback began.
    qint64 elapsedMs() const { return m_clock() - m_startMs; }
    // The schedule position on show, 0 when nothing is stored.
    int shownItem() const;
    int level() const;
    // The picture the board shows, before dimming.
    QImage frame() const;
    // The picture as the dots light: dimmed by the level, black when dark.
    QImage litFrame() const;

signals:
    // After every tick; the window looks whether the picture changed.
    void ticked();
    void itemShown(int item);

private:
    void restart();
    void frameReceived(char letter, int number, bool bccOk);

    VirtualBoard* m_board;
    QElapsedTimer m_monotonic;
    Clock m_clock;
    BoardClock m_boardClock;
    LivePainter m_painter;
    BoardPlayback m_playback;
    qint64 m_startMs = 0;
    QTimer m_timer;
    bool m_monitorEnabled = true;
    int m_repeatMs = 0;
    int m_sentItem = -1;
    int m_sentLevel = -1;
    qint64 m_sentAtMs = 0;
};
