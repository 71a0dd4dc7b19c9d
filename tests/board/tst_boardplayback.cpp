/*
 * Tests the playback path of the board. PlaybackItem is built from a decoded "A" picture,
 * BoardPlayback lays the items out on a repeating timeline and draws frames through BoardEffects,
 * and BoardBrightness picks a level from a timetable and dims frames. BoardShow ties these
 * together on a VirtualBoard fed with command frames. The show reads two injected clocks, a
 * millisecond one for the timeline and a date-time one for brightness, and the tests set both
 * before each tick() or frame() call; monitor messages are caught from the board's send signal.
 */
#include "boardbrightness.h"
#include "boardeffects.h"
#include "boardframes.h"
#include "boardpayloads.h"
#include "boardplayback.h"
#include "boardshow.h"
#include "virtualboard.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A 256 × 48 picture lit in one colour over the columns from x0 on.
QImage picture(QRgb color, int x0)
{
    // Width and Height give the full 256 × 48 board, as the onBoard size check further down
    // confirms.
    QImage image(BoardPlayback::Width, BoardPlayback::Height, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < image.width(); ++x)
            image.setPixel(x, y, color);
    return image;
}

PlaybackItem item(int number, int effect, int speed, int hold, QImage image)
{
    PlaybackItem it;
    it.item = number;
    it.effect = effect;
    it.speed = speed;
    it.holdTenths = hold;
    it.picture = std::move(image);
    return it;
}

// Three items held 1.0, 2.0 and 0.5 s, coming on in 0.5 s (왼쪽흐름 at speed 2), at once
// (정지) and in 1.0 s (블라인드 at speed 4).
QList<PlaybackItem> threeItems()
{
    // Timeline traced: item 1 runs from 0 to 1500 (effect 500 ms, then hold 1000), item 2 from
    // 1500 to 3500 (no effect, hold 2000), and item 4 from 3500 to 5000 (effect 1000, hold 500).
    // The lit columns start at 0, 100 and 200, so every picture differs.
    return {item(1, 1, 2, 10, picture(qRgb(255, 0, 0), 0)),
            item(2, 0, 7, 20, picture(qRgb(0, 255, 0), 100)),
            item(4, 13, 4, 5, picture(qRgb(255, 255, 0), 200))};
}

// The monitor messages sent: (item, the two level digits).
QList<QPair<int, QByteArray>> monitors(const QSignalSpy& spy)
{
    QList<QPair<int, QByteArray>> list;
    for (const auto& call : spy) {
        // A monitor frame has 'm' at byte 6, the item number at byte 7 (read unsigned) and the two
        // level digits at bytes 21–22; the size check makes sure both digits are there.
        const QByteArray frame = call.at(0).toByteArray();
        if (frame.size() > 22 && frame.at(6) == 'm')
            list.append({int(std::uint8_t(frame.at(7))), frame.mid(21, 2)});
    }
    return list;
}

} // namespace

class TestBoardPlayback : public QObject
{
    Q_OBJECT
private slots:
    void positionsThroughTheCycle_data();
    void positionsThroughTheCycle();
    void framesComeFromThePictureBefore();
    void emptyAndTimelessSchedules();
    void headerGivesTheItem();
    void brightnessLevels_data();
    void brightnessLevels();
    void dimming();
    void showFollowsTheStoredSchedule();
    void monitorFollowsTheShow();
};

void TestBoardPlayback::positionsThroughTheCycle_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("inEffect");
    QTest::addColumn<double>("progress");
    QTest::addColumn<qint64>("startMs");
    QTest::newRow("start") << qint64(0) << 0 << true << 0.0 << qint64(0);
    // 250 ms is half of item 1's 500 ms effect, so progress is 0.5.
    QTest::newRow("mid effect") << qint64(250) << 0 << true << 0.5 << qint64(0);
    QTest::newRow("held") << qint64(500) << 0 << false << 1.0 << qint64(0);
    QTest::newRow("last held ms") << qint64(1499) << 0 << false << 1.0 << qint64(0);
    // Item 2's effect takes 0 ms, so at its very first millisecond it is already held at progress
    // 1.0.
    QTest::newRow("second at once") << qint64(1500) << 1 << false << 1.0 << qint64(1500);
    QTest::newRow("second held") << qint64(3499) << 1 << false << 1.0 << qint64(1500);
    QTest::newRow("third effect") << qint64(3500) << 2 << true << 0.0 << qint64(3500);
    // 4000 is 500 ms into item 4's 1000 ms effect that starts at 3500.
    QTest::newRow("third mid") << qint64(4000) << 2 << true << 0.5 << qint64(3500);
    QTest::newRow("third held") << qint64(4500) << 2 << false << 1.0 << qint64(3500);
    QTest::newRow("cycle again") << qint64(5000) << 0 << true << 0.0 << qint64(5000);
    // 51600 is ten 5000 ms cycles plus 1600, which falls in item 2's span, so startMs is 50000 +
    // 1500.
    QTest::newRow("tenth cycle") << qint64(50000 + 1600) << 1 << false << 1.0 << qint64(51500);
}

