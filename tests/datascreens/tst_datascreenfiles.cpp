/*
 * Tests DataScreenFiles, which reads and writes the two INI files of each of the nine data
 * screens: the background (an image name plus 20 element sections) and the display fields (17
 * sections). It also tests the DataScreens model that holds them. Texts pass through Cp949, the
 * encoding the files are stored in. Readers turn bad, oversized or missing values into clamped,
 * cut or default values instead of failing. Writers update the existing file, so keys and sections
 * they do not handle keep their bytes. Expected output is compared as exact CRLF text, and round
 * trips go through temporary folders.
 */
#include "core/cp949.h"
#include "core/inifile.h"
#include "datascreens/datascreenfiles.h"
#include "datascreens/datascreens.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace DataScreenFiles;

class TestDataScreenFiles : public QObject
{
    Q_OBJECT
private slots:
    void colorText_data();
    void colorText();
    void colorTextRoundTrip();
    void fileNamesCarryTheKoreanBaseName();
    void backgroundWithOnlyImageHasTwentyFreeSlots();
    void backgroundIsWrittenWithAllSlotsInKeyOrder();
    void displayFieldsAreWrittenInKeyOrder();
    void recordsRoundTripForEveryColour();
    void unreachedSlotsSurviveReadAndWrite();
    void badValuesReadAsDefaults();
    void longTextsAreCutToTheirRoom();
    void hostileNumbersAreClampedToTheEditorsRange();
    void unknownKeysSurviveAWrite();
    void failedWriteReportsAndKeepsTheOldFile();
    void modelReadsAllScreensAndRefusesBadIndexes();
};

// Colour text holds three comma-separated bits giving code values 1, 2 and 4. A piece counts only
// when it is exactly "1".
void TestDataScreenFiles::colorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // For example, "1,1,0" gives 1 + 2 = 3. Any piece count other than three gives the default, 1.
    QTest::newRow("red") << "1,0,0" << 1;
    QTest::newRow("green") << "0,1,0" << 2;
    QTest::newRow("yellow") << "1,1,0" << 3;
    QTest::newRow("blue only") << "0,0,1" << 4;
    QTest::newRow("spaces clear bits") << "1, 1, 0" << 1;
    QTest::newRow("two pieces") << "0,1" << 1;
    QTest::newRow("empty") << "" << 1;
    // Empty pieces are removed before counting: ",0,,1,1," becomes "0,1,1", which is 2 + 4 = 6.
    QTest::newRow("empty pieces dropped") << ",0,,1,1," << 6;
    QTest::newRow("four pieces") << "0,1,0,0" << 1;
    QTest::newRow("other digits") << "2,1,0" << 2;
}

void TestDataScreenFiles::colorText()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(int(ColorCodes::fromText(text)), code);
}

void TestDataScreenFiles::colorTextRoundTrip()
{
    // toText writes the bits in the same order, so code 6 (2 + 4) gives "0,1,1" and every code
    // from 0 to 7 survives a round trip.
    QCOMPARE(ColorCodes::toText(1), QStringLiteral("1,0,0"));
    QCOMPARE(ColorCodes::toText(6), QStringLiteral("0,1,1"));
    for (int code = 0; code < 8; ++code)
        QCOMPARE(int(ColorCodes::fromText(ColorCodes::toText(ColorCode(code)))), code);
    // toRgb gives yellow for 3, and black for 4 and for 0.
    QCOMPARE(ColorCodes::toRgb(3), qRgb(255, 255, 0));
    QCOMPARE(ColorCodes::toRgb(4), qRgb(0, 0, 0));
    QCOMPARE(ColorCodes::toRgb(0), qRgb(0, 0, 0));
}

void TestDataScreenFiles::fileNamesCarryTheKoreanBaseName()
{
    // Screen indexes start at 0 and file names at 1, so index 2 gives 데이타_3. Indexes 9 and -1 are
    // out of range and give an empty path.
    QCOMPARE(DataScreenNames().size(), 9);
    QCOMPARE(ScreenLabels().at(8), QStringLiteral("데이터 #9"));
    QCOMPARE(backgroundFilePath("/w/Item", 2), QStringLiteral("/w/Item/데이타_3.ini"));
    QCOMPARE(renderedBackgroundPath("/w/Item", 2), QStringLiteral("/w/Item/데이타_3.bmp"));
    QCOMPARE(displayFieldFilePath("/w/Item", 2), QStringLiteral("/w/Item/데이타_3_str.ini"));
    QVERIFY(backgroundFilePath("/w/Item", 9).isEmpty());
    QVERIFY(displayFieldFilePath("/w/Item", -1).isEmpty());
}

