/*
 * Tests ImageCommand, which turns the picture a schedule entry names into a 14-byte header
 * followed by a red and a green bit plane in a ChannelState. Fixture ties the command to a
 * temporary workspace with Data, Item and Font folders, to a map of lines read at call time (so
 * tests fill it after construction), and to a list of status texts. Each send runs PrepareImage,
 * which puts the picture or a black one into imgTx, and then EncodeImage, which fills txBuf and
 * txLen or refuses with a message.
 */
#include "protocol/imagecommand.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace {

// A workspace with the three picture folders and an image command reading from it.
struct Fixture
{
    QTemporaryDir dir;
    BoardConfig config;
    std::map<int, ImageCommand::LineInfo> lines;
    QStringList status;
    // Declared after config and dir, so both already exist when the command is built from config.
    ImageCommand command{config};

    Fixture()
    {
        for (const char* folder : {"Data", "Item", "Font"})
            QDir(dir.path()).mkdir(folder);
        // The order is Data, Item, Font; the tests expect Gubun 1 to read Data and Gubun 2 to read
        // Item.
        command.setFolders({dir.filePath("Data"), dir.filePath("Item"), dir.filePath("Font")});
        // Numbers absent from the map yield a default LineInfo.
        command.setLineSource([this](int position) {
            const auto it = lines.find(position);
            return it == lines.end() ? ImageCommand::LineInfo{} : it->second;
        });
        command.setStatusSink([this](int panel, const QString& text) {
            // Each status becomes "panel:text", so one string checks both the panel and the
            // message.
            status << QStringLiteral("%1:%2").arg(QString::number(panel), text);
        });
    }

    // bits is the colour depth of the saved BMP: 24 unless a test asks for 4.
    void picture(const QString& relativePath, const QImage& image, int bits = 24)
    {
        QString error;
        QVERIFY2(PictureFile::save(image, dir.filePath(relativePath), bits, &error),
                 qPrintable(error));
    }

    // Runs both tick steps for the entry; returns the encoder's answer.
    bool send(int number, ChannelState& channel, QString* log = nullptr, char letter = 'A')
    {
        // Refusals begin with this label in brackets, as refusesNumberOutsideSlots checks.
        channel.cmdLetter = letter;
        channel.cmdNumber = number;
        channel.cmdLabel = QStringLiteral("그림");
        command.PrepareImage(channel);
        QString refusal;
        const bool ok = command.EncodeImage(channel, &refusal);
        if (log)
            *log = refusal;
        return ok;
    }
};

QImage filled(int width, int height, QRgb colour)
{
    // RGB32 holds the exact colours that the thresholds are tested against.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray payload(const ChannelState& channel)
{
    // Only the first txLen bytes of txBuf form the payload.
    return QByteArray(reinterpret_cast<const char*>(channel.txBuf.data()), channel.txLen);
}

} // namespace