void TestBoardPlayback::positionsThroughTheCycle()
{
    QFETCH(qint64, ms);
    const BoardPlayback playback(threeItems());
    // Hold times 3.5 s, effects 0.5 + 0 + 1.0 s.
    QCOMPARE(playback.cycleMs(), 5000);
    const auto position = playback.at(ms);
    QTEST(position.index, "index");
    QTEST(position.inEffect, "inEffect");
    QTEST(position.progress, "progress");
    QTEST(position.startMs, "startMs");
}

void TestBoardPlayback::framesComeFromThePictureBefore()
{
    const auto items = threeItems();
    const BoardPlayback playback(items);
    // onBoard of a null image is the dark 256 × 48 board, which serves as the old picture for the
    // very first effect.
    const QImage dark = BoardPlayback::onBoard({});
    // The first showing comes on from a dark board, later ones from the last item.
    QCOMPARE(playback.frameAt(250), BoardEffects::render(1, dark, items[0].picture, 0.5));
    // At 5250 the second cycle's first effect starts from items[2], the picture shown last, not
    // from the dark board.
    QCOMPARE(playback.frameAt(5250),
             BoardEffects::render(1, items[2].picture, items[0].picture, 0.5));
    QCOMPARE(playback.frameAt(4000),
             BoardEffects::render(13, items[1].picture, items[2].picture, 0.5));
    // 900 falls inside item 1's hold and 1500 is item 2 with no effect, so both show the stored
    // picture unchanged.
    QCOMPARE(playback.frameAt(900), items[0].picture);
    QCOMPARE(playback.frameAt(1500), items[1].picture);

    // Items are drawn by the painter when there is one (data screens draw live fields there).
    QList<qint64> asked;
    // The painter receives the item and the absolute time asked for; at 2000 that is item number
    // 2, so the painted picture lights columns from 2 on, and it is called exactly once.
    const QImage painted = playback.frameAt(2000, [&asked](const PlaybackItem& it, qint64 ms) {
        asked.append(ms);
        return picture(qRgb(255, 255, 0), it.item);
    });
    QCOMPARE(painted, picture(qRgb(255, 255, 0), 2));
    QCOMPARE(asked, QList<qint64>{2000});
}

void TestBoardPlayback::emptyAndTimelessSchedules()
{
    const BoardPlayback empty;
    // An empty playback reports index -1 and draws the dark board.
    QCOMPARE(empty.at(1234).index, -1);
    QCOMPARE(empty.frameAt(1234), BoardPlayback::onBoard({}));

    // Nothing takes time: the first item stands rather than dividing by zero.
    const BoardPlayback timeless({item(3, 0, 5, 0, picture(qRgb(255, 0, 0), 5)),
                                  item(7, 0, 5, 0, picture(qRgb(0, 255, 0), 9))});
    // Both items hold for 0 and use effect 0, which takes 0 ms at any speed, so the cycle is 0 ms
    // long.
    QCOMPARE(timeless.cycleMs(), 0);
    QCOMPARE(timeless.at(99999).index, 0);
    QCOMPARE(timeless.frameAt(99999), picture(qRgb(255, 0, 0), 5));

    // A small picture sits at the top left of the dark board.
    QImage small(16, 8, QImage::Format_RGB32);
    small.fill(qRgb(0, 255, 0));
    const QImage board = BoardPlayback::onBoard(small);
    // The board is padded around a smaller picture: (15, 7) is its last pixel, while (16, 7) and
    // (15, 8) lie past it and stay black.
    QCOMPARE(board.size(), QSize(256, 48));
    QCOMPARE(board.pixel(15, 7), qRgb(0, 255, 0));
    QCOMPARE(board.pixel(16, 7), qRgb(0, 0, 0));
    QCOMPARE(board.pixel(15, 8), qRgb(0, 0, 0));
}

