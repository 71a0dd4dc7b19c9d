#include "editor/boardrenderer.h"
#include "editor/koreanfonts.h"
#include "protocol/picturefile.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QColor Black(0, 0, 0), Red(255, 0, 0), Lime(0, 255, 0);

// Two lines of Korean text as the editor starts them: 굴림체, 10 points, bold; the first lime,
// the second red; with emptyLines empty lines between them.
void twoLines(QTextDocument& document, int emptyLines = 0)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QStringLiteral("굴림체")});
    format.setFontPointSize(10);
    format.setFontWeight(QFont::Bold);
    QTextCursor c(&document);
    c.setBlockCharFormat(format);
    format.setForeground(Lime);
    c.insertText(QStringLiteral("안전제일 SAFETY"), format);
    format.setForeground(Red);
    for (int i = 0; i <= emptyLines; ++i)
        c.insertBlock(QTextBlockFormat(), format);
    c.insertText(QStringLiteral("무재해 365일"), format);
}

// Rows as '.' (all black) and 'x' (any other pixel).
QString rowPattern(const QImage& image)
{
    QString out;
    for (int y = 0; y < image.height(); ++y) {
        bool lit = false;
        for (int x = 0; x < image.width() && !lit; ++x)
            lit = (image.pixel(x, y) & 0xFFFFFF) != 0;
        out += lit ? u'x' : u'.';
    }
    return out;
}

// An image whose rows follow a pattern: '.' black, 'x' a white pixel at the row's start.
QImage patternImage(const QString& rows, int width = 4)
{
    QImage image(width, int(rows.size()), QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < rows.size(); ++y)
        if (rows[y] == u'x')
            image.setPixel(y % width, y, qRgb(255, 255, 255));
    return image;
}

QImage golden(const QString& name)
{
    return QImage(QStringLiteral(SORVAK_TEST_DATA "/") + name)
        .convertToFormat(QImage::Format_RGB32);
}

// The first and last lit row of each band of lit rows.
QList<QPair<int, int>> bands(const QString& pattern)
{
    QList<QPair<int, int>> out;
    for (int y = 0; y < pattern.size(); ++y) {
        if (pattern[y] != u'x')
            continue;
        if (!out.isEmpty() && out.last().second == y - 1)
            out.last().second = y;
        else
            out.append({y, y});
    }
    return out;
}

} // namespace

class TstBoardRenderer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { KoreanFonts::installSubstitutions(); }
    void twoLinesMatchGolden();
    void narrowSpacingMovesSecondLineUp();
    void compaction_data();
    void compaction();
    void baseShift();
    void narrowShiftMovesLeft();
    void colouredBackgroundIsNotCompacted();
    void emptyTextNarrow();
    void fits_data();
    void fits();
    void colourModes_data();
    void colourModes();
};

void TstBoardRenderer::twoLinesMatchGolden()
{
    QTextDocument document;
    twoLines(document);
    const QImage board = BoardRenderer::render(document, EditorGeometry::reset(16, 3), Black, '3');
    QCOMPARE(board.size(), QSize(256, 48));
    if (qEnvironmentVariableIsSet("SORVAK_UPDATE_GOLDEN"))
        board.save(QStringLiteral(SORVAK_TEST_DATA "/two_lines.png"));
    QCOMPARE(board, golden(QStringLiteral("two_lines.png")));
    // Text without anti-aliasing: nothing but the background and the two text colours.
    QSet<QRgb> colours;
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            colours.insert(board.pixel(x, y) & 0xFFFFFF);
    QCOMPARE(colours,
             (QSet<QRgb>{Black.rgb() & 0xFFFFFF, Red.rgb() & 0xFFFFFF, Lime.rgb() & 0xFFFFFF}));
}

