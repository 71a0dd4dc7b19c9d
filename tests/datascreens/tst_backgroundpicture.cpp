/*
 * Tests how a data screen background is drawn and saved. BackgroundPicture::render takes a
 * DataBackground (an image name plus element slots) and a data folder, and returns the board
 * picture. toBoardPalette maps colours onto the board palette, and save writes a 4-bit BMP that
 * PictureFile::load reads back. Output that does not depend on the installed fonts is compared
 * pixel for pixel. Text pixels are checked only for colour, placement and amount. Setting
 * SORVAK_UPDATE_GOLDEN rewrites the golden picture from the current output before it is compared.
 */
#include "datascreens/backgroundpicture.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests copy this image into a temporary data folder, because render looks the recorded name up
// only in the folder it is given.
const QString backgroundFixture = QStringLiteral(SORVAK_TEST_DATA "/background.bmp");
// Reference picture for goldenPicture; it is replaced on disk when SORVAK_UPDATE_GOLDEN is set.
const QString golden = QStringLiteral(SORVAK_TEST_DATA "/golden_background.png");

// Arguments follow the struct's field order (text, X, Y, face, point size, bold, colour code), so
// each slot is set up in one line.
BackgroundElement element(const QString& text, int x, int y, const QString& font, int size,
                          bool bold, ColorCode color)
{
    return {text, x, y, font, size, bold, color};
}

// Pixels that are neither black nor one of the given colours.
int strayPixels(const QImage& image, const QList<QRgb>& colours)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // ORing in 0xFF000000 forces full alpha, so pixels compare equal to the opaque qRgb
            // values whatever alpha the image format stores.
            const QRgb p = image.pixel(x, y) | 0xFF000000;
            // Black is the background and is never counted.
            n += p != qRgb(0, 0, 0) && !colours.contains(p);
        }
    return n;
}

// The area's edges are inclusive. For example, QRect(250, 38, 6, 10) covers columns 250 to 255 and
// rows 38 to 47, the bottom-right corner of a 256x48 picture.
int countColour(const QImage& image, QRgb colour, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) | 0xFF000000) == colour;
    return n;
}

} // namespace

class TestBackgroundPicture : public QObject
{
    Q_OBJECT
private slots:
    void fontSubstitutes_data();
    void fontSubstitutes();
    void goldenPicture();
    void backgroundImage_data();
    void backgroundImage();
    void boldThenRegular();
    void textOutsideThePictureIsClipped();
    void paletteKeepsBoardColours();
    void saveIntoUnwritableFolderKeepsOldFile();
};

// Each row gives a stored face name and the family expected after substitution; the last row shows
// that a face with no substitute passes through unchanged.
void TestBackgroundPicture::fontSubstitutes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("family");
    QTest::newRow("굴림체") << "굴림체"
                            << "NanumGothicCoding";
    QTest::newRow("굴림") << "굴림"
                          << "NanumGothic";
    QTest::newRow("GulimChe") << "GulimChe"
                              << "NanumGothicCoding";
    QTest::newRow("other face kept") << "DejaVu Sans"
                                     << "DejaVu Sans";
}

void TestBackgroundPicture::fontSubstitutes()
{
    QFETCH(QString, stored);
    QFETCH(QString, family);
    QCOMPARE(BackgroundPicture::fontFamily(stored), family);
    // elementFont must apply the same substitution as fontFamily, convert points to pixels, keep
    // the bold flag and turn anti-aliasing off, so that glyph edges stay in palette colours.
    const QFont font = BackgroundPicture::elementFont(element("가", 0, 0, stored, 12, true, 1));
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pixelSize(), 16); // 12 points at 96 dpi
    QVERIFY(font.bold());
    QVERIFY(font.styleStrategy() & QFont::NoAntialias);
}

