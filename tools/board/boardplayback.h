#pragma once

#include "boardpicture.h"

#include <QImage>
#include <QList>
#include <functional>

// One schedule item as the board plays it, from the header of its picture.
struct PlaybackItem
{
    int item = 0;   // schedule position 1 to 40
    int effect = 0; // header byte 7
    int speed = 5;  // header byte 8
    int holdTenths = 0;
    int screen = 0; // data screen 1 to 9 (header byte 9 = 128, byte 10), 0 for an image
    QImage picture;

    static PlaybackItem fromPicture(const BoardPicture& picture);
};

// The stored schedule played in position order, over and over: each item comes on with its
// effect (from the item before it; the very first from a dark board) and is then held for its
// hold time. Everything is a function of the milliseconds since the playback began, so tests
// ask for any moment without waiting.
class BoardPlayback
{
public:
    static constexpr int Width = 256;
    static constexpr int Height = 48;

    // The picture of an item at a moment (ms since the playback began); data screens draw their
    // live fields here. Without one the stored picture is shown.
    using ItemPainter = std::function<QImage(const PlaybackItem& item, qint64 ms)>;

    struct Position
    {
        int index = -1;      // into items(); -1 when nothing is stored
        qint64 startMs = 0;  // when this showing of the item began (its effect's first frame)
        double progress = 1; // of the effect; 1 while the item is held
        bool inEffect = false;
    };

    explicit BoardPlayback(QList<PlaybackItem> items = {});

    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<PlaybackItem>& items() const { return m_items; }
    // Effect time plus hold time of every item.
    qint64 cycleMs() const { return m_cycleMs; }
    static qint64 itemMs(const PlaybackItem& item);

    Position at(qint64 ms) const;
    // The board's picture at ms; black when nothing is stored.
    QImage frameAt(qint64 ms, const ItemPainter& painter = {}) const;
    // A picture placed at the top left of a black board.
    static QImage onBoard(const QImage& picture);

private:
    QList<PlaybackItem> m_items;
    qint64 m_cycleMs = 0;
};