void TestBoardPlayback::headerGivesTheItem()
{
    const QImage image = picture(qRgb(255, 0, 0), 128);
    // Image item 1: effect 2, speed 5, hold 3.0 s.
    auto decoded = BoardPicture::decode(payload(1, image, imageHeader(2, 5, 30)));
    QVERIFY(decoded);
    PlaybackItem it = PlaybackItem::fromPicture(*decoded);
    QCOMPARE(it.item, 1);
    QCOMPARE(it.effect, 2);
    QCOMPARE(it.speed, 5);
    QCOMPARE(it.holdTenths, 30);
    QCOMPARE(it.screen, 0);
    QCOMPARE(it.picture, image);
    // Data screen 4 as item 3: byte 9 is 128 and byte 10 the screen.
    decoded = BoardPicture::decode(payload(3, image, QByteArray::fromHex("0205800414001e")));
    QVERIFY(decoded);
    it = PlaybackItem::fromPicture(*decoded);
    QCOMPARE(it.screen, 4);
    QCOMPARE(it.holdTenths, 20);
}

void TestBoardPlayback::brightnessLevels_data()
{
    QTest::addColumn<QList<BrightnessSlot>>("timetable");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("level");
    // The rows read each slot as in use, hour, minute and level; default-constructed slots are
    // unused and skipped.
    const QList<BrightnessSlot> day = {{true, 6, 0, 5}, {}, {true, 19, 30, 10}, {}, {}};
    QTest::newRow("no B yet: full") << QList<BrightnessSlot>{} << QTime(3, 0) << 10;
    QTest::newRow("all slots unused") << QList<BrightnessSlot>(5) << QTime(3, 0) << 10;
    QTest::newRow("always off") << QList<BrightnessSlot>{{true, 0, 0, 0}, {}, {}, {}, {}}
                                << QTime(12, 0) << 0;
    QTest::newRow("always on at 8")
        << QList<BrightnessSlot>{{true, 0, 0, 8}, {}, {}, {}, {}} << QTime(23, 59) << 8;
    QTest::newRow("slot begins on its minute") << day << QTime(6, 0) << 5;
    QTest::newRow("between slots") << day << QTime(19, 29, 59) << 5;
    QTest::newRow("evening") << day << QTime(19, 30) << 10;
    // Before 06:00 the 19:30 slot from the evening before still applies, so levels wrap around
    // midnight.
    QTest::newRow("before the first: yesterday's last") << day << QTime(5, 59) << 10;
    QTest::newRow("slots out of order")
        << QList<BrightnessSlot>{{true, 20, 0, 2}, {true, 7, 0, 9}} << QTime(21, 0) << 2;
    // With no slot in use the level is full (10), and a level above 10 is clamped to 10.
    QTest::newRow("level above 10") << QList<BrightnessSlot>{{true, 0, 0, 99}} << QTime(1, 0) << 10;
}

void TestBoardPlayback::brightnessLevels()
{
    QFETCH(QList<BrightnessSlot>, timetable);
    QFETCH(QTime, time);
    QTEST(BoardBrightness::levelAt(timetable, time), "level");
}

void TestBoardPlayback::dimming()
{
    QImage frame(2, 1, QImage::Format_RGB32);
    frame.setPixel(0, 0, qRgb(255, 255, 0));
    frame.setPixel(1, 0, qRgb(255, 0, 0));
    // Each channel is scaled by level / 10 and truncated, e.g. 255 × 5 / 10 = 127; level 10 leaves
    // the frame as it is and level 0 turns it black.
    QCOMPARE(BoardBrightness::dim(frame, 10), frame);
    QCOMPARE(BoardBrightness::dim(frame, 5).pixel(0, 0), qRgb(127, 127, 0));
    QCOMPARE(BoardBrightness::dim(frame, 0).pixel(1, 0), qRgb(0, 0, 0));
}

