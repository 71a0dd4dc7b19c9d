/*
 * Checks the text payloads that EncodeTime, EncodeBright and EncodeClearOrStore build from a date,
 * the brightness settings in BoardConfig, and a clear or store number, with one table-driven pair
 * of test methods for each.
 */
#include "protocol/controlcommands.h"

#include <QTest>

class TstControlCommands : public QObject
{
    Q_OBJECT
private slots:
    void time_data();
    void time();
    void bright_data();
    void bright();
    void clearOrStore_data();
    void clearOrStore();
};

void TstControlCommands::time_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QByteArray>("payload");

    // The payload is yyyyMMdd, one weekday digit counting Sunday as 0 (Wednesday 3, Saturday 6),
    // then hhmmss.
    QTest::newRow("wednesday afternoon")
        << QDateTime(QDate(2017, 9, 20), QTime(14, 5, 9)) << QByteArray("201709203140509");
    QTest::newRow("sunday morning")
        << QDateTime(QDate(2017, 9, 24), QTime(9, 5, 9)) << QByteArray("201709240090509");
    QTest::newRow("saturday midnight")
        << QDateTime(QDate(2017, 12, 30), QTime(0, 0, 0)) << QByteArray("201712306000000");
}

void TstControlCommands::time()
{
    QFETCH(QDateTime, at);
    QFETCH(QByteArray, payload);
    QCOMPARE(EncodeTime(at), payload);
}

void TstControlCommands::bright_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("payload");

    const QByteArray blank(6, ' ');
    // In timetable mode each of the five slots takes six characters. Slots whose first field is 1
    // give hhmm and a two-digit level (06:00 at 5, 19:30 at 10); the other slots are six spaces.
    QTest::newRow("timetable, slots 1 and 3")
        << 2 << QByteArray("060005") + blank + "193010" + blank + blank;
    // Always on sends a zero time with slot 1's level 8, then four blank slots.
    QTest::newRow("always on takes slot 1's level only") << 1 << "000008" + blank.repeated(4);
    QTest::newRow("always off") << 0 << "000000" + blank.repeated(4);
    QTest::newRow("unknown mode sends nothing") << 3 << QByteArray();
}

void TstControlCommands::bright()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, payload);

    BoardConfig config;
    config.BrightMode = mode;
    config.Bright[0] = {1, 6, 0, 8};
    // Slot 1's level is 5 for the timetable row and 8 for the others, matching each row's payload.
    config.Bright[0].Level = mode == 2 ? 5 : 8;
    config.Bright[1] = {0, 7, 15, 3};
    config.Bright[2] = {1, 19, 30, 10};
    config.Bright[3] = {0, 22, 0, 2};
    config.Bright[4] = {0, 23, 59, 1};
    QCOMPARE(EncodeBright(config), payload);
}

void TstControlCommands::clearOrStore_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("3") << 3 << QByteArray("3");
    QTest::newRow("4") << 4 << QByteArray("4");
    QTest::newRow("12 sends its first digit") << 12 << QByteArray("1");
}

void TstControlCommands::clearOrStore()
{
    QFETCH(int, number);
    QFETCH(QByteArray, payload);
    QCOMPARE(EncodeClearOrStore(number), payload);
}

QTEST_GUILESS_MAIN(TstControlCommands)
#include "tst_controlcommands.moc"
