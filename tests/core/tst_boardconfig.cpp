/*
 * Tests how the board settings file is loaded into a BoardConfig and saved back: LoadConfig and
 * SaveConfig work through the file, and ReadConfig and WriteConfig work on an IniFile in memory. A
 * missing file gives defaults and no error. Most unreadable values fall back to their defaults
 * without a message. Unreadable Bright entries and Start dates, and a path that cannot be read,
 * add a message to the result's errors. A save writes CP949 text with CRLF line ends. It keeps
 * unknown sections and keys, and the exact bytes of values the record did not change. The
 * formatting and parsing of dates and the local time helper are checked as well.
 */
#include "../fifoguard.h"
#include "core/boardconfig.h"
#include "core/cp949.h"
#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The 123 ms let tests see that the file keeps only whole seconds. LoadConfig uses this time for
// Start dates that are missing or unreadable.
const QDateTime Now(QDate(2024, 5, 6), QTime(7, 8, 9, 123));

void writePlain(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// CurTemp and CurHum are left out; the expected file text in the first test shows they are not
// written.
bool sameSensor(const SensorSetting& a, const SensorSetting& b)
{
    return a.GetMode == b.GetMode && a.OnDo_Min == b.OnDo_Min && a.OnDO_Max == b.OnDO_Max &&
           a.OnDo_Use == b.OnDo_Use && a.OnDo_Disp_Min == b.OnDo_Disp_Min &&
           a.OnDo_Disp_Max == b.OnDo_Disp_Max && a.Hum_Min == b.Hum_Min && a.Hum_Max == b.Hum_Max &&
           a.Hum_Use == b.Hum_Use && a.Hum_Disp_Min == b.Hum_Disp_Min &&
           a.Hum_Disp_Max == b.Hum_Disp_Max;
}

// Everything that is stored in the file.
void compareStored(const BoardConfig& a, const BoardConfig& b)
{
    QCOMPARE(a.TxMode, b.TxMode);
    QCOMPARE(a.IP, b.IP);
    QCOMPARE(a.Port, b.Port);
    QCOMPARE(a.ComPort, b.ComPort);
    QCOMPARE(a.ComSpeed, b.ComSpeed);
    QCOMPARE(a.BrightMode, b.BrightMode);
    QCOMPARE(a.ComDevice, b.ComDevice);
    for (size_t i = 0; i < a.Bright.size(); ++i) {
        QCOMPARE(a.Bright[i].Use, b.Bright[i].Use);
        QCOMPARE(a.Bright[i].Hour, b.Bright[i].Hour);
        QCOMPARE(a.Bright[i].Minute, b.Bright[i].Minute);
        QCOMPARE(a.Bright[i].Level, b.Bright[i].Level);
    }
    QCOMPARE(a.SchFile, b.SchFile);
    for (size_t i = 0; i < a.Counters.size(); ++i) {
        QCOMPARE(a.Counters[i].TargetDay, b.Counters[i].TargetDay);
        QCOMPARE(a.Counters[i].Start, b.Counters[i].Start);
    }
    QVERIFY(sameSensor(a.Sensor[0], b.Sensor[0]));
    for (size_t i = 0; i < a.Fonts.size(); ++i) {
        QCOMPARE(a.Fonts[i].Width, b.Fonts[i].Width);
        QCOMPARE(a.Fonts[i].Height, b.Fonts[i].Height);
        QCOMPARE(a.Fonts[i].Gap, b.Fonts[i].Gap);
        QCOMPARE(a.Fonts[i].Image, b.Fonts[i].Image);
    }
}

} // namespace

class TestBoardConfig : public QObject
{
    Q_OBJECT

private slots:
    void noFileGivesDefaultsAndFirstSaveWritesEveryKey();
    void bright_data();
    void bright();
    void brightErrorDoesNotStopLoading();
    void unreadableValuesGiveDefaults();
    void savedValuesReadBack();
    void unknownSectionsSurviveSave();
    void fileAndDocumentAgree();
    void longTextsCutAtCharacterBoundary();
    void comDeviceStoredOnlyWhenSet();
    void refusedSaveReportsAndKeepsFile();
    void unreadableFileIsReportedAndGivesDefaults_data();
    void unreadableFileIsReportedAndGivesDefaults();
    void untouchedValuesKeepTheirBytes();
    void unreadStartKeepsItsBytes();
    void startInASkippedHour();
    void savesInAFolderNamedWithPercentSigns();
    void formatDateTime_data();
    void formatDateTime();
    void parseDateTime_data();
    void parseDateTime();
};

