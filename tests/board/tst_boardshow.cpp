#include "boardframes.h"
#include "boardpayloads.h"
#include "boardshow.h"
#include "virtualboard.h"

#include <QTest>

namespace {

constexpr QRgb Black = 0xFF000000u;

// A digit font of 16 cells, 8 × 8 pixels each: cell g lights column g % 8, and for g of 8 and
// more also row 0. Lit pixels are white, so the board holds them yellow.
QImage fontSheet()
{
    QImage sheet(16 * 8, 8, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    for (int g = 0; g < 16; ++g) {
        for (int y = 0; y < 8; ++y)
            sheet.setPixel(8 * g + g % 8, y, qRgb(255, 255, 255));
        if (g >= 8)
            for (int x = 0; x < 8; ++x)
                sheet.setPixel(8 * g + x, 0, qRgb(255, 255, 255));
    }
    return sheet;
}

// Glyph cell g drawn as fontSheet() draws it, top-left at (x, y), in rgb.
void glyph(QImage& target, int g, int x, int y, QRgb rgb)
{
    for (int row = 0; row < 8; ++row)
        target.setPixel(x + g % 8, y + row, rgb);
    if (g >= 8)
        for (int col = 0; col < 8; ++col)
            target.setPixel(x + col, y, rgb);
}

QByteArray single(float value)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// One "d" record: X, Y high byte first, font, colour, cell, total length, digits after the point.
QByteArray field(int x, int y, int font, int color, int cell, int total, int dot)
{
    const char bytes[] = {char(x >> 8), char(x),    char(y >> 8), char(y),   char(font),
                          char(color),  char(cell), char(total),  char(dot), ' '};
    return QByteArray(bytes, sizeof bytes);
}

} // namespace

class TestBoardShowDataScreen : public QObject
{
    Q_OBJECT
private slots:
    void drawsLiveFieldsFromTheBoardsMemory();
};

void TestBoardShowDataScreen::drawsLiveFieldsFromTheBoardsMemory()
{
    VirtualBoard board;
    BoardShow show(&board);
    QDateTime now(QDate(2026, 12, 12), QTime(14, 7, 30));
    show.setBoardClock([&now] { return now; });
    qint64 ms = 0;
    show.setClock([&ms] { return ms; });
    // Font slot 1: glyph width 1 byte, gap 9 pixels (header bytes 8 and 11).
    board.feed(
        BoardFrames::command('A', payload(50, fontSheet(), QByteArray::fromHex("00010000090005"))));
    // Counter 1 started on 2026-12-01 with a target of 100 days; sensor 1 reads 23.5 °C.
    board.feed(BoardFrames::command('w', QByteArray("\x01\x04") + single(2026) + single(12) +
                                             single(1) + single(100)));
    board.setTemperature(1, 23.5f);
    // Screen 4: the minute in green at (10, 5), the days of counter 1 in red at (100, 20), the
    // temperature in yellow at (200, 30), one digit after the point.
    board.feed(BoardFrames::command('d', QByteArray("\x04\x03") + field(10, 5, 1, 2, 36, 2, 0) +
                                             field(100, 20, 1, 1, 5, 3, 0) +
                                             field(200, 30, 1, 3, 41, 4, 1) + QByteArray(14, ' ')));
    QImage background(256, 48, QImage::Format_RGB32);
    background.fill(Qt::black);
    background.setPixel(0, 0, qRgb(255, 0, 0));
    // Item 3 shows data screen 4 (header byte 9 is 128, byte 10 the screen), held 2.0 s.
    board.feed(
        BoardFrames::command('A', payload(3, background, QByteArray::fromHex("0005800414001e"))));
    board.feed(BoardFrames::command('S', "3"));
    QCOMPARE(board.badBccCount(), 0);
    QVERIFY(board.log().filter("refused").isEmpty());

    QImage expected = background;
    glyph(expected, 0, 9, 4, qRgb(0, 255, 0)); // "07"
    glyph(expected, 7, 18, 4, qRgb(0, 255, 0));
    glyph(expected, 1, 99 + 9, 19, qRgb(255, 0, 0)); // " 11": 11 days, right-aligned in 3
    glyph(expected, 1, 99 + 18, 19, qRgb(255, 0, 0));
    glyph(expected, 2, 199, 29, qRgb(255, 255, 0)); // "23.5" in 4
    glyph(expected, 3, 199 + 9, 29, qRgb(255, 255, 0));
    glyph(expected, 11, 199 + 18, 29, qRgb(255, 255, 0));
    glyph(expected, 5, 199 + 27, 29, qRgb(255, 255, 0));
    ms = 500;
    QCOMPARE(show.frame(), expected);

    // While the item is held, the minute follows the board's clock ...
    now = now.addSecs(60);
    ms = 1500;
    QImage later = show.frame();
    QCOMPARE(later.pixel(18 + 7, 5), Black);
    QCOMPARE(later.pixel(18 + 0, 5), qRgb(0, 255, 0)); // "08": glyph 8 lights column 0
    // ... and past midnight the counter counts one day more.
    now = now.addDays(1);
    later = show.frame();
    QCOMPARE(later.pixel(99 + 18 + 1, 20), Black);
    QCOMPARE(later.pixel(99 + 18 + 2, 20), qRgb(255, 0, 0)); // "12"
}

QTEST_GUILESS_MAIN(TestBoardShowDataScreen)
#include "tst_boardshow.moc"
