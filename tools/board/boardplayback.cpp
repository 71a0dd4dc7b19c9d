/*
 * Turns decoded pictures into playback items and maps any millisecond since the start to the item
 * on show, whether its effect is still running, and the frame to draw. The cycle length is summed
 * once in the constructor, and at and frameAt only read state, so any moment can be asked in any
 * order.
 */
#include "boardplayback.h"

#include "boardeffects.h"

#include <QPainter>

PlaybackItem PlaybackItem::fromPicture(const BoardPicture& picture)
{
    PlaybackItem item;
    item.item = picture.item;
    item.effect = picture.effect();
    item.speed = picture.speed();
    item.holdTenths = picture.holdTenths();
    const auto byte = [&picture](int i) { return int(std::uint8_t(picture.header.at(i))); };
    // Byte 9 of 128 marks a data screen; otherwise screen stays 0.
    if (byte(9) == 128)
        item.screen = byte(10);
    item.picture = picture.image;
    return item;
}

BoardPlayback::BoardPlayback(QList<PlaybackItem> items) : m_items(std::move(items))
{
    for (const auto& item : m_items)
        m_cycleMs += itemMs(item);
}

qint64 BoardPlayback::itemMs(const PlaybackItem& item)
{
    // Effect time plus hold in tenths: speed-1 effect time plus hold 30 adds 3000 ms.
    return BoardEffects::durationMs(item.effect, item.speed) + qint64(item.holdTenths) * 100;
}

BoardPlayback::Position BoardPlayback::at(qint64 ms) const
{
    Position position;
    if (m_items.isEmpty())
        return position;
    ms = std::max<qint64>(ms, 0);
    position.index = 0;
    if (m_cycleMs == 0)
        return position; // nothing takes time: the first item stands
    // The start of the current cycle: a 5000 ms cycle and ms 12300 give 10000, from which the item
    // lengths are added up.
    qint64 start = ms - ms % m_cycleMs;
    for (int i = 0; i < m_items.size(); ++i) {
        const qint64 length = itemMs(m_items[i]);
        // The last-item test makes the loop always return, including for items whose length is 0.
        if (ms < start + length || i == m_items.size() - 1) {
            const qint64 effect = BoardEffects::durationMs(m_items[i].effect, m_items[i].speed);
            position.index = i;
            position.startMs = start;
            // An effect with no duration, such as 0, is never in effect and shows progress 1.
            position.inEffect = ms - start < effect;
            position.progress = position.inEffect ? double(ms - start) / double(effect) : 1.0;
            return position;
        }
        start += length;
    }
    return position;
}

QImage BoardPlayback::onBoard(const QImage& picture)
{
    QImage board(Width, Height, QImage::Format_RGB32);
    board.fill(Qt::black);
    QPainter painter(&board);
    // Source mode copies the picture's pixels as they are; anything beyond 256 × 48 is clipped.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
    return board;
}

QImage BoardPlayback::frameAt(qint64 ms, const ItemPainter& painter) const
{
    const Position position = at(ms);
    if (position.index < 0)
        return onBoard({});
    const auto picture = [&](int index) {
        const auto& item = m_items[index];
        return onBoard(painter ? painter(item, ms) : item.picture);
    };
    const QImage to = picture(position.index);
    if (!position.inEffect)
        return to;
    // startMs is 0 only for the first item of the first cycle, which therefore comes on from a
    // dark board.
    const bool firstEver = position.startMs == 0;
    // Wraps around, so item 0 comes on from the last item.
    const int before = (position.index + int(m_items.size()) - 1) % int(m_items.size());
    const QImage from = firstEver ? onBoard({}) : picture(before);
    return BoardEffects::render(m_items[position.index].effect, from, to, position.progress);
}