void TestBoardConfig::noFileGivesDefaultsAndFirstSaveWritesEveryKey()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    BoardConfig config;
    // A file that does not exist is no error; every value takes its default.
    QVERIFY(LoadConfig(config, path, Now).errors.isEmpty());

    QCOMPARE(config.TxMode, 0);
    QCOMPARE(config.IP, QStringLiteral("192.168.0.100"));
    QCOMPARE(config.Port, 3001);
    QCOMPARE(config.ComPort, 1);
    QCOMPARE(config.ComSpeed, 9600);
    QCOMPARE(config.BrightMode, 2);
    QCOMPARE(config.Bright[0].Use, 1);
    for (const BrightSlot& slot : config.Bright) {
        QCOMPARE(slot.Hour, 0);
        QCOMPARE(slot.Minute, 0);
        QCOMPARE(slot.Level, 10);
    }
    QCOMPARE(config.Bright[1].Use, 0);
    QCOMPARE(config.SchFile, QStringLiteral("noname.sch"));
    for (const CounterSetting& counter : config.Counters) {
        QCOMPARE(counter.TargetDay, 1000);
        QCOMPARE(counter.Start, Now);
        // -9999 is the default of the values that are not read from the file.
        QCOMPARE(counter.AchievedDays, -9999);
        QCOMPARE(counter.AchievementRate, -9999);
    }
    SensorSetting sensor;
    sensor.OnDo_Min = 200, sensor.OnDO_Max = 1098, sensor.OnDo_Use = 250;
    sensor.OnDo_Disp_Min = -10, sensor.OnDo_Disp_Max = 40;
    sensor.Hum_Min = 200, sensor.Hum_Max = 1098, sensor.Hum_Use = 250;
    sensor.Hum_Disp_Min = 0, sensor.Hum_Disp_Max = 100;
    QVERIFY(sameSensor(config.Sensor[0], sensor));
    QCOMPARE(config.Sensor[0].CurTemp, -9999.0f);
    QCOMPARE(config.Sensor[0].CurHum, -9999.0f);
    for (const FontSlot& font : config.Fonts) {
        QCOMPARE(font.Width, 2);
        QCOMPARE(font.Height, 16);
        QCOMPARE(font.Gap, 14);
        QCOMPARE(font.Image, QString());
    }
    QCOMPARE(config.SpareCells, (std::array<int, 4>{-9999, -9999, -9999, -9999}));
    QCOMPARE(config.ComDevice, QString());

    QString error;
    QVERIFY2(SaveConfig(config, path, &error), qPrintable(error));
    // Now printed as the file stores it: a 12-hour clock with a marker before the time and no
    // milliseconds.
    const QString start = QStringLiteral("2024-05-06 오전 7:08:09");
    // The Windows layout: no blank line between sections.
    QString expected = QStringLiteral("[SYSTEM]\r\nTxMode=0\r\nIP=192.168.0.100\r\nPort=3001\r\n"
                                      "ComPort=1\r\nComSpeed=9600\r\nBrightMode=2\r\n"
                                      "[Bright]\r\n1=1,0,0,10\r\n2=0,0,0,10\r\n3=0,0,0,10\r\n"
                                      "4=0,0,0,10\r\n5=0,0,0,10\r\n"
                                      "[Sch]\r\nFile=noname.sch\r\n");
    for (int n = 1; n <= 3; ++n)
        expected += QStringLiteral("[Mujae_%1]\r\nTargetDay=1000\r\nStart=%2\r\n")
                        .arg(QString::number(n), start);
    expected += QStringLiteral("[Sensor_1]\r\nGetMode=0\r\nOnDo_Min=200\r\nOnDO_Max=1098\r\n"
                               "OnDo_Use=250\r\nOnDo_Disp_Min=-10\r\nOnDo_Disp_Max=40\r\n"
                               "Hum_Min=200\r\nHum_Max=1098\r\nHum_Use=250\r\n"
                               "Hum_Disp_Min=0\r\nHum_Disp_Max=100\r\n");
    for (int n = 1; n <= 5; ++n)
        expected +=
            QStringLiteral("[Font_%1]\r\nWidth=2\r\nHeight=16\r\nGap=14\r\nImage=\r\n").arg(n);
    // The file is CP949, so it is decoded before it is compared with the expected text, which
    // contains Hangul.
    QCOMPARE(Cp949::decode(readAll(path)), expected);

    // Loading what was saved gives the same record, the start dates to the second.
    BoardConfig reread;
    // Reading three days later shows that Start comes from the file and not from the reading time.
    // 07:08:09.123 comes back as 07:08:09.000, which is Now.addMSecs(-123).
    QVERIFY(LoadConfig(reread, path, Now.addDays(3)).errors.isEmpty());
    BoardConfig expectedConfig = config;
    for (CounterSetting& counter : expectedConfig.Counters)
        counter.Start = Now.addMSecs(-123);
    compareStored(reread, expectedConfig);
}