void TestDataScreenFiles::backgroundWithOnlyImageHasTwentyFreeSlots()
{
    // Only the Background section is present, so every slot takes the defaults and counts as free.
    const DataBackground bg =
        readBackground(IniFile::fromBytes(Cp949::encode(u"[Background]\nImage=산업.bmp\n")));
    QCOMPARE(bg.Image, QStringLiteral("산업.bmp"));
    for (const BackgroundElement& e : bg.Elements) {
        QVERIFY(e.isFree());
        QCOMPARE(e.FontName, QStringLiteral("굴림체"));
        QCOMPARE(e.FontSize, 10);
        QVERIFY(e.Bold);
        QCOMPARE(int(e.Color), 1);
        QCOMPARE(e.X, 0);
    }
    // A missing file reads as a default DataBackground rather than an error.
    QCOMPARE(readBackgroundFile("/nonexistent/데이타_1.ini"), DataBackground());
}

void TestDataScreenFiles::backgroundIsWrittenWithAllSlotsInKeyOrder()
{
    DataBackground bg;
    bg.Image = QStringLiteral("back.bmp");
    bg.Elements[0].Text = QStringLiteral("무재해");
    bg.Elements[4].Text = QStringLiteral("목표");
    bg.Elements[4].Bold = false;
    bg.Elements[4].Color = 3;
    bg.Elements[19].Text = QStringLiteral("끝");
    IniFile ini;
    writeBackground(ini, bg);
    const QString text = Cp949::decode(ini.toBytes());
    // All 20 element sections are written after Background, even though only three slots carry
    // text.
    QCOMPARE(ini.sectionNames().size(), 21);
    QCOMPARE(ini.sectionNames().first(), QStringLiteral("Background"));
    int emptyTexts = 0;
    for (int slot = 1; slot <= 20; ++slot) {
        const QString section = QStringLiteral("Element_%1").arg(slot);
        QCOMPARE(ini.keyNames(section),
                 QStringList({"TEXT", "X", "Y", "FontName", "FontSize", "Bold", "Color"}));
        emptyTexts += ini.readString(section, u"TEXT").isEmpty();
    }
    QCOMPARE(emptyTexts, 17);
    // Unset fields are written with their defaults, Bold=false becomes 0, colour 3 becomes
    // "1,1,0", and every line ends in CRLF.
    QVERIFY(text.contains("[Element_5]\r\nTEXT=목표\r\nX=0\r\nY=0\r\nFontName=굴림체\r\n"
                          "FontSize=10\r\nBold=0\r\nColor=1,1,0\r\n"));
}

void TestDataScreenFiles::displayFieldsAreWrittenInKeyOrder()
{
    DisplayFields fields;
    // Fields are in the order of the expected text: Use, X, Y, FontType, Color, MemAddr, TotalLen,
    // DotLen.
    fields[1] = {true, 120, 17, 2, 2, 5, 4, 0};
    IniFile ini;
    writeDisplayFields(ini, fields);
    QCOMPARE(ini.sectionNames().size(), 17);
    QVERIFY(Cp949::decode(ini.toBytes())
                .contains("[Element_2]\r\nUse=1\r\nX=120\r\nY=17\r\nFontType=2\r\nColor=0,1,0\r\n"
                          "MemAddr=5\r\nTotalLen=4\r\nDotLen=0\r\n"));
    // A missing file gives the defaults.
    const DisplayFields none = readDisplayFieldFile("/nonexistent/데이타_1_str.ini");
    // A missing file gives defaults: FontType 1 and TotalLen 5.
    QCOMPARE(none[16], DisplayField());
    QCOMPARE(none[0].FontType, 1);
    QCOMPARE(none[0].TotalLen, 5);
}

