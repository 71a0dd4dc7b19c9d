/*
 * Checks the data-screen drawing code, from single glyphs up to a whole 256 × 48 picture. It
 * covers glyph lookup and cutting in DigitFont, the text FieldText makes from live values for each
 * cell number, and where DrawField puts that text. It also renders whole screens with
 * RenderDataScreen and compares one with a stored golden PNG. The fixtures are an 8 × 8 font
 * sheet, a background and that golden PNG, all under SORVAK_TEST_DATA. Shared helpers load the
 * font, make black targets, count lit pixels and give fixed live values, so each test sets up only
 * what it changes.
 */
#include "datascreens/datascreenrenderer.h"

#include <QDir>
#include <QtTest>

namespace {

const QString font8x8 = QStringLiteral(SORVAK_TEST_DATA "/font8x8.bmp");
const QString background = QStringLiteral(SORVAK_TEST_DATA "/background.bmp");
const QString golden = QStringLiteral(SORVAK_TEST_DATA "/golden_datascreen.png");
constexpr int Gap = 7; // one pixel less than the 8-pixel cell: neighbours touch

// Loads the fixture sheet the same way a configured slot is loaded. qFatal ends the whole run
// rather than one test, because every later check needs a usable font.
DigitFont fixtureFont(int gap = Gap)
{
    FontSlot slot{1, 8, gap, QStringLiteral("font8x8.bmp")};
    QString error;
    DigitFont font = DigitFont::load(QStringLiteral(SORVAK_TEST_DATA), slot, &error);
    if (!font.isUsable())
        qFatal("font fixture: %s", qPrintable(error));
    return font;
}

// The 256 × 48 default matches what RenderDataScreen gives a null target, as
// missingBackgroundGivesBlack and goldenPicture check.
QImage black(int w = 256, int h = 48)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Masks off the alpha byte, so a black pixel counts as unlit whether it is opaque or transparent.
int litCount(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
}

// The fieldText rows depend on these values. Year 2017 gives "2017", month 3 gives "3", day 5
// gives "5", target 1000 gives "1000" and 9:05 gives hour " 9" and minute "05". tempDisplayMin of
// -10 makes -10.5 count as below the minimum.
LiveValues sampleValues()
{
    LiveValues v;
    v.startYear = 2017;
    v.startMonth = 3;
    v.startDay = 5;
    v.targetDay = 1000;
    v.tempDisplayMin = -10;
    v.time = QTime(9, 5);
    return v;
}

} // namespace

class TestDataScreenRenderer : public QObject
{
    Q_OBJECT
private slots:
    void glyphTable();
    void fontImageLayout();
    void unusableFonts();
    void fieldText_data();
    void fieldText();
    void fieldPlacement_data();
    void fieldPlacement();
    void fieldsThatLeaveNoMark();
    void fieldsAreClipped();
    void missingBackgroundGivesBlack();
    void goldenPicture();
};

// The sixteen characters map to cells 0 to 15 in table order. Everything else gives -1, including
// uppercase 'A' and 'P', space, '+', ',' and NUL. The explicit length 8 keeps the embedded NUL and
// the 'x' after it.
void TestDataScreenRenderer::glyphTable()
{
    const QByteArray table = "0123456789:.-/ap";
    for (int cell = 0; cell < 16; ++cell)
        QCOMPARE(DigitFont::glyphCell(table[cell]), cell);
    for (char c : QByteArray(" A P+,\0x", 8))
        QCOMPARE(DigitFont::glyphCell(c), -1);
}