// Each Bright entry is "Use,Hour,Minute,Level". A wrong count of numbers falls back silently to
// 0,0,0,10, and a piece that is not an integer is reported. Slot 1 is forced to Use 1 even when
// its other values fall back.
void TestBoardConfig::bright_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected"); // Use, Hour, Minute, Level
    QTest::addColumn<bool>("reportsError");
    const QList<int> fallback{0, 0, 0, 10};
    QTest::newRow("three numbers fall back") << 2 << QStringLiteral("1,7,30") << fallback << false;
    QTest::newRow("five numbers fall back")
        << 3 << QStringLiteral("1,2,3,4,5") << fallback << false;
    QTest::newRow("slot 1 is always in use")
        << 1 << QStringLiteral("0,6,0,5") << QList<int>{1, 6, 0, 5} << false;
    // Dropping the empty pieces leaves exactly four numbers, so the entry is accepted.
    QTest::newRow("empty pieces dropped")
        << 4 << QStringLiteral(",1,,7,30,,2,") << QList<int>{1, 7, 30, 2} << false;
    QTest::newRow("blanks around pieces")
        << 5 << QStringLiteral("1, 23 ,59, 9") << QList<int>{1, 23, 59, 9} << false;
    QTest::newRow("empty entry falls back") << 2 << QString() << fallback << false;
    QTest::newRow("not an integer") << 2 << QStringLiteral("1,x,0,5") << fallback << true;
    QTest::newRow("real is not an integer") << 3 << QStringLiteral("1,2,3,4.5") << fallback << true;
    QTest::newRow("slot 1 after an error")
        << 1 << QStringLiteral("0,6,?,5") << QList<int>{1, 0, 0, 10} << true;
}

void TestBoardConfig::bright()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    QFETCH(bool, reportsError);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    writePlain(path,
               Cp949::encode(QStringLiteral("[Bright]\n%1=%2\n").arg(QString::number(slot), text)));

    BoardConfig config;
    const ConfigLoadResult result = LoadConfig(config, path, Now);
    // Slots are numbered from 1 in the file and from 0 in the array.
    const BrightSlot& loaded = config.Bright[slot - 1];
    QCOMPARE((QList<int>{loaded.Use, loaded.Hour, loaded.Minute, loaded.Level}), expected);
    QCOMPARE(result.errors.size(), reportsError ? 1 : 0);
}

void TestBoardConfig::brightErrorDoesNotStopLoading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // A bad Bright entry comes first so the test can show that later entries and later sections
    // are still read.
    writePlain(path, "[Bright]\n2=1,x,0,5\n3=1,8,15,7\n[Sch]\nFile=today.sch\n"
                     "[Font_5]\nGap=3\n");
    BoardConfig config;
    const ConfigLoadResult result = LoadConfig(config, path, Now);
    QCOMPARE(result.errors.size(), 1);
    const QString message = result.errors.constFirst();
    // The message gives the offending piece, the section and the whole entry text.
    QVERIFY2(message.contains(QStringLiteral("'x' is not a valid integer value")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Bright")) &&
                 message.contains(QStringLiteral("1,x,0,5")),
             qPrintable(message));
    QCOMPARE(config.Bright[2].Hour, 8);
    QCOMPARE(config.SchFile, QStringLiteral("today.sch"));
    QCOMPARE(config.Fonts[4].Gap, 3);
    // Reading the Font sections leaves SpareCells at their defaults.
    QCOMPARE(config.SpareCells[3], -9999);
}

