#include "boardeffects.h"
#include "schedule/effecttable.h"

#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

constexpr int Side = 32;

// The picture going off: red, an upside-down L, so moves and mirrors show.
QImage oldPicture()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            image.setPixel(x, y, x < 12 || y < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
    return image;
}

// The picture coming on: a green band on the right, a yellow block at the bottom left and a
// green diagonal.
QImage newPicture()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            QRgb pixel = qRgb(0, 0, 0);
            if (x >= 20 || x == y)
                pixel = qRgb(0, 255, 0);
            if (x < 8 && y >= 24)
                pixel = qRgb(255, 255, 0);
            image.setPixel(x, y, pixel);
        }
    return image;
}

QImage black()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Frames at progress 0, 0.5 and 1 side by side.
QImage strip(int code)
{
    QImage image(3 * Side, Side, QImage::Format_RGB32);
    QPainter painter(&image);
    const double steps[] = {0.0, 0.5, 1.0};
    for (int i = 0; i < 3; ++i)
        painter.drawImage(i * Side, 0,
                          BoardEffects::render(code, oldPicture(), newPicture(), steps[i]));
    return image;
}

QString goldenPath(int code)
{
    return QStringLiteral(SORVAK_TEST_DATA "/effects/effect-%1.png").arg(code, 2, 10, QChar('0'));
}

} // namespace

class TestBoardEffects : public QObject
{
    Q_OBJECT
private slots:
    void framesMatchGolden_data();
    void framesMatchGolden();
    void startsFromOldOrBlackAndEndsOnNew_data();
    void startsFromOldOrBlackAndEndsOnNew();
    void blinkingEffectsGoDark();
    void namesAndTimes();
};

void TestBoardEffects::framesMatchGolden_data()
{
    QTest::addColumn<int>("code");
    for (int code = 0; code < BoardEffects::Count; ++code)
        QTest::addRow("%d %s", code, qPrintable(EffectTable::name(code))) << code;
}

// Set SORVAK_UPDATE_GOLDEN=1 to write the golden strips again (then look at every one of them).
void TestBoardEffects::framesMatchGolden()
{
    QFETCH(int, code);
    const QImage actual = strip(code);
    if (qEnvironmentVariableIsSet("SORVAK_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(SORVAK_TEST_DATA "/effects"));
        QVERIFY(actual.save(goldenPath(code)));
    }
    const QImage golden(goldenPath(code));
    QVERIFY2(!golden.isNull(), qPrintable(goldenPath(code)));
    QCOMPARE(actual, golden.convertToFormat(QImage::Format_RGB32));
}

void TestBoardEffects::startsFromOldOrBlackAndEndsOnNew_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QSize>("oldSize");
    for (int code = 0; code < BoardEffects::Count; ++code) {
        QTest::addRow("%d same size", code) << code << QSize(Side, Side);
        QTest::addRow("%d old larger", code) << code << QSize(Side + 9, Side + 5);
        QTest::addRow("%d old smaller", code) << code << QSize(5, 3);
    }
}

void TestBoardEffects::startsFromOldOrBlackAndEndsOnNew()
{
    QFETCH(int, code);
    QFETCH(QSize, oldSize);
    QImage from(oldSize, QImage::Format_RGB32);
    from.fill(qRgb(255, 0, 0));
    QImage onBoard = black();
    QPainter(&onBoard).drawImage(0, 0, from);

    const QImage first = BoardEffects::render(code, from, newPicture(), 0.0);
    QCOMPARE(first.size(), QSize(Side, Side));
    QVERIFY(first == onBoard || first == black());
    QCOMPARE(BoardEffects::render(code, from, newPicture(), 1.0), newPicture());
    // Progress outside 0..1 is held to its ends.
    QCOMPARE(BoardEffects::render(code, from, newPicture(), 7.0), newPicture());
    QCOMPARE(BoardEffects::render(code, from, newPicture(), -1.0), first);
}

void TestBoardEffects::blinkingEffectsGoDark()
{
    // One step into the blinking scrolls (1/8) and into the first lit step of the blink (1/7).
    for (const int code : {5, 6})
        QCOMPARE(BoardEffects::render(code, oldPicture(), newPicture(), 0.13), black());
    QCOMPARE(BoardEffects::render(7, oldPicture(), newPicture(), 0.15), newPicture());
    QCOMPARE(BoardEffects::render(7, oldPicture(), newPicture(), 0.3), black());
}

void TestBoardEffects::namesAndTimes()
{
    QCOMPARE(BoardEffects::code(QStringLiteral("정지")), 0);
    QCOMPARE(BoardEffects::code(QStringLiteral("오른쪽으로표출")), 15);
    QCOMPARE(BoardEffects::code(QStringLiteral("없는효과")), -1);
    for (int code = 0; code < BoardEffects::Count; ++code)
        QVERIFY(BoardEffects::frame(BoardEffects::code(EffectTable::name(code))) ==
                BoardEffects::frame(code));
    // An unknown code draws like "정지": it cuts to the new picture.
    QCOMPARE(BoardEffects::render(99, oldPicture(), newPicture(), 0.5), newPicture());

    QCOMPARE(BoardEffects::durationMs(0, 9), 0);
    QCOMPARE(BoardEffects::durationMs(1, 1), 250);
    QCOMPARE(BoardEffects::durationMs(13, 5), 1250);
    QCOMPARE(BoardEffects::durationMs(14, 9), 2250);
    QCOMPARE(BoardEffects::durationMs(2, 0), 250);   // held to speed 1
    QCOMPARE(BoardEffects::durationMs(2, 40), 2250); // held to speed 9
    QCOMPARE(BoardEffects::durationMs(16, 5), 0);
}

QTEST_GUILESS_MAIN(TestBoardEffects)
#include "tst_boardeffects.moc"