void TestDataScreenRenderer::fontImageLayout()
{
    const DigitFont font = fixtureFont();
    // "1": cell 1 covers columns 8 to 15; its stem is at column 3 of the cell, rows 0 to 6.
    const QImage one = font.cutGlyph(1, ColorCodes::Green);
    QCOMPARE(one.size(), QSize(8, 8));
    for (int y = 0; y < 7; ++y)
        QCOMPARE(one.pixel(3, y), qRgb(0, 255, 0));
    QCOMPARE(qAlpha(one.pixel(0, 0)), 0);
    // Row 7 of "1" is empty: the white rows 8 and 9 below the glyph height are not part of it.
    for (int x = 0; x < 8; ++x)
        QCOMPARE(qAlpha(one.pixel(x, 7)), 0);
    // Cell 8 holds a near-white pixel at (7, 7): not lit.
    QCOMPARE(qAlpha(font.cutGlyph(8, ColorCodes::Red).pixel(7, 7)), 0);
    // Cell 15 ("p") ends at column 127; the white block right of it is not read.
    const QImage p = font.cutGlyph(15, ColorCodes::Yellow);
    QCOMPARE(p.pixel(1, 1), qRgb(255, 255, 0));
    for (int y = 0; y < 8; ++y)
        QCOMPARE(qAlpha(p.pixel(7, y)), 0);
    // Cell numbers outside 0..15 give a null image instead of reading past the sheet.
    QVERIFY(font.cutGlyph(16, ColorCodes::Red).isNull());
    QVERIFY(font.cutGlyph(-1, ColorCodes::Red).isNull());

    // A sheet smaller than its glyph grid: cells beyond it are unlit, the rest as before.
    const DigitFont cut(font.sheet().copy(0, 0, 12, 5), 1, 8, Gap);
    QCOMPARE(litCount(cut.cutGlyph(1, ColorCodes::Red)), 6); // columns 8..11, rows 0..4 of "1"
    // Cell 9 starts at column 72, wholly outside the 12-column sheet, so it is cut but stays
    // unlit.
    QCOMPARE(litCount(cut.cutGlyph(9, ColorCodes::Red)), 0);
}

// A font is unusable when its file is missing (and then error is filled), when the name is empty,
// or when one of the first two slot numbers is 0, -3 or 1 << 28.
void TestDataScreenRenderer::unusableFonts()
{
    QString error;
    QVERIFY(!DigitFont::load(QStringLiteral(SORVAK_TEST_DATA), {1, 8, 7, "missing.bmp"}, &error)
                 .isUsable());
    QVERIFY(!error.isEmpty());
    QVERIFY(!DigitFont::load(QStringLiteral(SORVAK_TEST_DATA), {1, 8, 7, ""}).isUsable());
    QVERIFY(
        !DigitFont::load(QStringLiteral(SORVAK_TEST_DATA), {0, 8, 7, "font8x8.bmp"}).isUsable());
    QVERIFY(
        !DigitFont::load(QStringLiteral(SORVAK_TEST_DATA), {1, -3, 7, "font8x8.bmp"}).isUsable());
    QVERIFY(!DigitFont::load(QStringLiteral(SORVAK_TEST_DATA), {1 << 28, 8, 7, "font8x8.bmp"})
                 .isUsable());
    // Only the file-name part of the stored name is used.
    QVERIFY(DigitFont::load(QStringLiteral(SORVAK_TEST_DATA), {1, 8, 7, "C:\\x\\font8x8.bmp"})
                .isUsable());
}