void TestBoardConfig::unreadableValuesGiveDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // Each value is either not a whole number in range or names a date that does not exist. For
    // example, 1.0 is no integer, 1e99 is beyond float range, 3001x has trailing text, and
    // February 30 is no day.
    writePlain(path, "[system]\nTXMODE=one\nPort=3001x\nComSpeed=\nBrightMode=1.0\n"
                     "[Mujae_1]\nTargetDay=lots\nStart=not a date\n"
                     "[Mujae_2]\nStart=2017-02-30 \xbf\xc0\xc8\xc4 2:05:09\n"
                     "[Sensor_1]\nOnDo_Disp_Min=cold\nOnDo_Disp_Max=1e99\nHum_Min=0x10\n"
                     "[Font_1]\nWidth=3 bytes\n[Font_2]\nWidth=2147483647\n[Font_3]\nWidth=0\n"
                     "[Font_4]\nWidth=-2147483648\n[Font_5]\nWidth=3\n");
    BoardConfig config;
    // Start dates are told to the operator with the text; other values fall back silently.
    QCOMPARE(LoadConfig(config, path, Now).errors,
             (QStringList{QStringLiteral("[Mujae_1] Start=not a date : 날짜로 읽을 수 없어 지금 "
                                         "시각으로 대신합니다. 무재해 1을(를) 적용할 때까지 파일의 "
                                         "값은 그대로 둡니다."),
                          QStringLiteral("[Mujae_2] Start=2017-02-30 오후 2:05:09 : 날짜로 읽을 수 "
                                         "없어 지금 시각으로 대신합니다. 무재해 2을(를) 적용할 "
                                         "때까지 파일의 값은 그대로 둡니다.")}));
    QCOMPARE(config.TxMode, 0);
    QCOMPARE(config.Port, 3001);
    QCOMPARE(config.ComSpeed, 9600);
    QCOMPARE(config.BrightMode, 2);
    QCOMPARE(config.Counters[0].TargetDay, 1000);
    QCOMPARE(config.Counters[0].Start, Now);
    QCOMPARE(config.Counters[1].Start, Now);
    QCOMPARE(config.Sensor[0].OnDo_Disp_Min, -10.0f);
    QCOMPARE(config.Sensor[0].OnDo_Disp_Max, 40.0f); // beyond float range
    // "0x10" is read as hexadecimal, giving 16 instead of the default.
    QCOMPARE(config.Sensor[0].Hum_Min, 16);
    QCOMPARE(config.Fonts[0].Width, 2);
    // Widths beyond the 8 to 64 pixels of the font slot page are clamped to them.
    QCOMPARE(config.Fonts[1].Width, 8);
    QCOMPARE(config.Fonts[2].Width, 1);
    QCOMPARE(config.Fonts[3].Width, 1);
    QCOMPARE(config.Fonts[4].Width, 3);
}

void TestBoardConfig::savedValuesReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    BoardConfig config;
    // Loading from a path that does not exist fills in the defaults before the fields are changed.
    LoadConfig(config, path, Now);
    config.TxMode = 2;
    config.IP = QStringLiteral("10.1.2.3");
    config.Port = 5000;
    config.ComPort = 4;
    config.ComSpeed = 115200;
    config.BrightMode = 1;
    config.Bright[3] = {1, 18, 30, 3};
    config.SchFile = QStringLiteral("공장 1.sch");
    config.Counters[1] = {QDateTime(QDate(2017, 3, 15), QTime(14, 5, 9)), 365, 0, 0, {}};
    // A negative TargetDay is stored and read back as it is.
    config.Counters[2].TargetDay = -5;
    SensorSetting& sensor = config.Sensor[0];
    // Aggregate order follows SensorSetting's members, so 25.1f lands in OnDo_Disp_Min and is
    // checked in the file as "25.1".
    sensor = {1, 0, 0, 100, 900, 300, 25.1f, -0.3f, 4, 20, 12, 1e-7f, 99.99f};
    config.Fonts[2] = {3, 24, 2, QStringLiteral("숫자_큰.bmp")};
    QString error;
    QVERIFY2(SaveConfig(config, path, &error), qPrintable(error));

    const IniFile ini = IniFile::fromFile(path);
    QCOMPARE(ini.readString(u"Sensor_1", u"OnDo_Disp_Min"), QStringLiteral("25.1"));
    // 14:05:09 is written as 2:05:09 after the afternoon marker.
    QCOMPARE(ini.readString(u"Mujae_2", u"Start"), QStringLiteral("2017-03-15 오후 2:05:09"));
    QCOMPARE(ini.readString(u"Bright", u"4"), QStringLiteral("1,18,30,3"));

    BoardConfig reread;
    QVERIFY(LoadConfig(reread, path, Now).errors.isEmpty());
    // Counters that took Now as their default lose the 123 ms when reread; the counter set to 2017
    // already has none.
    for (CounterSetting& counter : config.Counters) {
        if (counter.Start == Now)
            counter.Start = Now.addMSecs(-123);
    }
    compareStored(reread, config);
}