void TestDataScreenFiles::recordsRoundTripForEveryColour()
{
    QTemporaryDir dir;
    DataBackground bg;
    bg.Image = QStringLiteral("배경.bmp");
    DisplayFields fields;
    // Eight slots cover every colour code, negative Y values and both bold states, so a loss in
    // colour text or in sign would break the equality.
    for (int code = 0; code < 8; ++code) {
        bg.Elements[code] = {QStringLiteral("글자 %1").arg(code),
                             code,
                             -code,
                             "NanumGothic",
                             12 + code,
                             code % 2 == 0,
                             ColorCode(code)};
        fields[code] = {code % 2 == 1,   code * 30, code * 5, code % 5 + 1,
                        ColorCode(code), 35 + code, code,     code % 2};
    }
    QString error;
    QVERIFY2(writeBackgroundFile(dir.filePath("b.ini"), bg, &error), qPrintable(error));
    QVERIFY2(writeDisplayFieldFile(dir.filePath("f.ini"), fields, &error), qPrintable(error));
    QCOMPARE(readBackgroundFile(dir.filePath("b.ini")), bg);
    QCOMPARE(readDisplayFieldFile(dir.filePath("f.ini")), fields);
}

void TestDataScreenFiles::unreachedSlotsSurviveReadAndWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("데이타_1_str.ini");
    QByteArray stored;
    // Only sections 14 to 17 are written by hand. Element_17 is read[16], with X 170, Y 7,
    // FontType 5 and MemAddr 67.
    for (int slot = 14; slot <= 17; ++slot)
        stored += QStringLiteral("[Element_%1]\r\nUse=1\r\nX=%2\r\nY=%3\r\nFontType=%4\r\n"
                                 "Color=0,1,0\r\nMemAddr=%5\r\nTotalLen=3\r\nDotLen=1\r\n")
                      .arg(slot)
                      .arg(slot * 10)
                      .arg(slot - 10)
                      .arg(slot - 12)
                      .arg(slot + 50)
                      .toLatin1();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stored);
    file.close();
    const DisplayFields read = readDisplayFieldFile(path);
    QCOMPARE(read[16], (DisplayField{true, 170, 7, 5, 2, 67, 3, 1}));
    QString error;
    QVERIFY(writeDisplayFieldFile(path, read, &error));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Each of the four sections comes back with its bytes unchanged, in its place.
    QVERIFY(written.contains(stored));
    QCOMPARE(readDisplayFieldFile(path), read);
}

void TestDataScreenFiles::badValuesReadAsDefaults()
{
    // Non-numbers, empty values and the fraction 3.5 give defaults, and two-piece colour text
    // gives 1. Use=7 and Bold=-1 read as true.
    const IniFile ini = IniFile::fromBytes("[Element_1]\nUse=yes\nX=12a\nY=\nFontType=x\n"
                                           "TotalLen=3.5\nDotLen=1\nColor=1,1\n"
                                           "[Element_2]\nUse=7\nBold=-1\n");
    const DisplayFields fields = readDisplayFields(ini);
    QCOMPARE(fields[0], (DisplayField{false, 0, 0, 1, 1, 0, 5, 1}));
    QVERIFY(fields[1].Use);
    const DataBackground bg = readBackground(
        IniFile::fromBytes("[Element_1]\nBold=0\nFontSize=big\n[Element_2]\nBold=-1\n"));
    QVERIFY(!bg.Elements[0].Bold);
    // "big" is not a number, so FontSize falls back to the default 10.
    QCOMPARE(bg.Elements[0].FontSize, 10);
    QVERIFY(bg.Elements[1].Bold);
}

void TestDataScreenFiles::hostileNumbersAreClampedToTheEditorsRange()
{
    // Values the background editor cannot enter, at the ends of the int range: read as the
    // nearest value it can, so that drawing never computes past an int.
    const DataBackground bg = readBackground(
        IniFile::fromBytes("[Element_1]\nTEXT=1\nX=2147483647\nY=-2147483648\nFontSize=2147483647\n"
                           "[Element_2]\nTEXT=2\nX=-10000\nY=10000\nFontSize=-5\n"
                           "[Element_3]\nTEXT=3\nX=-9999\nY=9999\nFontSize=200\n"));
    const auto xyz = [&bg](int slot) {
        const BackgroundElement& e = bg.Elements[size_t(slot)];
        return QList<int>{e.X, e.Y, e.FontSize};
    };
    // X and Y are clamped to -9999 through 9999 and FontSize to 1 through 200. For example,
    // 2147483647 reads as 9999 and -5 reads as 1.
    QCOMPARE(xyz(0), (QList<int>{9999, -9999, 200}));
    QCOMPARE(xyz(1), (QList<int>{-9999, 9999, 1}));
    QCOMPARE(xyz(2), (QList<int>{-9999, 9999, 200}));
}