// Each row gives a field's cell number, its decimal count and the live values, and the text
// expected back. An empty array means the field shows nothing. Cells 1 and 21 both give the year.
// Cells 41, 61 and 81 give the temperature, and 42, 62 and 82 the humidity. Cells 0 and 37 give no
// text.
void TestDataScreenRenderer::fieldText_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("dotLen");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("temp");
    QTest::addColumn<double>("hum");
    QTest::addColumn<qint64>("achieved");
    QTest::addColumn<QByteArray>("text");
    // NotRead marks a sensor value that has not been read, and such a value shows a fixed
    // placeholder.
    const double nr = LiveValues::NotRead;
    const QTime t9(9, 5);
    QTest::newRow("year") << 1 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("2017");
    QTest::newRow("year 3") << 21 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("2017");
    QTest::newRow("month") << 12 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("3");
    QTest::newRow("day") << 3 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("5");
    QTest::newRow("target") << 24 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("1000");
    // An achieved count of -9999 gives the same placeholder "1234" as an unread value.
    QTest::newRow("days unread") << 5 << 0 << t9 << nr << nr << qint64(-9999) << QByteArray("1234");
    QTest::newRow("days") << 15 << 0 << t9 << nr << nr << qint64(365) << QByteArray("365");
    QTest::newRow("rate unread") << 6 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("12");
    QTest::newRow("spare") << 8 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("999");
    // The hour is padded with a space to two characters, while the minute is padded with a zero.
    QTest::newRow("hour 9") << 35 << 0 << t9 << nr << nr << qint64(-1) << QByteArray(" 9");
    QTest::newRow("minute") << 36 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("05");
    // The 12-hour cell 38 turns 21:00 into " 9" and keeps noon as "12". Just after midnight it
    // gives " 0", not "12".
    QTest::newRow("12h 21") << 38 << 0 << QTime(21, 0) << nr << nr << qint64(-1)
                            << QByteArray(" 9");
    QTest::newRow("12h noon") << 38 << 0 << QTime(12, 0) << nr << nr << qint64(-1)
                              << QByteArray("12");
    QTest::newRow("12h midnight") << 38 << 0 << QTime(0, 1) << nr << nr << qint64(-1)
                                  << QByteArray(" 0");
    QTest::newRow("gps") << 39 << 0 << t9 << nr << nr << qint64(-1) << QByteArray(":");
    QTest::newRow("morning") << 40 << 0 << QTime(11, 59) << nr << nr << qint64(-1)
                             << QByteArray("a");
    QTest::newRow("afternoon") << 40 << 0 << QTime(12, 0) << nr << nr << qint64(-1)
                               << QByteArray("p");
    // With one decimal a read temperature is padded to five characters: 23.5 gives " 23.5" and
    // -5.0 gives " -5.0".
    QTest::newRow("temp unread") << 41 << 1 << t9 << nr << nr << qint64(-1) << QByteArray("12.3");
    QTest::newRow("temp below min")
        << 61 << 0 << t9 << -10.5 << nr << qint64(-1) << QByteArray("12.3");
    QTest::newRow("temp 1 dec") << 41 << 1 << t9 << 23.5 << nr << qint64(-1) << QByteArray(" 23.5");
    // Whole-number cells drop the fraction rather than rounding: 23.9 gives "23" and -5.7 gives
    // "-5".
    QTest::newRow("temp int") << 81 << 0 << t9 << 23.9 << nr << qint64(-1) << QByteArray("23");
    QTest::newRow("temp minus") << 41 << 1 << t9 << -5.0 << nr << qint64(-1) << QByteArray(" -5.0");
    QTest::newRow("temp minus int")
        << 41 << 0 << t9 << -5.7 << nr << qint64(-1) << QByteArray("-5");
    // A read value with two decimals, a value of 1e20 and NaN all give no text. Only unread
    // placeholders accept any decimal count.
    QTest::newRow("temp dot 2") << 41 << 2 << t9 << 23.5 << nr << qint64(-1) << QByteArray();
    QTest::newRow("temp huge") << 41 << 0 << t9 << 1e20 << nr << qint64(-1) << QByteArray();
    QTest::newRow("temp nan") << 41 << 1 << t9 << qQNaN() << nr << qint64(-1) << QByteArray();
    QTest::newRow("hum unread") << 42 << 0 << t9 << nr << nr << qint64(-1) << QByteArray("55");
    // The placeholders of values not read yet stand for any number of decimals.
    QTest::newRow("temp unread dot 2")
        << 41 << 2 << t9 << nr << nr << qint64(-1) << QByteArray("12.3");
    QTest::newRow("temp below min dot -1")
        << 81 << -1 << t9 << -10.5 << nr << qint64(-1) << QByteArray("12.3");
    QTest::newRow("hum unread dot 3")
        << 62 << 3 << t9 << nr << nr << qint64(-1) << QByteArray("55");
    QTest::newRow("hum read dot 2") << 42 << 2 << t9 << nr << 55.7 << qint64(-1) << QByteArray();
    QTest::newRow("hum") << 62 << 1 << t9 << nr << 55.7 << qint64(-1) << QByteArray(" 55.7");
    QTest::newRow("hum int") << 82 << 0 << t9 << nr << 55.7 << qint64(-1) << QByteArray("55");
    QTest::newRow("none") << 0 << 0 << t9 << nr << nr << qint64(-1) << QByteArray();
    QTest::newRow("unnamed") << 37 << 0 << t9 << nr << nr << qint64(-1) << QByteArray();
}

// Starts from sampleValues and overrides only the row's time, sensor readings and achieved days,
// so the date fields keep their sample values.
void TestDataScreenRenderer::fieldText()
{
    QFETCH(int, cell);
    QFETCH(int, dotLen);
    QFETCH(QTime, time);
    QFETCH(double, temp);
    QFETCH(double, hum);
    QFETCH(qint64, achieved);
    QFETCH(QByteArray, text);
    LiveValues v = sampleValues();
    v.time = time;
    v.curTemp = temp;
    v.curHum = hum;
    v.achievedDays = achieved;
    QCOMPARE(FieldText(cell, dotLen, v), text);
}