void TestBoardConfig::unknownSectionsSurviveSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // The comment line inside Sensor_2 and the lower-case sensor_3 header must survive byte for
    // byte.
    const QByteArray sensor2 = "[Sensor_2]\r\nGetMode=2\r\nOnDo_Min=1\r\n; note\r\n";
    const QByteArray sensor3 = "[sensor_3]\r\nHum_Max=7\r\n";
    writePlain(path, "[SYSTEM]\r\nTxMode=1\r\nVendorKey=abc\r\n" + sensor2 +
                         "[Sensor_1]\r\nGetMode=1\r\n" + sensor3);

    BoardConfig config;
    LoadConfig(config, path, Now);
    BoardConfig plain;
    QTemporaryDir other;
    writePlain(other.filePath(QStringLiteral("c.ini")),
               "[SYSTEM]\nTxMode=1\n[Sensor_1]\nGetMode=1\n");
    LoadConfig(plain, other.filePath(QStringLiteral("c.ini")), Now);
    // Only Sensor_1 is read, so a record loaded from the file with the extra sections equals one
    // loaded from a file without them.
    compareStored(config, plain); // the other sensor numbers change nothing

    QString error;
    QVERIFY2(SaveConfig(config, path, &error), qPrintable(error));
    const QByteArray saved = readAll(path);
    QVERIFY(saved.contains(sensor2));
    QVERIFY(saved.contains(sensor3));
    const IniFile ini = IniFile::fromBytes(saved);
    QCOMPARE(ini.readString(u"SYSTEM", u"VendorKey"), QStringLiteral("abc"));
    QCOMPARE(ini.readInteger(u"Sensor_1", u"GetMode", -1), 1);
    QCOMPARE(ini.readInteger(u"Sensor_2", u"GetMode", -1), 2);
}

// The fuzz target drives ReadConfig and WriteConfig in memory; through the file, LoadConfig and
// SaveConfig must give the same record, the same errors and the same bytes.
void TestBoardConfig::fileAndDocumentAgree()
{
    // A silent fallback (Port=x), a reported error (1=a,b,c,d), an unknown key and a quoted value,
    // so the two paths agree on each kind.
    const QByteArray bytes = "[SYSTEM]\r\nTxMode=2\r\nPort=x\r\nVendorKey=abc\r\n[Bright]\r\n"
                             "1=a,b,c,d\r\n2=1,7,30,5\r\n[Sch]\r\nFile=\"week.sch\"\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    writePlain(path, bytes);
    BoardConfig fromFile;
    const ConfigLoadResult loaded = LoadConfig(fromFile, path, Now);
    QString error;
    QVERIFY2(SaveConfig(fromFile, path, &error), qPrintable(error));

    IniFile ini = IniFile::fromBytes(bytes);
    BoardConfig fromDocument;
    QStringList errors;
    ReadConfig(fromDocument, ini, Now, errors);
    // WriteConfig updates the same IniFile parsed from the original bytes, matching what
    // SaveConfig does to the file.
    WriteConfig(fromDocument, ini);

    compareStored(fromFile, fromDocument);
    QCOMPARE(errors, loaded.errors);
    // Without at least one error, the comparison of error lists above would prove nothing.
    QVERIFY(!errors.isEmpty());
    QCOMPARE(readAll(path), ini.toBytes());
}

