/*
 * Exercises PictureFile's BMP reading and writing and two TCommFunc helpers that build on it. Test
 * files are assembled byte by byte in memory by makeBmp and randomBmp, with put16 and put32
 * writing little-endian fields at fixed header offsets, and are then fed to
 * PictureFile::fromBytes; saved files are read back the same way. Decoded pixels are checked
 * against Qt's own BMP reader, against golden PNG images from the test data folder and against a
 * small picture in the board's colours. Malformed inputs must be refused with an error text and a
 * null image, and load must refuse devices, directories and FIFOs without blocking.
 */
#include "../fifoguard.h"
#include "core/dialogs.h"
#include "protocol/picturefile.h"
#include "protocol/tcommfunc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Writes the low 16 bits of v at offset at, least significant byte first as BMP fields are stored;
// the caller sizes the array beforehand, since these writes do not grow it.
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// Writes the low 32 bits of v little-endian; v is qint64 so a byte count or a negative height
// passes in two's complement, e.g. -4 becomes FC FF FF FF.
void put32(QByteArray& b, int at, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A BMP with a 40-byte info header, a grey ramp palette for depths up to 8 and zeroed pixels.
QByteArray makeBmp(int width, int height, int bits, int compression = 0)
{
    // Palette entries: 2 to the power of bits for depths up to 8 (2 at 1 bit, 16 at 4, 256 at 8),
    // none at 24 and 32 bits.
    const int colours = bits <= 8 ? 1 << bits : 0;
    // Rows are padded to a multiple of 4 bytes: width 9 at 1 bit gives (9 + 31) / 32 * 4 = 4
    // bytes, width 7 at 24 bits gives (168 + 31) / 32 * 4 = 24; qint64 keeps huge widths from
    // overflowing.
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    // Uncompressed data is stride times the absolute height, a negative height meaning rows stored
    // top-down; any compressed variant gets a fixed 4 bytes, room for the end-of-bitmap escape
    // written below.
    const qint64 pixels = compression == 0 ? stride * std::abs(height) : 4;
    // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry; at 4 bits that is 14 + 40 + 64 = 118.
    const int offset = 14 + 40 + colours * 4;
    // Every field not written below stays zero, including the colours-used count at offset 46,
    // which the malformed cases later overwrite.
    QByteArray b(offset + pixels, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, b.size());
    put32(b, 10, offset);
    // Info header size 40, then width at 18 and height at 22 as signed 32-bit values, one plane at
    // 26, bit count at 28 and compression at 30.
    put32(b, 14, 40);
    put32(b, 18, width);
    put32(b, 22, height);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, compression);
    // Grey ramp: entry i has i in each of blue, green and red, so at 8 bits entry 255 is white;
    // the fourth byte stays zero.
    for (int i = 0; i < colours; ++i)
        put32(b, 54 + 4 * i, i * 0x010101);
    if (compression == 1) { // RLE8: end of bitmap
        // Escape 0 followed by 1 ends the bitmap at once, so the decoder receives no coded pixels
        // at all.
        b[offset + 0] = 0;
        b[offset + 1] = 1;
    }
    return b;
}

// A BMP with random pixels and, at 8 bits or fewer, a whole random palette: an info header of
// infoSize bytes (12 is the old core header, with 3-byte palette entries).
QByteArray randomBmp(QRandomGenerator& random, int width, int height, int bits, int infoSize)
{
    // Each depth up to 8 carries its full palette, so any random index has a colour to map to.
    const int entries = bits <= 8 ? 1 << bits : 0;
    // The 12-byte core header uses 3-byte palette entries without the fourth byte; the larger
    // headers use 4.
    const int entrySize = infoSize == 12 ? 3 : 4;
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    const int offset = 14 + infoSize + entries * entrySize;
    // Sized for uncompressed rows only, which is all this generator produces.
    QByteArray b(offset + stride * std::abs(height), '\0');
    // The random fill starts after the info header, so palette, pixels and row padding are random
    // while the header bytes stay zero until written below.
    for (qsizetype i = 14 + infoSize; i < b.size(); ++i)
        b[i] = char(random.bounded(256));
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, b.size());
    put32(b, 10, offset);
    put32(b, 14, infoSize);
    // The core header holds width, height, planes and bit count as 16-bit fields at 18, 20, 22 and
    // 24.
    if (infoSize == 12) {
        put16(b, 18, width);
        put16(b, 20, height);
        put16(b, 22, 1);
        put16(b, 24, bits);
    } else {
        // The 40- and 124-byte headers share their first 40 bytes; compression 0 and colours used
        // 0, meaning the full palette, are written although those bytes are already zero, and the
        // rest of the 124-byte header stays zero.
        put32(b, 18, width);
        put32(b, 22, height);
        put16(b, 26, 1);
        put16(b, 28, bits);
        put32(b, 30, 0);
        put32(b, 46, 0);
    }
    return b;
}