// As the rows show, "1234" in 5 cells lands right-aligned, and surplus leading characters are
// dropped ("2017" in 2 gives "17"). A space leaves its cell empty. The 'x' in "1x2" has no glyph,
// and the '2' after it takes its cell. A length of zero or less draws nothing.
void TestDataScreenRenderer::fieldPlacement_data()
{
    // expected: character k of the text lands in cell k of the field ('_' an empty cell).
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("totalLen");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("right-aligned") << QByteArray("1234") << 5 << QByteArray("_1234");
    QTest::newRow("last two of year") << QByteArray("2017") << 2 << QByteArray("17");
    QTest::newRow("hour 9 in 2") << QByteArray(" 9") << 2 << QByteArray("_9");
    QTest::newRow("hour 9 in 3") << QByteArray(" 9") << 3 << QByteArray("_9");
    QTest::newRow("23.5 in 4") << QByteArray(" 23.5") << 4 << QByteArray("23.5");
    QTest::newRow("-5.0 in 5") << QByteArray(" -5.0") << 5 << QByteArray("_-5.0");
    QTest::newRow("letters skipped") << QByteArray("1x2") << 3 << QByteArray("12");
    QTest::newRow("length 0") << QByteArray("12") << 0 << QByteArray();
    QTest::newRow("negative length") << QByteArray("12") << -4 << QByteArray();
    QTest::newRow("clock mark") << QByteArray("p") << 1 << QByteArray("p");
}

void TestDataScreenRenderer::fieldPlacement()
{
    QFETCH(QByteArray, text);
    QFETCH(int, totalLen);
    QFETCH(QByteArray, expected);
    // FontType is one-based, so the field's font 2 selects fonts[1], the fixture. fonts[0] is an
    // empty font that must go unused.
    const DigitFonts fonts{DigitFont(), fixtureFont()};
    // Field coordinates are one-based: x 21 and y 11 put the first cell at pixel (20, 10), and
    // each later cell Gap pixels further right.
    const DisplayField field{true, 21, 11, 2, ColorCodes::Yellow, 0, totalLen, 0};
    QImage drawn = black();
    DrawField(drawn, field, text, fonts);

    QImage want = black();
    for (int k = 0; k < expected.size(); ++k)
        if (expected[k] != '_')
            fonts[1].drawGlyph(want, DigitFont::glyphCell(expected[k]), qRgb(255, 255, 0),
                               20 + k * Gap, 10);
    QCOMPARE(drawn, want);
    // Keeps a blank result from matching a blank expectation on rows that should draw something.
    QCOMPARE(litCount(drawn) > 0, !expected.isEmpty());
}

// Each field in the list must leave the screen pure black. The last block renders a usable field,
// which proves these fonts and values can light pixels at all.
void TestDataScreenRenderer::fieldsThatLeaveNoMark()
{
    DigitFonts fonts{fixtureFont()};
    // A font image without white pixels.
    QImage dark = fonts[0].sheet();
    // Only exact white is a glyph pixel, so a sheet filled with 254-grey lights nothing.
    dark.fill(qRgb(254, 254, 254));
    fonts[1] = DigitFont(dark, 1, 8, Gap);
    const DisplayField used{true, 10, 10, 1, ColorCodes::Red, 5, 5, 0};
    const QList<DisplayField> none = {
        {false, 10, 10, 1, ColorCodes::Red, 5, 5, 0}, // not used
        {true, 10, 10, 1, 0, 5, 5, 0},                // colour black
        {true, 10, 10, 1, 4, 5, 5, 0},                // blue: black here
        {true, 10, 10, 1, ColorCodes::Red, 0, 5, 0},  // no cell
        {true, 10, 10, 2, ColorCodes::Red, 5, 5, 0},  // font without white
        {true, 10, 10, 3, ColorCodes::Red, 5, 5, 0},  // slot without image
        {true, 10, 10, 6, ColorCodes::Red, 5, 5, 0},  // no such slot
        {true, 10, 10, 0, ColorCodes::Red, 5, 5, 0},
    };
    for (const DisplayField& field : none) {
        DisplayFields fields{};
        fields[0] = field;
        QImage target;
        // A null background and a null target give a 256 × 48 black base before any field is
        // drawn.
        RenderDataScreen(target, QImage(), fields, sampleValues(), fonts);
        QCOMPARE(target, black());
    }
    DisplayFields fields{};
    fields[0] = used;
    QImage target;
    RenderDataScreen(target, QImage(), fields, sampleValues(), fonts);
    QVERIFY(litCount(target) > 0);
}