void TestDataScreenFiles::longTextsAreCutToTheirRoom()
{
    const QString longKorean(30, QChar(u'가')); // 60 CP949 bytes
    IniFile ini;
    ini.writeString(u"Background", u"Image", QStringLiteral("../../etc/") + QString(120, 'x'));
    ini.writeString(u"Element_1", u"TEXT", longKorean);
    ini.writeString(u"Element_1", u"FontName", QString(60, 'F'));
    const DataBackground bg = readBackground(IniFile::fromBytes(ini.toBytes()));
    // The image name keeps only its file-name part, cut to 100 bytes. TEXT is cut to 50 CP949
    // bytes, which is 25 two-byte characters, and FontName to 50.
    QCOMPARE(bg.Image, QString(100, 'x')); // the file-name part, cut to 100 bytes
    QCOMPARE(bg.Elements[0].Text, QString(25, QChar(u'가')));
    QCOMPARE(bg.Elements[0].FontName, QString(50, 'F'));
}

void TestDataScreenFiles::unknownKeysSurviveAWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A comment line, an extra key in Background and an unknown section are written by hand.
    file.write("; made by hand\r\n[Background]\r\nImage=a.bmp\r\nOwner=kim\r\n[Extra]\r\nK=1\r\n");
    file.close();
    DataBackground bg = readBackgroundFile(path);
    bg.Image = QStringLiteral("b.bmp");
    QString error;
    // The write must merge into the file on disk; only Image changes.
    QVERIFY(writeBackgroundFile(path, bg, &error));
    const IniFile back = IniFile::fromFile(path);
    QCOMPARE(back.readString(u"Background", u"Owner"), QStringLiteral("kim"));
    QCOMPARE(back.readString(u"Extra", u"K"), QStringLiteral("1"));
    QCOMPARE(back.readString(u"Background", u"Image"), QStringLiteral("b.bmp"));
}

void TestDataScreenFiles::failedWriteReportsAndKeepsTheOldFile()
{
    QTemporaryDir dir;
    // A folder where the file should be: it cannot be read for the update nor replaced.
    QVERIFY(QDir(dir.path()).mkdir("데이타_1.ini"));
    QString error;
    // Writing fails with a message and leaves the directory in place.
    QVERIFY(!writeBackgroundFile(dir.filePath("데이타_1.ini"), DataBackground(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(dir.filePath("데이타_1.ini")).isDir());
    // A missing folder: nothing written, an error given.
    error.clear();
    QVERIFY(!writeDisplayFieldFile(dir.filePath("none/f.ini"), DisplayFields(), &error));
    QVERIFY(!error.isEmpty());
}

void TestDataScreenFiles::modelReadsAllScreensAndRefusesBadIndexes()
{
    QTemporaryDir dir;
    // The model holds one DisplayFields per screen for indexes 0 to 8, and a single background.
    DataScreens screens(dir.path());
    for (int screen = 0; screen < 9; ++screen) {
        DisplayFields* fields = screens.mutableFields(screen);
        QVERIFY(fields);
        (*fields)[0] = {true, screen + 1, 2, 3, 2, 41, 4, 1};
        QString error;
        QVERIFY(screens.writeDisplayFields(screen, &error));
    }
    // A second model on the same folder proves the values came from disk.
    DataScreens again(dir.path());
    again.readAllDisplayFields();
    for (int screen = 0; screen < 9; ++screen)
        QCOMPARE(again.fields(screen)[0].X, screen + 1);
    QVERIFY(QFile::exists(dir.filePath("데이타_9_str.ini")));

    // Index 9 is refused everywhere: mutableFields returns null, fields gives defaults, and read
    // and write return false, write with an error message.
    QVERIFY(!again.mutableFields(9));
    QCOMPARE(again.fields(-1)[0], DisplayField());
    QVERIFY(!again.readDisplayFields(9));
    QString error;
    QVERIFY(!again.writeDisplayFields(9, &error));
    QVERIFY(!error.isEmpty());

    again.background().Image = QStringLiteral("x.bmp");
    QVERIFY(again.writeBackground(2, &error));
    // The background is cleared first, so the Image seen afterwards must have been reloaded from
    // 데이타_3.ini.
    again.background() = DataBackground();
    QVERIFY(again.readBackground(2));
    QCOMPARE(again.background().Image, QStringLiteral("x.bmp"));
}

QTEST_GUILESS_MAIN(TestDataScreenFiles)
#include "tst_datascreenfiles.moc"
