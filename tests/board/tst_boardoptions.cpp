/*
 * Checks BoardOptions::parse, which turns a sorvak-board command line into an options value, or
 * into an empty result with a message in error. One test feeds a connect command line carrying
 * every fault switch and reads each field back, then parses a bare serial line to see the
 * defaults. A data-driven test lists command lines that must be refused, each with a word the
 * error has to contain. wantsWindow is checked separately on a raw argc/argv pair.
 */
#include "boardoptions.h"

#include <QTest>

class TestBoardOptions : public QObject
{
    Q_OBJECT

private slots:
    void parsesLinksAndFaults();
    void rejectsBadCommandLines_data();
    void rejectsBadCommandLines();
};

void TestBoardOptions::parsesLinksAndFaults()
{
    QString error;
    // --connect takes host and port as one host:port word, which is split into host and port;
    // --version takes major.minor, here 2.13 giving 2 and 13.
    auto options = BoardOptions::parse({"sorvak-board",  "--connect",
                                        "10.0.0.5:5000", "--version",
                                        "2.13",          "--no-answer",
                                        "--bad-bcc",     "--refuse",
                                        "--late",        "700",
                                        "--drop-after",  "3",
                                        "--wrong-echo",  "--monitor-interval",
                                        "250",           "--dump-dir",
                                        "/tmp/d",        "--window",
                                        "--zoom",        "7",
                                        "--temperature", "-5.5",
                                        "--humidity",    "61"},
                                       &error);
    QVERIFY2(options, qPrintable(error));
    QCOMPARE(options->link, BoardOptions::Link::Connect);
    QCOMPARE(options->host, QStringLiteral("10.0.0.5"));
    QCOMPARE(options->port, quint16(5000));
    QCOMPARE(options->versionMajor, 2);
    QCOMPARE(options->versionMinor, 13);
    QVERIFY(options->faults.noAnswer && options->faults.badBcc && options->faults.refuse &&
            options->faults.wrongEcho);
    QCOMPARE(options->faults.lateMs, 700);
    QCOMPARE(options->faults.dropAfter, 3);
    QCOMPARE(options->monitorIntervalMs, 250);
    QCOMPARE(options->dumpDir, QStringLiteral("/tmp/d"));
    QVERIFY(options->window);
    QCOMPARE(options->zoom, 7);
    // Temperature and humidity are optional floats; "-5.5" is taken as the value of --temperature
    // rather than as another option.
    QCOMPARE(options->temperature, std::optional<float>(-5.5f));
    QCOMPARE(options->humidity, std::optional<float>(61.0f));

    // The same options variable is reused, so this second parse must come back with defaults: no
    // faults, lateMs 0 and the board's default version.
    options =
        BoardOptions::parse({"sorvak-board", "--serial", "/tmp/x/a", "--baud", "19200"}, &error);
    QVERIFY2(options, qPrintable(error));
    QCOMPARE(options->link, BoardOptions::Link::Serial);
    QCOMPARE(options->device, QStringLiteral("/tmp/x/a"));
    QCOMPARE(options->baud, 19200);
    QVERIFY(!options->faults.noAnswer && options->faults.lateMs == 0);
    QCOMPARE(options->versionMajor, VirtualBoard::DefaultVersionMajor);
    // Headless, and silent until asked for monitor messages.
    QVERIFY(!options->window);
    // An interval of -1 means no monitor messages are sent, and zoom defaults to 4 when not given.
    QCOMPARE(options->monitorIntervalMs, -1);
    QCOMPARE(options->zoom, 4);

    const char* args[] = {"sorvak-board", "--listen", "1", "--window"};
    // wantsWindow looks only at the first argc entries: with argc 3 the trailing --window lies
    // outside them and the answer is false.
    QVERIFY(BoardOptions::wantsWindow(4, const_cast<char**>(args)));
    QVERIFY(!BoardOptions::wantsWindow(3, const_cast<char**>(args)));
    QVERIFY(!options->temperature && !options->humidity);
}

void TestBoardOptions::rejectsBadCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    // Rows leave out the program name, which rejectsBadCommandLines puts in front. The reason is
    // matched as a substring of the error, so the wording may change as long as it still names the
    // option or the bad word.
    QTest::newRow("no link") << QStringList{} << "exactly one";
    QTest::newRow("two links") << QStringList{"--listen", "1", "--serial", "/dev/x"}
                               << "exactly one";
    QTest::newRow("port not a number") << QStringList{"--listen", "ab"} << "--listen";
    // 70000 does not fit the quint16 port, so it is refused rather than wrapped.
    QTest::newRow("port too large") << QStringList{"--listen", "70000"} << "--listen";
    QTest::newRow("connect without port") << QStringList{"--connect", "host"} << "--connect";
    // --version needs both parts; a lone major number is refused.
    QTest::newRow("version without minor")
        << QStringList{"--listen", "1", "--version", "1"} << "--version";
    QTest::newRow("negative delay") << QStringList{"--listen", "1", "--late", "-5"} << "--late";
    // Together with zoom 7 being accepted above, these rows bound zoom to 1..16.
    QTest::newRow("zoom 0") << QStringList{"--listen", "1", "--zoom", "0"} << "--zoom";
    QTest::newRow("zoom 17") << QStringList{"--listen", "1", "--zoom", "17"} << "--zoom";
    QTest::newRow("unknown option") << QStringList{"--listen", "1", "--fast"} << "fast";
    QTest::newRow("temperature not a number")
        << QStringList{"--listen", "1", "--temperature", "warm"} << "--temperature";
    QTest::newRow("humidity not finite")
        << QStringList{"--listen", "1", "--humidity", "inf"} << "--humidity";
    // A bare word that follows a complete option is reported by its own text.
    QTest::newRow("stray argument") << QStringList{"--listen", "1", "extra"} << "extra";
}

void TestBoardOptions::rejectsBadCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!BoardOptions::parse(QStringList{"sorvak-board"} + arguments, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestBoardOptions)
#include "tst_boardoptions.moc"
