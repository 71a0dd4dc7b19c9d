/*
 * Checks SettingsText's conversions between settings text and values against table-driven Qt test
 * rows. It covers reading the port number back from a "COMn (...)" label, leading-number and
 * strict integer parsing with their error text, float text that reads back exactly, the side file
 * path of a font image, and host-address checking. One test ties TCompComm's shown device names to
 * the number parsed from them and to the device path that number maps back to.
 */
#include "link/tcompcomm.h"
#include "settings/settingstext.h"

#include <QTest>

class TestSettingsText : public QObject
{
    Q_OBJECT
private slots:
    void comPortFromText_data();
    void comPortFromText();
    void portListAndReadingAgree();
    void numbers_data();
    void numbers();
    void realsReadBackExactly();
    void fontSidePath_data();
    void fontSidePath();
    void hostAddresses_data();
    void hostAddresses();
};

// The rows expect the digits right after "COM" to be read up to the first non-digit. The result is
// 0 when no digit follows, as in "COMx1", or when the number does not fit an int: "COM99999999999"
// gives 0, not a wrapped value.
void TestSettingsText::comPortFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("listed adapter") << "COM33 (ttyUSB0)" << 33;
    QTest::newRow("configured device") << "COM5 (/dev/pts/3)" << 5;
    QTest::newRow("bare number") << "COM12" << 12;
    QTest::newRow("prefix only") << "COM" << 0;
    QTest::newRow("empty list") << "" << 0;
    QTest::newRow("no digits") << "COMx1" << 0;
    QTest::newRow("beyond int") << "COM99999999999" << 0;
}

void TestSettingsText::comPortFromText()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(SettingsText::comPortFromText(text), port);
}

void TestSettingsText::portListAndReadingAgree()
{
    // Whatever the list shows for a device, reading it back gives the device's number.
    for (const char* device : {"ttyS0", "ttyS31", "ttyUSB0", "ttyUSB31", "ttyACM0", "ttyACM31"}) {
        const QString name = QString::fromLatin1(device);
        const QString shown = TCompComm::displayName(name);
        QVERIFY2(shown.startsWith(QStringLiteral("COM")), qPrintable(shown));
        // deviceForPort must return each original path, so the six devices, the first and last of
        // each family, necessarily get six distinct port numbers.
        QCOMPARE(SettingsText::comPortFromText(shown), TCompComm::portForDevice(name));
        QCOMPARE(TCompComm::deviceForPort(SettingsText::comPortFromText(shown)),
                 QStringLiteral("/dev/") + name);
    }
}

// leadingNumber takes only digits at the very start: " 365 " and "-5" give 0, yet parseInteger
// accepts both. "1.5" gives 1 while failing as an integer.
void TestSettingsText::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("leading");
    QTest::addColumn<bool>("isInteger");
    QTest::newRow("speed") << "9600" << 9600 << true;
    QTest::newRow("speed with unit") << "115200 bps" << 115200 << false;
    QTest::newRow("blanks around") << " 365 " << 0 << true;
    QTest::newRow("negative") << "-5" << 0 << true;
    QTest::newRow("real") << "1.5" << 1 << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("korean") << "백" << 0 << false;
}

void TestSettingsText::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, leading);
    QFETCH(bool, isInteger);
    QCOMPARE(SettingsText::leadingNumber(text), leading);
    QString error;
    const std::optional<int> value = SettingsText::parseInteger(text, &error);
    QCOMPARE(value.has_value(), isInteger);
    // The error text is checked only on failure, and it quotes the input unchanged, including the
    // empty string.
    if (!isInteger)
        QCOMPARE(error, QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void TestSettingsText::realsReadBackExactly()
{
    // The optional comparison uses float ==, so the -0.0f row does not tell the two zeros apart.
    // 0.1f and 1e20f need enough digits in the text to come back bit-exact.
    for (const float value : {-10.0f, 40.0f, 25.5f, 0.1f, 1e20f, -0.0f}) {
        const QString text = SettingsText::realText(value);
        QCOMPARE(SettingsText::parseReal(text, nullptr), std::optional<float>(value));
    }
    // The text is the shortest form, with no trailing zeros and no decimal point for whole
    // numbers.
    QCOMPARE(SettingsText::realText(25.5f), QStringLiteral("25.5"));
    QCOMPARE(SettingsText::realText(-10.0f), QStringLiteral("-10"));
    QString error;
    // Rejected: empty text, a comma as decimal point, nan and inf, a value beyond float range
    // ("1e999") and a full-width digit. Each must set the same quoting message.
    for (const char* bad : {"", "abc", "1,5", "nan", "inf", "1e999", "２"}) {
        QVERIFY2(!SettingsText::parseReal(QString::fromUtf8(bad), &error), bad);
        QCOMPARE(
            error,
            QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromUtf8(bad)));
    }
}

// The rows show the last three characters of the file name replaced by "ini", never reaching into
// the folder. "A.BMP" gives "A.ini", "ab" gives "ini", and "mini" would give itself, so ".ini" is
// appended instead.
void TestSettingsText::fontSidePath_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("side");
    QTest::newRow("extension") << "/w/Font/숫자16.bmp"
                               << "/w/Font/숫자16.ini";
    QTest::newRow("capitals") << "/w/Font/A.BMP"
                              << "/w/Font/A.ini";
    // Short names: the side file stays in the image's folder.
    QTest::newRow("two characters") << "/w/Font/ab"
                                    << "/w/Font/ini";
    QTest::newRow("one character") << "/w/Font/a"
                                   << "/w/Font/ini";
    QTest::newRow("bare name") << "ab"
                               << "ini";
    // A side file that would be the image itself.
    QTest::newRow("name ends in ini") << "/w/Font/mini"
                                      << "/w/Font/mini.ini";
}

void TestSettingsText::fontSidePath()
{
    QFETCH(QString, image);
    QTEST(SettingsText::fontSidePath(image), "side");
}

// Names may have underscores, a trailing dot, non-ASCII labels, surrounding blanks, or a label
// starting with a digit like "1x". IPv6 with a scope such as "%eth0" is accepted. Rejected:
// hyphens at a label's edge, empty labels, spaces, slashes and a ":port" suffix.
void TestSettingsText::hostAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("host");
    // QTest::newRow needs a non-empty name, so the empty bad text is tagged "empty" below.
    for (const char* good :
         {"localhost", "board.local", "board.local.", " led-01.factory.example.co.kr ",
          "site_7.lan", "전광판.local", "10.1.2.3", "2001:db8::1", "fe80::1%eth0", "1x.example"})
        QTest::newRow(good) << QString::fromUtf8(good) << true;
    // Shortened or padded numbers would be completed or read otherwise by the system.
    for (const char* bad :
         {"", "   ", "192.168.0", "10", "10.1.2.3.4", "010.001.002.003", "bad name", "-board.local",
          "board-.local", "a..b", "보드!", "a/b", "host:3001"})
        QTest::newRow(*bad ? bad : "empty") << QString::fromUtf8(bad) << false;
}

void TestSettingsText::hostAddresses()
{
    QFETCH(QString, text);
    QTEST(SettingsText::isHostAddress(text), "host");
}

QTEST_GUILESS_MAIN(TestSettingsText)
#include "tst_settingstext.moc"
