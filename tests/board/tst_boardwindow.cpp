/*
 * Checks the LED view of a board: BoardLedPainter's dot drawing against a golden PNG, its colour
 * and zoom helpers, and a BoardWindow showing what a BoardShow plays from a VirtualBoard. The show
 * runs on a clock the test sets by hand, so each tick() shows a fixed moment. The window's shown
 * frame, status line and drawn view are checked after board commands, after a brightness change
 * and after resizing.
 */
#include "boardframes.h"
#include "boardledpainter.h"
#include "boardpayloads.h"
#include "boardshow.h"
#include "boardwindow.h"
#include "virtualboard.h"

#include <QTest>

namespace {

// Board-sized 256 × 48 picture with the left 128 columns red and the right half black, so one
// pixel on each side tells lit from unlit.
QImage redLeftHalf()
{
    QImage image(256, 48, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

} // namespace

class TestBoardWindow : public QObject
{
    Q_OBJECT
private slots:
    void dotsMatchGolden();
    void windowShowsTheBoardAndItsState();
};

// Set SORVAK_UPDATE_GOLDEN=1 to write the golden picture again (then look at it).
void TestBoardWindow::dotsMatchGolden()
{
    // Unlit, red, green, yellow, and red and yellow at half brightness.
    QImage frame(6, 2, QImage::Format_RGB32);
    const QRgb colors[] = {qRgb(0, 0, 0),     qRgb(255, 0, 0), qRgb(0, 255, 0),
                           qRgb(255, 255, 0), qRgb(127, 0, 0), qRgb(127, 127, 0)};
    // The second row holds the colours in reverse order, so each colour is drawn in two places.
    for (int x = 0; x < 6; ++x) {
        frame.setPixel(x, 0, colors[x]);
        frame.setPixel(x, 1, colors[5 - x]);
    }
    // Each dot gets an 8 × 8 pixel cell above the status strip, giving 48 by 16 + StatusHeight.
    const QSize size(6 * 8, 2 * 8 + BoardLedPainter::StatusHeight);
    const QImage actual = BoardLedPainter::render(size, frame, {});
    const QString golden = QStringLiteral(SORVAK_TEST_DATA "/leddots.png");
    if (qEnvironmentVariableIsSet("SORVAK_UPDATE_GOLDEN"))
        QVERIFY(actual.save(golden));
    // The loaded PNG is converted to RGB32 so the comparison cannot fail on pixel format alone.
    QCOMPARE(actual, QImage(golden).convertToFormat(QImage::Format_RGB32));

    QCOMPARE(BoardLedPainter::dotColor(qRgb(0, 0, 0)), BoardLedPainter::Unlit);
    QCOMPARE(BoardLedPainter::dotColor(qRgb(255, 255, 0)), QColor(255, 255, 0));
    // 4 × 256 = 1024 fits in 1100 but 5 × 256 = 1280 does not; a window smaller than the board
    // still gets zoom 1.
    QCOMPARE(BoardLedPainter::zoomFor(QSize(1100, 400), QSize(256, 48)), 4);
    QCOMPARE(BoardLedPainter::zoomFor(QSize(100, 10), QSize(256, 48)), 1);
}

void TestBoardWindow::windowShowsTheBoardAndItsState()
{
    VirtualBoard board;
    BoardShow show(&board);
    qint64 ms = 0;
    // The lambda reads ms by reference, so setting ms before tick() moves the show's time.
    show.setClock([&ms] { return ms; });
    BoardWindow window(&show, 3);
    QCOMPARE(window.size(), QSize(256 * 3, 48 * 3 + BoardLedPainter::StatusHeight));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.shownFrame(), BoardPlayback::onBoard({}));
    QVERIFY(window.statusText().contains(QStringLiteral("item: -")));

    // 왼쪽흐름 at speed 2 (0.5 s), held 1.0 s; bright level 5 all day.
    board.feed(BoardFrames::command('A', payload(1, redLeftHalf(), imageHeader(1, 2, 10))));
    board.feed(BoardFrames::command('B', QByteArray("000005") + QByteArray(24, ' ')));
    board.feed(BoardFrames::command('S', "3"));
    window.setLinkStatus(QStringLiteral("connected 127.0.0.1:1"));
    window.setLastCommand(QStringLiteral("S 3 L=3"));
    ms = 700;
    show.tick();
    // At 700 ms the 0.5 s effect is over, so the left half shows red, dimmed to 127 at brightness
    // 5.
    QCOMPARE(window.shownFrame().pixel(0, 0), qRgb(127, 0, 0));
    QCOMPARE(window.shownFrame().pixel(128, 0), qRgb(0, 0, 0));
    QCOMPARE(window.statusText(),
             QStringLiteral("link: connected 127.0.0.1:1   last: S 3 L=3   item: 1 왼쪽흐름   "
                            "brightness: 5"));
    // The view draws the dots at the window's zoom: a lit dot's middle, an unlit one's.
    QImage view = window.grabView();
    QCOMPARE(view.size(), window.size());
    // At zoom 3, (1, 1) lies inside the first dot and 128 × 3 + 1 inside the first dot of the
    // unlit half.
    QCOMPARE(QColor(view.pixel(1, 1)), BoardLedPainter::dotColor(qRgb(127, 0, 0)));
    QCOMPARE(QColor(view.pixel(128 * 3 + 1, 1)), BoardLedPainter::Unlit);

    // Level 0 is a dark board.
    board.feed(BoardFrames::command('B', QByteArray("000000") + QByteArray(24, ' ')));
    show.tick();
    QCOMPARE(window.shownFrame(), BoardPlayback::onBoard({}));
    QVERIFY(window.statusText().endsWith(QStringLiteral("brightness: 0 dark")));

    // Resizing changes the zoom; "+" steps it.
    window.resize(256 * 5 + 3, 48 * 5 + BoardLedPainter::StatusHeight + 3);
    QCOMPARE(window.grabView().size(), window.size());
    // The 3 extra pixels do not reach zoom 6, so "+" steps to 6 and the window resizes to fit
    // exactly; QTRY waits for that resize.
    QTest::keyClick(&window, Qt::Key_Plus);
    QTRY_COMPARE(window.size(), QSize(256 * 6, 48 * 6 + BoardLedPainter::StatusHeight));
}

QTEST_MAIN(TestBoardWindow)
#include "tst_boardwindow.moc"