// Three Korean texts in three colours and sizes over a background image (a red frame and a
// green bar), written as the 4-bit BMP the board receives. The background and the palette come
// from the program's own data and are checked pixel for pixel against the golden picture; the
// text comes from the system's fonts, whose pixels change with the font and FreeType versions,
// so it is checked for what the board needs: only board colours, no anti-aliasing, each text
// in its own colour inside its own box, and the saved file equal to the picture shown.
void TestBackgroundPicture::goldenPicture()
{
    QTemporaryDir data;
    QVERIFY(QFile::copy(backgroundFixture, QDir(data.path()).filePath("frame.bmp")));
    DataBackground background;
    background.Image = QStringLiteral("frame.bmp");
    // Same background with no elements: a pixel inside a text box that still equals this picture
    // is background, not text.
    const QImage frameOnly = BackgroundPicture::render(background, data.path());
    // Slots 0, 2 and 5 are used with free slots between them; the box count of 3 below shows that
    // free slots are skipped.
    background.Elements[0] = element("무재해", 4, 3, "굴림체", 10, true, ColorCodes::Red);
    background.Elements[2] = element("현재 온도", 70, 2, "굴림", 12, false, ColorCodes::Green);
    background.Elements[5] = element("안전제일", 150, 14, "굴림체", 18, true, ColorCodes::Yellow);

    const QImage picture = BackgroundPicture::render(background, data.path());
    // A Korean file name checks that save and load handle non-ASCII paths.
    const QString path = QDir(data.path()).filePath("데이타_1.bmp");
    QString error;
    QVERIFY2(BackgroundPicture::save(picture, path, &error), qPrintable(error));
    const PictureFile::Loaded saved = PictureFile::load(path);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(saved.bitsPerPixel, 4);
    QCOMPARE(saved.image.size(), QSize(256, 48));
    // The file read back equals the rendered image exactly, so the picture already holds only
    // colours the 4-bit file can keep.
    QCOMPARE(saved.image, picture);

    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), yellow = qRgb(255, 255, 0);
    // Apart from black, only the three text colours may appear; the fixture's frame and bar are
    // drawn in colours from this set.
    QCOMPARE(strayPixels(saved.image, {red, green, yellow}), 0);

    // The box of each text: its cell from the element's top-left corner, widened by whatever
    // the glyphs draw beyond their advance.
    struct Box
    {
        QRect rect;
        QRgb colour;
        int atLeast;
    };
    QList<Box> boxes;
    for (int i = 0; i < int(std::size(background.Elements)); ++i) {
        const BackgroundElement& e = background.Elements[i];
        if (e.isFree())
            continue;
        // Metrics are taken against frameOnly so that they use the same device resolution as the
        // rendered picture.
        const QFontMetrics metrics(BackgroundPicture::elementFont(e), &frameOnly);
        const QRect cell(e.X, e.Y, metrics.horizontalAdvance(e.Text), metrics.height());
        // boundingRect is relative to the baseline; shifting it down by the ascent places it under
        // a line whose top is at e.Y, matching the cell.
        const QRect ink = metrics.boundingRect(e.Text).translated(e.X, e.Y + metrics.ascent());
        // The large yellow text has the most ink.
        boxes.append({cell.united(ink), ColorCodes::toRgb(e.Color), e.FontSize >= 18 ? 40 : 20});
    }
    QCOMPARE(boxes.size(), 3);

    // The file is written before it is read, so a first run with the variable set creates the
    // golden picture and then passes.
    if (qEnvironmentVariableIsSet("SORVAK_UPDATE_GOLDEN"))
        QVERIFY(saved.image.save(golden));
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!expected.isNull(), "golden picture missing");
    QCOMPARE(expected.size(), saved.image.size());

    // Per-box count of pixels that differ from frameOnly, that is, pixels where text was drawn.
    QList<int> textPixels(boxes.size(), 0);
    for (int y = 0; y < saved.image.height(); ++y)
        for (int x = 0; x < saved.image.width(); ++x) {
            const QRgb shown = saved.image.pixel(x, y);
            int in = -1;
            // Where boxes overlap, the first box that contains the pixel wins.
            for (int b = 0; b < boxes.size() && in < 0; ++b)
                if (boxes[b].rect.contains(x, y))
                    in = b;
            if (in < 0) {
                // Outside every box the background, palette and clipping are deterministic, so the
                // pixel must match the golden picture exactly.
                if (shown != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 outside the text differs from the "
                                                    "golden picture")
                                         .arg(QString::number(x), QString::number(y))));
            } else if (shown != frameOnly.pixel(x, y)) {
                // A changed pixel inside a box must be that box's own colour; another text's
                // colour or a blended shade fails here.
                if ((shown | 0xFF000000) != boxes[in].colour)
                    QFAIL(qPrintable(
                        QStringLiteral("pixel %1,%2 of text %3 in another colour")
                            .arg(QString::number(x), QString::number(y), QString::number(in))));
                ++textPixels[in];
            }
        }
    // The count must strictly exceed atLeast, which catches a text that was drawn empty or almost
    // entirely clipped.
    for (int b = 0; b < boxes.size(); ++b)
        QVERIFY2(textPixels[b] > boxes[b].atLeast, qPrintable(QString::number(b)));
}

void TestBackgroundPicture::backgroundImage_data()
{
    QTest::addColumn<QString>("fileInData"); // written into the Data folder; empty: none
    QTest::addColumn<QString>("imageName");  // the name the background records
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("blackAtOrigin");
    // No image name, a name missing from the folder, and an unreadable file all give a black
    // 256x48 picture. A path in the name is dropped and only the file-name part is looked up. An
    // image of another size sets the picture's size.
    QTest::newRow("none") << ""
                          << "" << QSize(256, 48) << true;
    QTest::newRow("in Data") << "frame.bmp"
                             << "frame.bmp" << QSize(256, 48) << false;
    QTest::newRow("not in Data") << ""
                                 << "elsewhere.bmp" << QSize(256, 48) << true;
    QTest::newRow("path part dropped") << "frame.bmp"
                                       << "../other/frame.bmp" << QSize(256, 48) << false;
    QTest::newRow("unreadable") << "broken.bmp"
                                << "broken.bmp" << QSize(256, 48) << true;
    QTest::newRow("other size") << "wide.bmp"
                                << "wide.bmp" << QSize(320, 64) << false;
}