// Positions off every edge and near the int limits, with a field length of 1000000, must draw
// without changing the target's 256 × 48 size.
void TestDataScreenRenderer::fieldsAreClipped()
{
    const DigitFonts fonts{fixtureFont()};
    for (const QPoint at : {QPoint(-3, -3), QPoint(254, 46), QPoint(300, 20), QPoint(1, 100),
                            QPoint(INT_MIN + 1, 5), QPoint(INT_MAX, INT_MAX)}) {
        QImage target = black();
        DrawField(target, {true, at.x(), at.y(), 1, ColorCodes::Red, 0, 1000000, 0}, "88888",
                  fonts);
        DrawField(target, {true, at.x(), at.y(), 1, ColorCodes::Red, 0, 5, 0}, "88888", fonts);
        QCOMPARE(target.size(), QSize(256, 48));
    }
    // A field reaching over the right edge keeps what lies inside.
    QImage target = black();
    // x 250 becomes pixel column 249, so the glyph's columns 7 and up fall past column 255 and are
    // cut.
    DrawField(target, {true, 250, 1, 1, ColorCodes::Green, 0, 1, 0}, "8", fonts);
    QCOMPARE(target.pixel(251, 0), qRgb(0, 255, 0)); // column 2 of "8" at x = 249 + 2
    QCOMPARE(target.pixel(254, 1), qRgb(0, 255, 0)); // column 5, next to the edge
}

// A background path that fails to load turns an existing 100 × 20 white target black at its own
// size. A null target becomes the default 256 × 48 black picture.
void TestDataScreenRenderer::missingBackgroundGivesBlack()
{
    DisplayFields fields{};
    QImage target(100, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    RenderDataScreen(target, QStringLiteral("/nonexistent/데이타_1.bmp"), fields, sampleValues(),
                     {});
    QCOMPARE(target, black(100, 20));
    QImage fresh;
    RenderDataScreen(fresh, QStringLiteral("/nonexistent/데이타_1.bmp"), fields, sampleValues(),
                     {});
    QCOMPARE(fresh, black());
}

// Uses two font slots, the second with a gap of 9, and four used fields over the fixture
// background. The unused sixth field must not appear.
void TestDataScreenRenderer::goldenPicture()
{
    const DigitFonts fonts{fixtureFont(), fixtureFont(9)};
    DisplayFields fields{};
    fields[0] = {true, 11, 6, 1, ColorCodes::Red, 5, 5, 0};       // days achieved, right-aligned
    fields[1] = {true, 101, 6, 2, ColorCodes::Green, 35, 2, 0};   // hour
    fields[2] = {true, 119, 6, 2, ColorCodes::Green, 39, 1, 0};   // ":"
    fields[3] = {true, 128, 6, 2, ColorCodes::Green, 36, 2, 0};   // minute
    fields[4] = {true, 181, 31, 1, ColorCodes::Yellow, 41, 5, 1}; // temperature, one decimal
    fields[5] = {false, 11, 31, 1, ColorCodes::Red, 1, 4, 0};     // not used
    LiveValues values = sampleValues();
    values.achievedDays = 365;
    values.time = QTime(14, 7);
    values.curTemp = 23.5f;
    QImage target;
    RenderDataScreen(target, background, fields, values, fonts);
    QCOMPARE(target.size(), QSize(256, 48));
    QCOMPARE(target.pixel(0, 0), qRgb(255, 0, 0)); // the background is under the fields

    // With SORVAK_UPDATE_GOLDEN set, the render is written as the new golden picture before the
    // comparison, so that run compares the picture with itself.
    if (qEnvironmentVariableIsSet("SORVAK_UPDATE_GOLDEN"))
        QVERIFY(target.save(golden));
    const QImage expected(golden);
    QVERIFY2(!expected.isNull(), "golden picture missing");
    // The PNG may load in another format, so it is converted to RGB32 before the pixel-exact
    // comparison.
    QCOMPARE(target, expected.convertToFormat(QImage::Format_RGB32));
}

QTEST_GUILESS_MAIN(TestDataScreenRenderer)
#include "tst_datascreenrenderer.moc"