void TestBoardConfig::longTextsCutAtCharacterBoundary()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // In CP949, ASCII takes one byte and each Hangul syllable takes two: 1 + 30 × 2 = 61 bytes.
    const QString ip = QStringLiteral("A") + QString(30, u'가');     // 61 bytes
    const QString sch = QString(60, u'나') + QStringLiteral(".sch"); // 124 bytes
    const QString image = QStringLiteral("x") + QString(120, u'다');
    writePlain(path,
               Cp949::encode(QStringLiteral("[SYSTEM]\nIP=%1\n[Sch]\nFile=%2\n[Font_2]\nImage=%3\n")
                                 .arg(ip, sch, image)));
    BoardConfig config;
    LoadConfig(config, path, Now);
    QCOMPARE(config.IP, ip.left(25)); // 'A' and 24 syllables: 49 bytes
    // sch is cut to 49 syllables, or 98 bytes, and image to 'x' plus 99 syllables, or 199 bytes.
    // No cut splits a two-byte character.
    QCOMPARE(config.SchFile, sch.left(49));
    QCOMPARE(config.Fonts[1].Image, image.left(100));
    QVERIFY(Cp949::byteLength(config.IP) <= BoardConfig::IpRoom);
    QVERIFY(Cp949::byteLength(config.SchFile) <= BoardConfig::SchFileRoom);
    QVERIFY(Cp949::byteLength(config.Fonts[1].Image) <= BoardConfig::ImageRoom);

    // Too long in memory: cut on the way out as well.
    config.IP = ip;
    QString error;
    QVERIFY2(SaveConfig(config, path, &error), qPrintable(error));
    QCOMPARE(IniFile::fromFile(path).readString(u"SYSTEM", u"IP"), ip.left(25));
}

void TestBoardConfig::comDeviceStoredOnlyWhenSet()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    BoardConfig config;
    LoadConfig(config, path, Now);
    // The key is written only when the field is not empty. Clearing the field removes the key from
    // a file that already has it.
    config.ComDevice = QStringLiteral("/dev/pts/7");
    QString error;
    QVERIFY2(SaveConfig(config, path, &error), qPrintable(error));
    BoardConfig reread;
    LoadConfig(reread, path, Now);
    QCOMPARE(reread.ComDevice, QStringLiteral("/dev/pts/7"));

    reread.ComDevice.clear();
    QVERIFY2(SaveConfig(reread, path, &error), qPrintable(error));
    QVERIFY(!IniFile::fromFile(path).hasKey(u"SYSTEM", u"ComDevice"));
}

void TestBoardConfig::refusedSaveReportsAndKeepsFile()
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("Info"));
    // A regular file named Info stands where the folder should be, so the save cannot create
    // config.ini beneath it.
    writePlain(blocker, "a file where the folder should be");
    BoardConfig config;
    LoadConfig(config, blocker + QStringLiteral("/config.ini"), Now);
    QString error;
    QVERIFY(!SaveConfig(config, blocker + QStringLiteral("/config.ini"), &error));
    QVERIFY2(error.contains(QStringLiteral("config.ini")), qPrintable(error));
    // The failed save leaves the blocking file's bytes unchanged.
    QCOMPARE(readAll(blocker), QByteArray("a file where the folder should be"));
}

void TestBoardConfig::unreadableFileIsReportedAndGivesDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("fifo") << QStringLiteral("fifo");
}

void TestBoardConfig::unreadableFileIsReportedAndGivesDefaults()
{
    // Unreadable for root too: a folder or a FIFO where the file should be.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // Opening a FIFO for reading waits until a writer opens it, so loading runs under
    // returnsWithoutBlocking.
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(makeFifo(path));
    BoardConfig config;
    ConfigLoadResult result;
    QVERIFY(returnsWithoutBlocking(path, [&] { result = LoadConfig(config, path, Now); }));
    QCOMPARE(result.errors.size(), 1);
    QVERIFY2(result.errors.first().contains(path), qPrintable(result.errors.first()));
    // After the error, each value is its default.
    QCOMPARE(config.ComSpeed, 9600);
    QCOMPARE(config.SchFile, QStringLiteral("noname.sch"));
    // A missing file is no error.
    QVERIFY(LoadConfig(config, dir.filePath(QStringLiteral("none.ini")), Now).errors.isEmpty());
}