// Reads the 16-bit bit count at offset 28 of an info header of 40 bytes or more; the quint8 casts
// stop a negative char from sign-extending into the upper bits.
int bitCountOf(const QByteArray& bmp)
{
    return quint8(bmp[28]) | quint8(bmp[29]) << 8;
}

// Dialogs that keep the text of each message for checking, answer every question with No and every
// file prompt with an empty name, so nothing waits on a user.
class RecordingDialogs : public Dialogs
{
public:
    QStringList messages;
    void message(const QString& text, Icon, const QString&) override { messages << text; }
    Answer question(const QString&, const QString&, Icon) override { return Answer::No; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
};

// An 8 × 2 picture in black, red, lime, yellow and mid grey; savesAtDepth needs each of these
// colours to come back unchanged even at 4 bits.
QImage boardColours()
{
    QImage image(8, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(1, 0, qRgb(255, 0, 0));
    image.setPixel(2, 0, qRgb(0, 255, 0));
    image.setPixel(3, 0, qRgb(255, 255, 0));
    image.setPixel(4, 1, qRgb(128, 128, 128));
    return image;
}

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT
private slots:
    // Depths that save accepts; 16 is refused in refusesUnsupportedDepth.
    void savesAtDepth_data()
    {
        QTest::addColumn<int>("bits");
        QTest::newRow("4") << 4;
        QTest::newRow("8") << 8;
        QTest::newRow("24") << 24;
    }
    void savesAtDepth()
    {
        QFETCH(int, bits);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.bmp");
        QString error;
        QVERIFY2(PictureFile::save(boardColours(), path, bits, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The written header itself must record the requested depth, not only decode to the same
        // pixels.
        QCOMPARE(bitCountOf(bytes), bits);
        // The board's colours come back exactly at every depth.
        const PictureFile::Loaded loaded = PictureFile::fromBytes(bytes);
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        // bitsPerPixel reports the file's own depth, which here is the one requested.
        QCOMPARE(loaded.bitsPerPixel, bits);
        QCOMPARE(loaded.image, boardColours());
    }

    void fourBitsMapsToNearestSwatch()
    {
        // Two colours close to, but not equal to, palette entries: saving at 4 bits must replace
        // each one with the nearest entry.
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(250, 10, 5));  // near red
        image.setPixel(1, 0, qRgb(20, 240, 30)); // near lime
        QString error;
        const PictureFile::Loaded loaded =
            PictureFile::fromBytes(PictureFile::toBmp(image, 4, &error));
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QCOMPARE(loaded.image.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(loaded.image.pixel(1, 0), qRgb(0, 255, 0));
    }

    void refusesUnsupportedDepth()
    {
        QString error;
        // An unsupported depth yields an empty byte array together with an error text.
        QVERIFY(PictureFile::toBmp(boardColours(), 16, &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // The depths decoded here give what Qt's own reader gives, pixel for pixel, whatever the
    // row padding, the bit order inside a byte, the row order and the palette entry size.
    void plainPixelsMatchQtsReader()
    {
        // A fixed seed makes a failing combination repeat on every run.
        QRandomGenerator random(20261213);
        // Widths 1, 3, 5 and 13 leave partial bytes and padding at low depths, 8 fills exactly one
        // byte at 1 bit, 256 gives a long row, and -3 stores its rows top-down.
        for (int bits : {1, 4, 8, 24})
            for (int infoSize : {12, 40, 124})
                for (int width : {1, 3, 5, 8, 13, 256})
                    for (int height : {1, 3, -3, 48}) {
                        if (infoSize == 12 && (height < 0 || bits == 24))
                            continue; // the old header has neither
                        const QByteArray bmp = randomBmp(random, width, height, bits, infoSize);
                        // QBuffer needs a non-const array, so it reads a copy and bmp reaches
                        // fromBytes unchanged.
                        QByteArray copy = bmp;
                        QBuffer buffer(&copy);
                        buffer.open(QIODevice::ReadOnly);
                        QImageReader reader(&buffer, "BMP");
                        // Converted to RGB32 for the comparison, because Qt's reader can hand back
                        // an indexed or mono image for palette depths; converting a null image
                        // leaves it null, which the next line catches.
                        const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
                        QVERIFY2(!expected.isNull(), qPrintable(reader.errorString()));
                        const PictureFile::Loaded loaded = PictureFile::fromBytes(bmp);
                        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
                        // The failure message names the combination so a mismatch can be
                        // reproduced directly.
                        QVERIFY2(
                            loaded.image == expected,
                            qPrintable(QStringLiteral("%1 bits, header %2, %3 x %4")
                                           .arg(QString::number(bits), QString::number(infoSize),
                                                QString::number(width), QString::number(height))));
                        QCOMPARE(loaded.bitsPerPixel, bits);
                    }
    }

    void readsValidVariants_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        // Widths 9, 5, 3 and 7 all need row padding at their depths; since the pixels are zeros or
        // a lone end escape, these rows check only acceptance and size, with a negative height
        // turned positive.
        QTest::newRow("1-bit") << makeBmp(9, 3, 1) << QSize(9, 3);
        QTest::newRow("4-bit") << makeBmp(5, 2, 4) << QSize(5, 2);
        QTest::newRow("8-bit") << makeBmp(3, 3, 8) << QSize(3, 3);
        QTest::newRow("24-bit top-down") << makeBmp(7, -4, 24) << QSize(7, 4);
        QTest::newRow("32-bit") << makeBmp(2, 2, 32) << QSize(2, 2);
        QTest::newRow("RLE8") << makeBmp(4, 2, 8, 1) << QSize(4, 2);
        // 4096 is accepted as a width, while 4097 is refused in refusesMalformed.
        QTest::newRow("RLE8 at the largest side") << makeBmp(4096, 1, 8, 1) << QSize(4096, 1);
        // 12-byte info header, 2 palette entries of 3 bytes each, then one row of two 1-bit pixels
        // padded to 4 bytes.
        QByteArray core(14 + 12 + 2 * 3 + 4, '\0'); // OS/2 header, 1 bit, 2 × 1 pixels
        core[0] = 'B';
        core[1] = 'M';
        put32(core, 2, core.size());
        // Pixels start right after the 6 palette bytes.
        put32(core, 10, 14 + 12 + 6);
        put32(core, 14, 12);
        // 16-bit width 2, height 1, one plane and bit count 1.
        put16(core, 18, 2);
        put16(core, 20, 1);
        put16(core, 22, 1);
        put16(core, 24, 1);
        QTest::newRow("core header") << core << QSize(2, 1);
    }
    void readsValidVariants()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const PictureFile::Loaded loaded = PictureFile::fromBytes(bytes);
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QCOMPARE(loaded.image.size(), size);
    }

    void refusesMalformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A valid 16 × 8 file at 4 bits, 118 + 8 * 8 = 182 bytes; each case below breaks one thing
        // in a copy of it.
        const QByteArray good = makeBmp(16, 8, 4);
        QTest::newRow("empty") << QByteArray();
        // 10 bytes stop inside the 14-byte file header, 30 inside the info header, and one byte
        // short leaves the last row incomplete.
        QTest::newRow("truncated file header") << good.left(10);
        QTest::newRow("truncated info header") << good.left(30);
        QTest::newRow("truncated pixels") << good.left(good.size() - 1);
        QByteArray b = good;
        b[0] = 'P';
        QTest::newRow("no signature") << b;
        // Each pair overwrites the width and height of the good file; 4097 × 1 and 4096 × 1025 sit
        // just past the 4096 × 1 accepted in readsValidVariants, and INT_MIN has no positive
        // counterpart in int, so negating that height overflows.
        for (const auto& [name, width, height] :
             {std::tuple{"width 100000", 100000, 8}, std::tuple{"height 100000", 16, 100000},
              std::tuple{"pixel budget", 16384, 16384}, std::tuple{"width 4097", 4097, 1},
              std::tuple{"4096 x 1025", 4096, 1025}, std::tuple{"negative width", -16, 8},
              std::tuple{"zero width", 0, 8}, std::tuple{"zero height", 16, 0},
              std::tuple{"height INT_MIN", 16, INT_MIN}}) {
            b = good;
            put32(b, 18, width);
            put32(b, 22, height);
            QTest::newRow(name) << b;
        }
        b = good;
        put32(b, 46, 256); // colours used: a palette of 1 KiB in a file that has 64 bytes
        QTest::newRow("palette past end") << b;
        b = good;
        // More colours than any palette of up to 8 bits can hold.
        put32(b, 46, 100000);
        QTest::newRow("palette over 256") << b;
        b = good;
        // The pixel offset points past the file's end here and, in the next case, inside the 54
        // bytes of headers.
        put32(b, 10, good.size() + 100);
        QTest::newRow("offset past end") << b;
        b = good;
        put32(b, 10, 20);
        QTest::newRow("offset inside header") << b;
        // Bit counts 0, 2, 7 and 64, none of them among the depths accepted in readsValidVariants.
        for (int bits : {0, 2, 7, 64}) {
            b = good;
            put16(b, 28, bits);
            QTest::newRow(qPrintable(QStringLiteral("bit count %1").arg(bits))) << b;
        }
        b = makeBmp(4, 4, 24);
        put32(b, 30, 1); // RLE8 at 24 bits
        QTest::newRow("RLE8 at 24 bits") << b;
        // A file of 120 bytes must not cost its declared 64 MiB before it is refused.
        b = makeBmp(4096, 4096, 8, 1).left(120);
        // The size field matches the cut, so the refusal has to come from the declared dimensions
        // rather than from a size mismatch.
        put32(b, 2, b.size());
        put32(b, 46, 2);           // two colours
        put32(b, 10, 14 + 40 + 8); // the pixels right after them
        b[62] = 0;
        b[63] = 1; // end of bitmap
        QTest::newRow("RLE8 of 120 bytes declaring 4096 x 4096") << b;
        // Compression 2 with four zero bytes of data over a 4096 × 2048 size.
        b = makeBmp(4096, 2048, 4, 2);
        QTest::newRow("RLE4 declaring 4096 x 2048") << b;
        b = good;
        put32(b, 30, 4); // JPEG inside
        QTest::newRow("JPEG compression") << b;
        b = good;
        // Declares an info header larger than the whole file.
        put32(b, 14, 1000);
        QTest::newRow("info header size 1000") << b;
    }
    void refusesMalformed()
    {
        QFETCH(QByteArray, bytes);
        const PictureFile::Loaded loaded = PictureFile::fromBytes(bytes);
        // Every refusal must give an error text and no image at all, never a partial one.
        QVERIFY(!loaded.ok());
        QVERIFY(!loaded.error.isEmpty());
        QVERIFY(loaded.image.isNull());
    }

    // Every pixel is defined: what the escapes skip is black, never what the heap held before
    // (the test runs with MALLOC_PERTURB_ set, so leftovers are not zero).
    void rlePixelsSkippedByEscapesAreBlack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("RLE8") << QStringLiteral("rle8");
        QTest::newRow("RLE4") << QStringLiteral("rle4");
    }
    void rlePixelsSkippedByEscapesAreBlack()
    {
        QFETCH(QString, name);
        // SORVAK_TEST_DATA is a string literal joined to the slash, naming the folder of golden
        // files.
        const QString data = QStringLiteral(SORVAK_TEST_DATA "/");
        const QImage golden(data + name + QStringLiteral(".png"));
        QVERIFY(!golden.isNull());
        // Three loads, each into fresh memory, give leftover heap bytes more than one chance to
        // differ from the golden image.
        for (int run = 0; run < 3; ++run) {
            const PictureFile::Loaded loaded =
                PictureFile::load(data + name + QStringLiteral(".bmp"));
            QVERIFY2(loaded.ok(), qPrintable(loaded.error));
            QCOMPARE(loaded.image.size(), golden.size());
            // Compared pixel by pixel instead of by image equality, so a failure names the
            // coordinate and both colours in hex.
            for (int y = 0; y < golden.height(); ++y)
                for (int x = 0; x < golden.width(); ++x)
                    QVERIFY2(loaded.image.pixel(x, y) == golden.pixel(x, y),
                             qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                            .arg(QString::number(x), QString::number(y),
                                                 QString::number(loaded.image.pixel(x, y), 16),
                                                 QString::number(golden.pixel(x, y), 16))));
        }
    }

    // A name from a file may point at a device or a FIFO: refused at once, nothing read.
    void loadRefusesWhatIsNotARegularFile()
    {
        // Reading /dev/zero would never reach an end, so the refusal has to come before any read.
        const PictureFile::Loaded zero = PictureFile::load(QStringLiteral("/dev/zero"));
        QVERIFY(!zero.ok());
        QVERIFY(!zero.error.isEmpty());
        // The root directory and a directory named like a picture must be refused as well.
        QVERIFY(!PictureFile::load(QStringLiteral("/")).ok());
        QTemporaryDir folders;
        QVERIFY(QDir(folders.path()).mkpath("folder.bmp"));
        QVERIFY(!PictureFile::load(folders.filePath("folder.bmp")).ok());

        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.bmp"));
        QVERIFY(makeFifo(fifo));
        PictureFile::Loaded loaded;
        // Opening a FIFO for reading blocks until a writer appears, so load runs under
        // returnsWithoutBlocking, which must report that it came back.
        QVERIFY(returnsWithoutBlocking(fifo, [&] { loaded = PictureFile::load(fifo); }));
        QVERIFY(!loaded.ok());
    }

    void loadPictureOrBlankTakesFileSize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.bmp");
        QVERIFY(PictureFile::save(boardColours(), path, 4, nullptr));
        // The picture starts 256 × 48 and white and must end up equal to the 8 × 2 file, so a
        // successful load replaces it at the file's size instead of drawing into the rectangle.
        QImage picture(256, 48, QImage::Format_RGB32);
        picture.fill(Qt::white);
        RecordingDialogs dialogs;
        QVERIFY(TCommFunc::LoadPictureOrBlank(picture, path, picture.rect(), true, &dialogs));
        QCOMPARE(picture, boardColours());
        // A successful load shows no message.
        QVERIFY(dialogs.messages.isEmpty());
    }