class TestImageCommand : public QObject
{
    Q_OBJECT
private slots:
    void header_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("file"); // relative to the workspace
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("gubun");
        QTest::addColumn<int>("item");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("item 1 image") << 1 << "Data/a.bmp" << QSize(256, 48) << 1 << 0
                                      << QByteArray::fromHex("010000FFFF2006020500051E0005");
        QTest::newRow("item 3 data screen 4")
            << 3 << "Item/데이타_4.bmp" << QSize(256, 48) << 2 << 4
            << QByteArray::fromHex("030000FFFF2006020580041E001E");
        QTest::newRow("item 40 data screen 1")
            << 40 << "Item/데이타_1.bmp" << QSize(256, 48) << 2 << 1
            << QByteArray::fromHex("280000FFFF2006020580011E001E");
        QTest::newRow("background 42") << 42 << "Item/데이타_2.bmp" << QSize(256, 48) << 0 << 0
                                       << QByteArray::fromHex("2A0000FFFF2006000580011E001E");
        QTest::newRow("font 50") << 50 << "Font/digits.bmp" << QSize(600, 64) << 0 << 0
                                 << QByteArray::fromHex("320000FFFF4B08000200050E0005");
    }
    void header()
    {
        QFETCH(int, number);
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(int, gubun);
        QFETCH(int, item);
        QFETCH(QByteArray, header);
        Fixture f;
        f.lines[number] = {gubun, QFileInfo(file).fileName(), 2, 5, 30, item};
        // Number 50 takes its file from Fonts[0], which is why that row's picture lies in Font.
        f.config.Fonts[0] = {2, 16, 14, QStringLiteral("digits.bmp")};
        f.picture(file, filled(size.width(), size.height(), qRgb(255, 255, 0)), 4);
        ChannelState channel;
        QVERIFY(f.send(number, channel));
        QCOMPARE(f.command.imgTx().size(), size);
        // One byte holds eight pixels of a row and each 8 × 8 block takes 8 bytes: 256 × 48 gives
        // 32 × 6 × 8 = 1536 bytes a plane, and 600 × 64 gives 75 × 8 × 8 = 4800.
        const int planeBytes = size.width() / 8 * (size.height() / 8) * 8;
        // The header plus two planes: 14 + 2 × 1536 = 3086 for 256 × 48, and 14 + 9600 = 9614 for
        // the font.
        QCOMPARE(channel.txLen, 14 + 2 * planeBytes);
        QCOMPARE(payload(channel).left(14).toHex(' '), header.toHex(' '));
        // Yellow everywhere: every bit of both planes is set.
        QCOMPARE(payload(channel).mid(14), QByteArray(2 * planeBytes, char(0xFF)));
        // Once per picture, however many rows it has.
        QCOMPARE(f.status, QStringList{QStringLiteral("4:전송 준비 중")});
    }

    // A channel counts as on from 128 upward; 127 is off, and blue plays no part.
    void colourThreshold_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("green");
        QTest::newRow("yellow") << qRgb(255, 255, 0) << true << true;
        QTest::newRow("red") << qRgb(255, 0, 0) << true << false;
        QTest::newRow("grey 128") << qRgb(128, 128, 128) << true << true;
        QTest::newRow("127,255,0") << qRgb(127, 255, 0) << false << true;
        QTest::newRow("blue") << qRgb(0, 0, 255) << false << false;
        QTest::newRow("127,127,255") << qRgb(127, 127, 255) << false << false;
    }
    void colourThreshold()
    {
        QFETCH(QRgb, colour);
        QFETCH(bool, red);
        QFETCH(bool, green);
        // One pixel at (1, 0) of a 16 × 8 picture: bit 0x40 of the first byte of each plane.
        Fixture f;
        f.lines[1] = {1, QStringLiteral("p.bmp"), 0, 5, 30, 0};
        QImage image = filled(16, 8, qRgb(0, 0, 0));
        image.setPixel(1, 0, colour);
        f.picture("Data/p.bmp", image);
        ChannelState channel;
        QVERIFY(f.send(1, channel));
        const QByteArray bytes = payload(channel);
        QCOMPARE(bytes.size(), 14 + 2 * 16);
        // The red plane comes first; x = 0 takes bit 0x80, so x = 1 takes 0x40.
        QCOMPARE(quint8(bytes[14]), red ? 0x40 : 0);
        // A 16 × 8 picture has 2 bytes a row over 8 rows, so the green plane starts 16 bytes after
        // the red.
        QCOMPARE(quint8(bytes[14 + 16]), green ? 0x40 : 0);
        QCOMPARE(bytes.mid(15, 15), QByteArray(15, '\0'));
        QCOMPARE(bytes.mid(31), QByteArray(15, '\0'));
    }

    void partialBlocksAreDropped()
    {
        // 20 × 10: two bytes a row, eight rows; the last 4 columns and 2 rows are not sent.
        Fixture f;
        f.lines[2] = {1, QStringLiteral("w.bmp"), 0, 5, 30, 0};
        // Column 0 is red, and so is everything outside the whole 16 × 8 area.
        QImage image = filled(20, 10, qRgb(0, 0, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                if (x == 0 || x >= 16 || y >= 8)
                    image.setPixel(x, y, qRgb(255, 0, 0));
        f.picture("Data/w.bmp", image);
        ChannelState channel;
        QVERIFY(f.send(2, channel));
        const QByteArray bytes = payload(channel);
        // Both sizes are rounded down to whole blocks: 20 columns give 2 bytes and 10 rows give 1.
        QCOMPARE(quint8(bytes[5]), 2);
        QCOMPARE(quint8(bytes[6]), 1);
        QCOMPARE(bytes.size(), 14 + 2 * 2 * 8);
        for (int row = 0; row < 8; ++row) {
            // Only column 0 of the kept area is red, so each red-plane row reads 0x80 then 0x00;
            // the red in columns 16–19 and rows 8–9 never appears.
            QCOMPARE(quint8(bytes[14 + 2 * row]), 0x80);
            QCOMPARE(quint8(bytes[15 + 2 * row]), 0x00);
        }
    }

    void refusesOversizedPicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("log");
        // 512 × 96 has 64 × 12 = 768 blocks, giving 14 + 2 × 768 × 8 = 12302 bytes, over 9999;
        // 2048 × 16 is 256 bytes wide, one more than a width byte holds.
        QTest::newRow("512x96") << QSize(512, 96) << "[그림] 이미지가 너무 큽니다 (512x96)";
        QTest::newRow("2048x16") << QSize(2048, 16) << "[그림] 이미지가 너무 큽니다 (2048x16)";
    }
    void refusesOversizedPicture()
    {
        QFETCH(QSize, size);
        QFETCH(QString, log);
        Fixture f;
        f.lines[1] = {1, QStringLiteral("big.bmp"), 0, 5, 30, 0};
        f.picture("Data/big.bmp", filled(size.width(), size.height(), qRgb(255, 0, 0)), 4);
        ChannelState channel;
        QString refusal;
        QVERIFY(!f.send(1, channel, &refusal));
        QCOMPARE(refusal, log);
        // A refusal leaves txLen at 0, so nothing is sent for the entry.
        QCOMPARE(channel.txLen, 0);
    }

    void largestPictureFits()
    {
        Fixture f;
        f.lines[1] = {1, QStringLiteral("max.bmp"), 0, 5, 30, 0};
        // 312 × 2 = 624 blocks would give 14 + 2 × 624 × 8 = 9998 bytes, within the limit.
        f.picture("Data/max.bmp", filled(312 * 8, 2 * 8, qRgb(0, 255, 0)), 4);
        ChannelState channel;
        QString refusal;
        // 624 blocks fit the payload; but 312 bytes a row do not fit the width byte.
        QVERIFY(!f.send(1, channel, &refusal));
        // 208 bytes a row over 3 block rows is again 624 blocks and 9998 bytes, now with a width
        // that fits.
        f.picture("Data/max.bmp", filled(208 * 8, 3 * 8, qRgb(0, 255, 0)), 4);
        QVERIFY2(f.send(1, channel, &refusal), qPrintable(refusal));
        QCOMPARE(channel.txLen, 14 + 2 * 624 * 8);
        QVERIFY(channel.txLen <= 9999);
    }

    void refusesNumberOutsideSlots_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("0") << 0;
        QTest::newRow("55") << 55;
        QTest::newRow("-1") << -1;
    }
    void refusesNumberOutsideSlots()
    {
        QFETCH(int, number);
        Fixture f;
        ChannelState channel;
        QString refusal;
        QVERIFY(!f.send(number, channel, &refusal));
        QVERIFY(refusal.startsWith(QStringLiteral("[그림] ")));
    }

    void prepareChoosesFileOrBlack()
    {
        Fixture f;
        f.picture("Data/same.bmp", filled(16, 8, qRgb(255, 0, 0)));
        f.picture("Item/same.bmp", filled(24, 8, qRgb(0, 255, 0)));
        f.lines[1] = {1, QStringLiteral("same.bmp"), 0, 5, 30, 0};
        // Gubun 2 sends entry 2 to Item/same.bmp, not to the Data picture of the same name.
        f.lines[2] = {2, QStringLiteral("same.bmp"), 0, 5, 30, 3};
        f.lines[3] = {0, QStringLiteral("same.bmp"), 0, 5, 30, 0};
        f.lines[4] = {1, QStringLiteral("missing.bmp"), 0, 5, 30, 0};
        ChannelState channel;
        QList<QImage> shown;
        connect(&f.command, &ImageCommand::imgTxChanged, this,
                [&](const QImage& image) { shown << image; });

        QVERIFY(f.send(1, channel)); // Gubun 1: Data folder
        QCOMPARE(f.command.imgTx(), filled(16, 8, qRgb(255, 0, 0)));
        QVERIFY(f.send(2, channel)); // Gubun 2: Item folder
        QCOMPARE(f.command.imgTx(), filled(24, 8, qRgb(0, 255, 0)));
        QVERIFY(f.send(3, channel)); // Gubun 0 names no file: black, same size
        QCOMPARE(f.command.imgTx(), filled(24, 8, qRgb(0, 0, 0)));
        // Reloads the 24 × 8 green picture so the next black one has a known size.
        f.send(2, channel);
        QVERIFY(f.send(4, channel)); // unreadable: black of the size it had
        QCOMPARE(f.command.imgTx(), filled(24, 8, qRgb(0, 0, 0)));
        f.send(2, channel);
        // The result for number 0 is not checked, only that imgTx turns black at the last size.
        f.send(0, channel, nullptr, 'B'); // other letters blank imgTx
        QCOMPARE(f.command.imgTx(), filled(24, 8, qRgb(0, 0, 0)));
        // One imgTxChanged for each of the seven sends, including the unchecked ones.
        QCOMPARE(shown.size(), 7);
        QCOMPARE(shown.last(), f.command.imgTx());
    }

    void pictureFileByNumber()
    {
        Fixture f;
        f.config.Fonts[4].Image = QStringLiteral("큰숫자.bmp");
        // Numbers 41 to 49 map to the Item data screens 1 to 9 by number − 40.
        QCOMPARE(f.command.pictureFile(41), f.dir.filePath("Item/데이타_1.bmp"));
        QCOMPARE(f.command.pictureFile(49), f.dir.filePath("Item/데이타_9.bmp"));
        // number − 50 indexes Fonts, so 54 takes Fonts[4] from the Font folder.
        QCOMPARE(f.command.pictureFile(54), f.dir.filePath("Font/큰숫자.bmp"));
        // 55 lies past the last slot and yields an empty path.
        QCOMPARE(f.command.pictureFile(55), QString());
        // Names from files are bare names inside their folder.
        f.lines[1] = {1, QStringLiteral("../Item/데이타_1.bmp")};
        f.lines[2] = {2, QStringLiteral("sub/x.bmp"), 0, 5, 30, 1};
        f.config.Fonts[0].Image = QStringLiteral("../../passwd.bmp");
        // Directory parts are dropped and the folder comes from Gubun, so "../Item/" still lands
        // in Data.
        QCOMPARE(f.command.pictureFile(1), f.dir.filePath("Data/데이타_1.bmp"));
        QCOMPARE(f.command.pictureFile(2), f.dir.filePath("Item/x.bmp"));
        // The font name is reduced to its bare file name inside Font as well.
        QCOMPARE(f.command.pictureFile(50), f.dir.filePath("Font/passwd.bmp"));
        // Before any send, imgTx already holds a 256 × 48 picture.
        QCOMPARE(f.command.imgTx().size(), QSize(256, 48));
    }
};

QTEST_GUILESS_MAIN(TestImageCommand)
#include "tst_imagecommand.moc"