void TstBoardRenderer::narrowSpacingMovesSecondLineUp()
{
    // The lines of 10-point text stand one row apart already; an empty line between them
    // shows the compaction.
    QTextDocument document;
    twoLines(document, 1);
    EditorGeometry geometry = EditorGeometry::reset(16, 3);
    const QImage base = BoardRenderer::render(document, geometry, Black, '3');
    geometry.lineSpacing = 2;
    const QImage capture = BoardRenderer::capture(document, QSize(256, 72), Black, '3');
    const QImage narrow = BoardRenderer::boardImage(capture, geometry, Black);
    QCOMPARE(narrow.size(), QSize(256, 48));
    if (qEnvironmentVariableIsSet("SORVAK_UPDATE_GOLDEN"))
        narrow.save(QStringLiteral(SORVAK_TEST_DATA "/two_lines_narrow.png"));
    QCOMPARE(narrow, golden(QStringLiteral("two_lines_narrow.png")));

    // The surface is laid out the same in both spacings; only the empty rows shrink.
    const auto baseBands = bands(rowPattern(base)), captureBands = bands(rowPattern(capture));
    const QString pattern = rowPattern(narrow);
    const auto narrowBands = bands(pattern);
    QVERIFY(captureBands.size() >= 2);
    QCOMPARE(baseBands.first(), captureBands.first());
    // One empty row above the text, one between the lines; the second line moves up.
    QCOMPARE(narrowBands.first().first, captureBands.first().first > 0 ? 1 : 0);
    for (qsizetype i = 1; i < narrowBands.size(); ++i)
        QCOMPARE(narrowBands[i].first, narrowBands[i - 1].second + 2);
    QCOMPARE(baseBands.size(), 2);
    const int secondLineBase = baseBands.last().first;
    QVERIFY(narrowBands.last().first < secondLineBase);
    // Every lit row of the capture is kept, in order, up to the board's height.
    QCOMPARE(pattern.count(u'x'), std::min<qsizetype>(rowPattern(capture).count(u'x'), 48));
}

void TstBoardRenderer::compaction_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<QString>("kept");
    QTest::newRow("runs shrink to one row") << "...xx...x.." << 48 << ".xx.x.";
    QTest::newRow("text at the top") << "xx..x" << 48 << "xx.x";
    QTest::newRow("stops at the board height") << "..x..x..x..x" << 4 << ".x.x";
    QTest::newRow("all black keeps one row") << "......" << 48 << ".";
    QTest::newRow("nothing to compact") << "xxxx" << 3 << "xxx";
}

void TstBoardRenderer::compaction()
{
    QFETCH(QString, rows);
    QFETCH(int, maxRows);
    QFETCH(QString, kept);
    const QImage image = patternImage(rows);
    const QImage result = BoardRenderer::compactRows(image, maxRows);
    QCOMPARE(rowPattern(result), kept);
    // Whole rows move: the lit pixel of each kept row is the one of its source row.
    int source = 0;
    for (int y = 0; y < result.height(); ++y) {
        if (kept[y] != u'x')
            continue;
        while (rows[source] != u'x')
            ++source;
        QCOMPARE(result.pixel(source % 4, y), qRgb(255, 255, 255));
        ++source;
    }
}

void TstBoardRenderer::baseShift()
{
    QTextDocument document;
    twoLines(document);
    const QImage capture = BoardRenderer::capture(document, QSize(256, 48), Black, '3');
    EditorGeometry geometry = EditorGeometry::reset(16, 3);
    QCOMPARE(BoardRenderer::boardImage(capture, geometry, Black), capture);
    geometry.shiftX = 3;
    geometry.shiftY = -2;
    const QImage board = BoardRenderer::boardImage(capture, geometry, Qt::blue);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool covered = x >= 3 && y < 46;
            QCOMPARE(board.pixel(x, y),
                     covered ? capture.pixel(x - 3, y + 2) : QColor(Qt::blue).rgb());
        }
}