    void loadPictureOrBlankFailure_data()
    {
        QTest::addColumn<bool>("tell");
        QTest::addColumn<QStringList>("messages");
        // With tell set, exactly one message naming the missing file; when silent, none.
        QTest::newRow("tell") << true << QStringList{"없는 그림.bmp 파일을 읽을 수 없습니다."};
        QTest::newRow("silent") << false << QStringList{};
    }
    void loadPictureOrBlankFailure()
    {
        QFETCH(bool, tell);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::white);
        RecordingDialogs dialogs;
        // The missing file makes the call return false; only the rectangle from 0,0 to 10,10 turns
        // black, while the rest of the 20 × 10 picture keeps its white and its size.
        QVERIFY(!TCommFunc::LoadPictureOrBlank(picture, dir.filePath("없는 그림.bmp"),
                                               QRect(0, 0, 10, 10), tell, &dialogs));
        QCOMPARE(picture.size(), QSize(20, 10));
        QCOMPARE(picture.pixel(9, 9), qRgb(0, 0, 0));
        QCOMPARE(picture.pixel(10, 0), qRgb(255, 255, 255)); // outside the rectangle
        QCOMPARE(dialogs.messages, messages);
    }

    void fillBlackClipsAndHandlesIndexed()
    {
        QImage rgb(4, 4, QImage::Format_RGB32);
        rgb.fill(Qt::white);
        TCommFunc::FillBlack(rgb, 2, 2, 100, 100); // right and bottom are exclusive and clipped
        QCOMPARE(rgb.pixel(1, 1), qRgb(255, 255, 255));
        QCOMPARE(rgb.pixel(3, 3), qRgb(0, 0, 0));
        // A 1 × 1 rectangle blackens exactly one pixel.
        TCommFunc::FillBlack(rgb, 0, 0, 1, 1);
        QCOMPARE(rgb.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(rgb.pixel(1, 0), qRgb(255, 255, 255));

        // An indexed image holds palette indices rather than colours, so FillBlack must find a
        // black entry in the table set here.
        QImage indexed(4, 1, QImage::Format_Indexed8);
        indexed.setColorTable(PictureFile::boardPalette());
        indexed.fill(15); // white
        TCommFunc::FillBlack(indexed, 0, 0, 2, 1);
        QCOMPARE(indexed.pixel(1, 0), qRgb(0, 0, 0));
        QCOMPARE(indexed.pixel(2, 0), qRgb(255, 255, 255));

        QImage null;
        // A null image stays null.
        TCommFunc::FillBlack(null, 0, 0, 10, 10);
        QVERIFY(null.isNull());
    }
};

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