void TestBoardPlayback::showFollowsTheStoredSchedule()
{
    VirtualBoard board;
    BoardShow show(&board);
    qint64 now = 1000;
    show.setClock([&now] { return now; });
    const QList<PlaybackItem> items = threeItems();
    // Each item is stored with its own "A" command, but nothing is shown (item 0) until the "S"
    // command stores the schedule.
    for (const auto& it : items)
        board.feed(BoardFrames::command(
            'A', payload(it.item, it.picture, imageHeader(it.effect, it.speed, it.holdTenths))));
    QCOMPARE(show.shownItem(), 0); // nothing stored yet
    board.feed(BoardFrames::command('S', "3"));

    // Two cycles at 100 ms steps: every change of item, with its time since the store.
    QSignalSpy shown(&show, &BoardShow::itemShown);
    QList<QPair<qint64, int>> changes;
    // Stepping from 1000 to 11000 covers two 5000 ms cycles, and takeFirst empties the spy so that
    // each change is tied to the tick that caused it.
    for (now = 1000; now <= 11000; now += 100) {
        show.tick();
        if (!shown.isEmpty())
            changes.append({now - 1000, shown.takeFirst().at(0).toInt()});
    }
    // The changes land on the item start times from threeItems; item 1 shows up only when the
    // cycle returns at 5000 and 10000, since the spy is made after the store and the first tick
    // reports no change.
    const QList<QPair<qint64, int>> expected = {{1500, 2}, {3500, 4}, {5000, 1},
                                                {6500, 2}, {8500, 4}, {10000, 1}};
    QCOMPARE(changes, expected);
    // 5250 ms after the store is half way through the second cycle's first effect, which comes
    // from item 4's picture.
    now = 1000 + 5000 + 250;
    QCOMPARE(show.frame(), BoardEffects::render(1, items[2].picture, items[0].picture, 0.5));

    // Clearing the schedule empties the board.
    board.feed(BoardFrames::command('L', "3"));
    QCOMPARE(show.shownItem(), 0);
    QCOMPARE(show.frame(), BoardPlayback::onBoard({}));
}

void TestBoardPlayback::monitorFollowsTheShow()
{
    VirtualBoard board;
    BoardShow show(&board);
    qint64 now = 0;
    QDateTime boardNow(QDate(2026, 12, 12), QTime(12, 0));
    show.setClock([&now] { return now; });
    show.setBoardClock([&boardNow] { return boardNow; });
    // While an item is held, a monitor message is sent again once 2000 ms have passed since the
    // last one.
    show.setMonitorRepeatMs(2000);
    board.feed(
        BoardFrames::command('A', payload(1, picture(qRgb(255, 0, 0), 0), imageHeader(0, 5, 10))));
    board.feed(
        BoardFrames::command('A', payload(2, picture(qRgb(0, 255, 0), 0), imageHeader(0, 5, 30))));
    // Dark from 18:00 (level 0), level 3 from 06:00.
    board.feed(BoardFrames::command('B', QByteArray("180000060003") + QByteArray(18, ' ')));
    QSignalSpy sent(&board, &VirtualBoard::send);
    board.feed(BoardFrames::command('S', "3"));
    // Item 1 holds from 0 to 1000 and item 2 from 1000 on: messages go out at the store, at the
    // change to item 2, and again at 3000, which is 2 s after that change. At 12:00 on the board's
    // clock level 3 applies.
    for (now = 100; now < 4000; now += 100)
        show.tick();
    // On each change, and again 2 s after the last message while item 2 is held.
    QList<QPair<int, QByteArray>> expected = {{1, "03"}, {2, "03"}, {2, "03"}};
    QCOMPARE(monitors(sent), expected);
    // litFrame is the frame dimmed to level 3: 255 × 3 / 10 gives 76 in red.
    QCOMPARE(show.litFrame().pixel(0, 0), qRgb(255 * 3 / 10, 0, 0));

    // The board's clock passes 18:00: the board goes dark at once, and says so.
    sent.clear();
    // The millisecond clock stays at 3900, so the timeline does not move; only the board's clock
    // crosses 18:00, and the level-0 message goes out without waiting for the repeat interval.
    now = 3900;
    boardNow = QDateTime(QDate(2026, 12, 12), QTime(18, 0));
    show.tick();
    expected = {{2, "00"}};
    QCOMPARE(monitors(sent), expected);
    QCOMPARE(show.litFrame(), BoardPlayback::onBoard({}));
    QCOMPARE(show.level(), 0);

    // Without monitor messages the board stays silent.
    show.setMonitorEnabled(false);
    sent.clear();
    now += 1000;
    show.tick();
    // monitors() counts only 'm' frames, so other frames the board may send do not affect this
    // check.
    QVERIFY(monitors(sent).isEmpty());
}

QTEST_GUILESS_MAIN(TestBoardPlayback)
#include "tst_boardplayback.moc"
