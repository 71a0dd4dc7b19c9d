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
    void fontSidePath();
};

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
        QCOMPARE(SettingsText::comPortFromText(shown), TCompComm::portForDevice(name));
        QCOMPARE(TCompComm::deviceForPort(SettingsText::comPortFromText(shown)),
                 QStringLiteral("/dev/") + name);
    }
}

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
    if (!isInteger)
        QCOMPARE(error, QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void TestSettingsText::realsReadBackExactly()
{
    for (const float value : {-10.0f, 40.0f, 25.5f, 0.1f, 1e20f, -0.0f}) {
        const QString text = SettingsText::realText(value);
        QCOMPARE(SettingsText::parseReal(text, nullptr), std::optional<float>(value));
    }
    QCOMPARE(SettingsText::realText(25.5f), QStringLiteral("25.5"));
    QCOMPARE(SettingsText::realText(-10.0f), QStringLiteral("-10"));
    QString error;
    for (const char* bad : {"", "abc", "1,5", "nan", "inf", "1e999", "２"}) {
        QVERIFY2(!SettingsText::parseReal(QString::fromUtf8(bad), &error), bad);
        QCOMPARE(
            error,
            QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromUtf8(bad)));
    }
}

void TestSettingsText::fontSidePath()
{
    QCOMPARE(SettingsText::fontSidePath(QStringLiteral("/w/Font/숫자16.bmp")),
             QStringLiteral("/w/Font/숫자16.ini"));
    QCOMPARE(SettingsText::fontSidePath(QStringLiteral("/w/Font/A.BMP")),
             QStringLiteral("/w/Font/A.ini"));
}

QTEST_GUILESS_MAIN(TestSettingsText)
#include "tst_settingstext.moc"