void TestBackgroundPicture::backgroundImage()
{
    QFETCH(QString, fileInData);
    QFETCH(QString, imageName);
    QFETCH(QSize, size);
    QFETCH(bool, blackAtOrigin);
    QTemporaryDir data;
    // When fileInData is empty, target is the folder itself and nothing is written.
    const QString target = QDir(data.path()).filePath(fileInData);
    if (fileInData == u"frame.bmp") {
        QVERIFY(QFile::copy(backgroundFixture, target));
    } else if (fileInData == u"broken.bmp") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BM not a picture");
    } else if (fileInData == u"wide.bmp") {
        QImage wide(size, QImage::Format_RGB32);
        wide.fill(qRgb(250, 5, 5)); // near red: the palette makes it pure red
        QVERIFY(wide.save(target));
    }
    DataBackground background;
    background.Image = imageName;
    const QImage picture = BackgroundPicture::render(background, data.path());
    QCOMPARE(picture.size(), size);
    // The origin pixel shows which case occurred: black means no image was used, red means the
    // image was loaded and mapped to the palette.
    QCOMPARE(picture.pixel(0, 0), blackAtOrigin ? qRgb(0, 0, 0) : qRgb(255, 0, 0));
}

// A regular element after a bold one is drawn regular: the font does not carry over.
void TestBackgroundPicture::boldThenRegular()
{
    // alone draws the regular element by itself; boldAlone draws it bold, which shows that bold
    // really changes these rows and so gives the equality meaning.
    DataBackground both;
    both.Elements[0] = element("굵게", 0, 0, "굴림체", 12, true, ColorCodes::Red);
    both.Elements[1] = element("보통", 0, 24, "굴림체", 12, false, ColorCodes::Green);
    DataBackground alone;
    alone.Elements[1] = both.Elements[1];
    DataBackground boldAlone;
    boldAlone.Elements[1] = both.Elements[1];
    boldAlone.Elements[1].Bold = true;

    // Rows 24 to 47, where element 1 is drawn.
    const QRect lower(0, 24, 256, 24);
    // An empty data folder means no image is loaded.
    const QImage withBold = BackgroundPicture::render(both, {}).copy(lower);
    QCOMPARE(withBold, BackgroundPicture::render(alone, {}).copy(lower));
    QVERIFY(withBold != BackgroundPicture::render(boldAlone, {}).copy(lower));
}

// Element 0 starts 6 pixels from the right edge and 10 from the bottom, so only part of it fits.
// Element 1 lies wholly outside the 256x48 picture, and element 2 starts above and left of the
// origin.
void TestBackgroundPicture::textOutsideThePictureIsClipped()
{
    DataBackground background;
    background.Elements[0] = element("오른쪽 끝", 250, 38, "굴림체", 12, true, ColorCodes::Yellow);
    background.Elements[1] = element("밖", 300, 60, "굴림", 10, true, ColorCodes::Red);
    background.Elements[2] = element("위", -5, -5, "굴림", 10, true, ColorCodes::Green);
    const QImage picture = BackgroundPicture::render(background, {});
    QCOMPARE(picture.size(), QSize(256, 48));
    QVERIFY(countColour(picture, qRgb(255, 255, 0), QRect(250, 38, 6, 10)) > 0);
    // No red anywhere: the element that lies wholly outside draws nothing and does not wrap into
    // view.
    QCOMPARE(countColour(picture, qRgb(255, 0, 0), picture.rect()), 0);
    // Green is allowed because the part of element 2 inside the picture may show.
    QCOMPARE(strayPixels(picture, {qRgb(255, 255, 0), qRgb(0, 255, 0)}), 0);
}

void TestBackgroundPicture::paletteKeepsBoardColours()
{
    // Black, red, green and yellow must pass through unchanged.
    QImage image(4, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(255, 0, 0));
    image.setPixel(2, 0, qRgb(0, 255, 0));
    image.setPixel(3, 0, qRgb(255, 255, 0));
    QCOMPARE(BackgroundPicture::toBoardPalette(image), image);
    QImage grey(1, 1, QImage::Format_RGB32);
    grey.setPixel(0, 0, qRgb(120, 121, 130));
    // An off-palette colour maps to the nearest palette entry, here mid grey.
    QCOMPARE(BackgroundPicture::toBoardPalette(grey).pixel(0, 0), qRgb(128, 128, 128));
}

void TestBackgroundPicture::saveIntoUnwritableFolderKeepsOldFile()
{
    QTemporaryDir dir;
    // A directory where the file should be: no one, root included, can replace it by a file.
    const QString path = QDir(dir.path()).filePath("데이타_1.bmp");
    QVERIFY(QDir().mkpath(QDir(path).filePath("inside")));
    QImage picture(256, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QString error;
    // A path under a missing folder fails and fills the error message.
    QVERIFY(!BackgroundPicture::save(picture, QDir(path).filePath("missing/x.bmp"), &error));
    QVERIFY(!error.isEmpty());
    // Saving over a directory fails, and the directory is still there afterwards.
    QVERIFY(!BackgroundPicture::save(picture, path, &error));
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_MAIN(TestBackgroundPicture)
#include "tst_backgroundpicture.moc"