void TestBoardConfig::unreadStartKeepsItsBytes()
{
    // A form this program cannot read (and bytes that are not CP949) survive a save of any
    // other setting; an empty value is no date and is simply replaced.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // Bytes that are not a readable date (and not CP949) stay in the record as UnreadStart and go
    // back into the file unchanged.
    const QByteArray unread = "Start=15/03/2017 \xff\xfe 14:05";
    writePlain(path, "[Mujae_1]\r\n" + unread + "\r\n[Mujae_2]\r\nStart=\r\n");
    BoardConfig config;
    // Only Mujae_1 is reported: an empty Start is no date and takes Now without an error.
    QCOMPARE(LoadConfig(config, path, Now).errors.size(), 1);
    QCOMPARE(config.Counters[0].Start, Now);
    config.ComSpeed = 19200;
    QString error;
    QVERIFY2(SaveConfig(config, path, &error), qPrintable(error));
    const QByteArray saved = readAll(path);
    // The unread line stays in its place, and the missing TargetDay key is added after it.
    QVERIFY(saved.contains("[Mujae_1]\r\n" + unread + "\r\nTargetDay=1000\r\n"));
    QVERIFY(saved.contains("[Mujae_2]\r\nStart=2024-05-06 \xbf\xc0\xc0\xfc 7:08:09\r\n"));

    // Once the record holds a date of its own, that date is written.
    config.Counters[0].UnreadStart.clear();
    config.Counters[0].Start = QDateTime(QDate(2017, 3, 15), QTime(14, 5));
    QVERIFY2(SaveConfig(config, path, &error), qPrintable(error));
    QCOMPARE(IniFile::fromFile(path).readString(u"Mujae_1", u"Start"),
             QStringLiteral("2017-03-15 오후 2:05:00"));
}

void TestBoardConfig::startInASkippedHour()
{
    // Written on a PC without daylight saving time, read on one with it: the date counts.
    const QByteArray zone = qgetenv("TZ");
    // Europe/Berlin skips from 2:00 to 3:00 on 2024-03-31 and repeats 2:00–3:00 on 2024-10-27. The
    // guard puts TZ back even when a check returns early.
    qputenv("TZ", "Europe/Berlin");
    const auto restore =
        qScopeGuard([&zone] { zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone); });
    // A time inside the skipped hour becomes 3:00, the end of the gap, both when parsed and
    // through localDateTime.
    QCOMPARE(parseConfigDateTime(u"2024-03-31 오전 2:30:00"),
             QDateTime(QDate(2024, 3, 31), QTime(3, 0)));
    QCOMPARE(localDateTime(QDate(2024, 3, 31), QTime(2, 0)),
             QDateTime(QDate(2024, 3, 31), QTime(3, 0)));
    // In the repeated hour the wall-clock time is kept. A day that does not exist gives an invalid
    // value.
    QCOMPARE(localDateTime(QDate(2024, 10, 27), QTime(2, 30)).time(), QTime(2, 30));
    QVERIFY(!localDateTime(QDate(2024, 2, 30), QTime(2, 30)).isValid());
}

void TestBoardConfig::untouchedValuesKeepTheirBytes()
{
    // Written by another program: a file name that is not CP949 and a quoted address. Applying
    // another setting must not turn them into "?" or drop the quotes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // The quotes are dropped when the value is read, yet the saved file must keep the original
    // line with its quotes.
    const QByteArray ip = "IP=\"10.1.2.3\"";
    const QByteArray file = "File=\x81\xff\xfe.sch";
    const QByteArray image = "Image=\xc9\xff.bmp";
    writePlain(path, "[SYSTEM]\r\nTxMode=1\r\n" + ip + "\r\n[Sch]\r\n" + file + "\r\n[Font_2]\r\n" +
                         image + "\r\n");
    BoardConfig config;
    LoadConfig(config, path, Now);
    QCOMPARE(config.IP, QStringLiteral("10.1.2.3"));
    config.ComSpeed = 19200;
    QString error;
    QVERIFY2(SaveConfig(config, path, &error), qPrintable(error));
    const QByteArray saved = readAll(path);
    QVERIFY2(saved.contains("\r\n" + ip + "\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\n" + file + "\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\n" + image + "\r\n"), saved.constData());
    // Only the changed value is written anew.
    QVERIFY(saved.contains("\r\nComSpeed=19200\r\n"));
}

void TestBoardConfig::savesInAFolderNamedWithPercentSigns()
{
    // A "%n" in the workspace's path must reach the file system as it is.
    QTemporaryDir dir;
    // "%1" and "%2F" would change if the path went through an arg() substitution or
    // percent-decoding. The final entry list also shows that no temporary was left beside
    // config.ini.
    const QString info = dir.filePath(QStringLiteral("작업%2F공간 %1/Info"));
    QVERIFY(QDir().mkpath(info));
    BoardConfig config;
    LoadConfig(config, info + QStringLiteral("/config.ini"), Now);
    config.Port = 4321;
    QString error;
    QVERIFY2(SaveConfig(config, info + QStringLiteral("/config.ini"), &error), qPrintable(error));
    BoardConfig reread;
    LoadConfig(reread, info + QStringLiteral("/config.ini"), Now);
    QCOMPARE(reread.Port, 4321);
    QCOMPARE(QDir(info).entryList(QDir::Files | QDir::Hidden), QStringList("config.ini"));
}

