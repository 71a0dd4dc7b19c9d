// sorvak-board --clock-offset: taken out of the command line before the other options.
#include "boardclockoffset.h"

#include <QTest>

// Data-driven test of BoardClockOffset::take, which removes --clock-offset and its value from the
// argument list in place and returns the offset, or an empty result with a message in error.
class TestBoardClockOffset : public QObject
{
    Q_OBJECT
private slots:
    void take_data();
    void take();
};

void TestBoardClockOffset::take_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("offset"); // -1000000: refused
    QTest::addColumn<QStringList>("left");
    const QStringList listen{"sorvak-board", "--listen", "5000"};
    QTest::newRow("absent") << listen << 0 << listen;
    QTest::newRow("separate") << QStringList{"sorvak-board", "--clock-offset", "300", "--listen",
                                             "5000"}
                              << 300 << listen;
    QTest::newRow("joined, behind")
        << QStringList{"sorvak-board", "--listen", "5000", "--clock-offset=-90"} << -90 << listen;
    // Refused rows carry an empty "left" list only to fill the column, since take() compares the
    // remaining arguments on success alone.
    QTest::newRow("no value") << QStringList{"sorvak-board", "--clock-offset"} << -1000000
                              << QStringList{};
    QTest::newRow("not a number") << QStringList{"sorvak-board", "--clock-offset", "5m"} << -1000000
                                  << QStringList{};
    QTest::newRow("more than a day")
        << QStringList{"sorvak-board", "--clock-offset=86401"} << -1000000 << QStringList{};
}

void TestBoardClockOffset::take()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, offset);
    QFETCH(QStringList, left);
    QString error;
    const std::optional<int> taken = BoardClockOffset::take(arguments, &error);
    // For a refused command line only the empty result and an error naming the option are checked,
    // so whatever take() leaves in arguments then is not pinned down.
    if (offset == -1000000) {
        QVERIFY(!taken);
        QVERIFY(error.contains(QStringLiteral("--clock-offset")));
        return;
    }
    // On success the option is gone whether its value came as a separate word or joined with '=',
    // and the other arguments keep their order; "absent" yields 0 with the list unchanged.
    QCOMPARE(taken, std::optional<int>(offset));
    QCOMPARE(arguments, left);
}

QTEST_GUILESS_MAIN(TestBoardClockOffset)
#include "tst_boardclockoffset.moc"