void TstBoardRenderer::narrowShiftMovesLeft()
{
    const QImage capture = patternImage(QStringLiteral("x.x") + QString(69, u'.'), 256);
    EditorGeometry geometry = EditorGeometry::reset(16, 3);
    geometry.lineSpacing = 2;
    geometry.shiftX = 3;
    const QImage board = BoardRenderer::boardImage(capture, geometry, Black);
    // Rows "x.x." are kept; row 2's pixel at x 2 lands at x -1 and is cut off, row 0's at 0 too.
    const QImage unshifted =
        BoardRenderer::boardImage(capture, EditorGeometry{16, 3, 16, 3, 0, 0, 2}, Black);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 256; ++x)
            QCOMPARE(board.pixel(x, y), x + 3 < 256 ? unshifted.pixel(x + 3, y) : Black.rgb());
}

void TstBoardRenderer::colouredBackgroundIsNotCompacted()
{
    QTextDocument document;
    twoLines(document);
    EditorGeometry geometry = EditorGeometry::reset(16, 3);
    geometry.lineSpacing = 2;
    const QImage capture = BoardRenderer::capture(document, QSize(256, 72), Red, '3');
    QCOMPARE(BoardRenderer::boardImage(capture, geometry, Red), capture.copy(0, 0, 256, 48));
}

void TstBoardRenderer::emptyTextNarrow()
{
    QTextDocument document;
    EditorGeometry geometry = EditorGeometry::reset(16, 3);
    geometry.lineSpacing = 2;
    const QImage capture = BoardRenderer::capture(document, QSize(256, 72), Black, '3');
    QCOMPARE(BoardRenderer::compactRows(capture, 48).height(), 1);
    QImage expected(256, 48, QImage::Format_RGB32);
    expected.fill(Black);
    QCOMPARE(BoardRenderer::boardImage(capture, geometry, Black), expected);
}

void TstBoardRenderer::fits_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("fits");
    // Lines of 10-point 굴림체 are 13 pixels apart.
    QTest::newRow("empty") << 0 << 48 << true;
    QTest::newRow("three lines on the board") << 3 << 48 << true;
    QTest::newRow("four lines on the board") << 4 << 48 << false;
    QTest::newRow("five lines in narrow spacing") << 5 << 72 << true;
}

void TstBoardRenderer::fits()
{
    QFETCH(int, lines);
    QFETCH(int, height);
    QFETCH(bool, fits);
    QTextDocument document;
    QFont font(QStringLiteral("굴림체"));
    font.setPointSize(10);
    document.setDefaultFont(font);
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("안전 %1").arg(i);
    document.setPlainText(text.join(u'\n'));
    QCOMPARE(BoardRenderer::fits(document, QSize(256, height)), fits);
    // A long line wraps at the surface's width instead of leaving it.
    document.setPlainText(QString(200, u'가'));
    QVERIFY(!BoardRenderer::fits(document, QSize(256, 48)));
}

void TstBoardRenderer::colourModes_data()
{
    QTest::addColumn<char>("mode");
    QTest::addColumn<int>("bits");
    QTest::newRow("3") << '3' << 4;
    QTest::newRow("8") << '8' << 8;
    QTest::newRow("B") << 'B' << 24;
    QTest::newRow("F") << 'F' << 24;
}

void TstBoardRenderer::colourModes()
{
    QFETCH(char, mode);
    QFETCH(int, bits);
    QCOMPARE(BoardRenderer::bitsPerPixel(mode), bits);
    // A colour off the swatches: mode '3' takes the nearest swatch, the others keep it.
    QTextDocument document;
    QTextCharFormat format;
    format.setFontPointSize(20);
    format.setForeground(QColor(250, 10, 5));
    QTextCursor(&document).insertText(QStringLiteral("가가가"), format);
    const QImage capture =
        BoardRenderer::capture(document, QSize(64, 32), QColor(20, 20, 30), mode);
    QSet<QRgb> colours;
    for (int y = 0; y < capture.height(); ++y)
        for (int x = 0; x < capture.width(); ++x)
            colours.insert(capture.pixel(x, y));
    const QSet<QRgb> expected = mode == '3' ? QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0)}
                                            : QSet<QRgb>{qRgb(20, 20, 30), qRgb(250, 10, 5)};
    QCOMPARE(colours, expected);
}

QTEST_MAIN(TstBoardRenderer)
#include "tst_boardrenderer.moc"