void TestBoardConfig::formatDateTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    // The format is date, then the marker, then the hour without a leading zero and two-digit
    // minutes and seconds. Noon is afternoon 12 and midnight is morning 12.
    QTest::newRow("afternoon") << QTime(14, 5, 9) << QStringLiteral("2017-03-15 오후 2:05:09");
    QTest::newRow("noon") << QTime(12, 0, 0) << QStringLiteral("2017-03-15 오후 12:00:00");
    QTest::newRow("midnight") << QTime(0, 0, 0) << QStringLiteral("2017-03-15 오전 12:00:00");
    QTest::newRow("just after midnight")
        << QTime(0, 30, 5) << QStringLiteral("2017-03-15 오전 12:30:05");
    QTest::newRow("before noon") << QTime(11, 59, 59) << QStringLiteral("2017-03-15 오전 11:59:59");
    QTest::newRow("late") << QTime(23, 0, 1) << QStringLiteral("2017-03-15 오후 11:00:01");
    QTest::newRow("milliseconds dropped")
        << QTime(9, 8, 7, 999) << QStringLiteral("2017-03-15 오전 9:08:07");
}

void TestBoardConfig::formatDateTime()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    const QDateTime value(QDate(2017, 3, 15), time);
    QCOMPARE(formatConfigDateTime(value), text);
    // Parsing the formatted text gives the value without its milliseconds, so the round trip is
    // exact to the second.
    QCOMPARE(parseConfigDateTime(text), value.addMSecs(-time.msec()));
}

void TestBoardConfig::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: not readable
    const QDate day(2017, 3, 15);
    const QDateTime afternoon(day, QTime(14, 5, 9));
    // The parser also accepts a 24-hour clock, a date alone, and English AM/PM before or after the
    // time, in either case; AM 12 means hour 0. It rejects a marker with hour 13, hour 24, minute
    // 60, two markers and trailing text.
    QTest::newRow("24-hour") << QStringLiteral("2017-03-15 14:05:09") << afternoon;
    QTest::newRow("date alone is midnight")
        << QStringLiteral("2017-03-15") << QDateTime(day, QTime(0, 0));
    QTest::newRow("PM before") << QStringLiteral("2017-03-15 PM 2:05:09") << afternoon;
    QTest::newRow("pm after") << QStringLiteral("2017-03-15 2:05:09 pm") << afternoon;
    QTest::newRow("AM noon hour") << QStringLiteral("2017-03-15 AM 12:10:00")
                                  << QDateTime(day, QTime(0, 10));
    QTest::newRow("no seconds") << QStringLiteral("2017-03-15 오후 2:05")
                                << QDateTime(day, QTime(14, 5));
    QTest::newRow("blanks around") << QStringLiteral("  2017-03-15  오후 2:05:09 ") << afternoon;
    QTest::newRow("not a date") << QStringLiteral("yesterday") << QDateTime();
    QTest::newRow("empty") << QString() << QDateTime();
    QTest::newRow("no such day") << QStringLiteral("2017-02-30") << QDateTime();
    QTest::newRow("hour 13 with marker")
        << QStringLiteral("2017-03-15 오후 13:00:00") << QDateTime();
    QTest::newRow("hour 24") << QStringLiteral("2017-03-15 24:00:00") << QDateTime();
    QTest::newRow("minute 60") << QStringLiteral("2017-03-15 10:60:00") << QDateTime();
    QTest::newRow("two markers") << QStringLiteral("2017-03-15 오후 2:05:09 PM") << QDateTime();
    QTest::newRow("trailing text") << QStringLiteral("2017-03-15 14:05:09 x") << QDateTime();
}

void TestBoardConfig::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = parseConfigDateTime(text);
    // An invalid expected value means the text must be unreadable, so for those rows only validity
    // is compared.
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(parsed, expected);
}

QTEST_GUILESS_MAIN(TestBoardConfig)
#include "tst_boardconfig.moc"
