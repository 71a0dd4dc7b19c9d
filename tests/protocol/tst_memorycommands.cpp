/*
 * Covers the memory side of the protocol: the payloads of memory reads, counter and sensor writes
 * and display coordinates, the cell-name tables and their row widths, how the tick sends or drops
 * memory entries, the two bulk buttons that fill the queues, and MemoryViewer's single pending
 * read. Answers are built with answerFrame and fed through CommCore, so the tests show which
 * answer updates BoardConfig and which goes only to the viewer. The helpers build the expected
 * bytes: a config loaded from a path that does not exist, space padding, and little-endian floats.
 */
#include "core/cp949.h"
#include "datascreens/displaycoordinates.h"
#include "protocol/boardmemorymap.h"
#include "protocol/bulkcommands.h"
#include "protocol/memorycommands.h"
#include "protocol/memoryviewer.h"
#include "protocol/valuetext.h"
#include "testlink.h"

#include <QTest>

// The memory commands "r", "w" and "d", the cell names, the two bulk buttons and the memory
// viewer.
class TstMemoryCommands : public QObject
{
    Q_OBJECT
private slots:
    void payloads_data();
    void payloads();
    void unnamedWriteNumbers();
    void cellNameTables();
    void tickSendsReadsAndDropsBadWrites();
    void bulkButtons_data();
    void bulkButtons();
    void memoryViewer();
    void memoryViewerHoldsOneRequest();
};

namespace {
BoardConfig defaultConfig()
{
    BoardConfig config;
    // Nothing is read from the missing file, so the config keeps its defaults; the date passed is
    // the load time.
    LoadConfig(config, QStringLiteral("/nonexistent/config.ini"),
               QDateTime(QDate(2017, 3, 15), QTime(14, 5)));
    return config;
}

QByteArray spaces(int n)
{
    return QByteArray(n, ' ');
}

QByteArray singles(const QList<float>& values)
{
    QByteArray bytes;
    for (const float v : values)
        bytes += SingleLEBytes(v);
    return bytes;
}
} // namespace

void TstMemoryCommands::payloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");

    // A read payload is cell, count and 28 spaces, 30 bytes in all. The count comes from the
    // label's leading digits, 0 when there are none, and 150 is sent as 0x64, that is 100.
    QTest::newRow("r,5,2") << EncodeMemoryRead(5, u"2") << QByteArray("\x05\x02") + spaces(28);
    QTest::newRow("r,41,150") << EncodeMemoryRead(41, u"150")
                              << QByteArray::fromHex("2964") + spaces(28);
    QTest::newRow("r label without digits")
        << EncodeMemoryRead(7, u"abc") << QByteArray("\x07\x00", 2) + spaces(28);
    QTest::newRow("r leading digits")
        << EncodeMemoryRead(7, u"6cells") << QByteArray("\x07\x06") + spaces(28);

    BoardConfig config = defaultConfig();
    config.Counters[0].Start = QDateTime(QDate(2017, 3, 15), QTime(8, 0));
    config.Counters[0].TargetDay = 1000;
    config.Counters[2].Start = QDateTime(QDate(2020, 12, 1), QTime());
    config.Counters[2].TargetDay = 365;
    // Counter 1 writes four floats from cell 1: year, month, day and target days, the layout the
    // w,3 row spells out with singles. Two leading bytes, 16 float bytes and 12 spaces make 30.
    QTest::newRow("w,1 counter") << *fnTxMemoryInfo(config, 1)
                                 << QByteArray::fromHex("0104"
                                                        "0020fc44"
                                                        "00004040"
                                                        "00007041"
                                                        "00007a44") +
                                        spaces(12);
    // Counter 3 starts at cell 0x15, that is 21: counters sit ten cells apart, as the name table
    // shows with cells 1 and 11.
    QTest::newRow("w,3 counter") << *fnTxMemoryInfo(config, 3)
                                 << QByteArray::fromHex("1504") + singles({2020, 12, 1, 365}) +
                                        spaces(12);
    // The sensor write is eleven floats from cell 0x2b, that is 43, with no padding: 2 + 44 = 46
    // bytes.
    QTest::newRow("w,7 sensor defaults")
        << *fnTxMemoryInfo(config, 7)
        << QByteArray::fromHex("2b0b") +
               singles({0, 200, 1098, 250, -10, 40, 200, 1098, 250, 0, 100});

    DisplayFields fields{};
    fields[1] = {true, 300, 20, 2, 3, 41, 5, 1};
    fields[4] = {true, 1, 48, 5, 1, 35, 2, 0};
    fields[16] = {false, 9, 9, 1, 1, 5, 5, 0};
    // Only fields marked on are encoded, ten bytes each, after the number and a count of 2; field
    // 17 is off and left out, and 300 is written big-endian as 012c.
    QTest::newRow("d slots 2 and 5") << EncodeDisplayCoordinates(3, fields)
                                     << QByteArray::fromHex("0302"
                                                            "012c0014020329050120"
                                                            "00010030050123020020") +
                                            spaces(15);
    QTest::newRow("d none") << EncodeDisplayCoordinates(9, {})
                            << QByteArray("\x09\x00", 2) + spaces(17);
    DisplayFields all{};
    for (DisplayField& f : all)
        f = {true, 256, 48, 1, 2, 42, 3, 0};
    QCOMPARE(EncodeDisplayCoordinates(1, all).size(), 172);
}

void TstMemoryCommands::payloads()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    // Comparing hex with spaces makes a failure show which byte differs.
    QCOMPARE(payload.toHex(' '), expected.toHex(' '));
}

void TstMemoryCommands::unnamedWriteNumbers()
{
    const BoardConfig config = defaultConfig();
    // 8 and 9 would write sensor 1's settings into the blocks of sensors 2 and 3, which the
    // program does not keep: it never sends them.
    for (int number : {0, 4, 5, 6, 8, 9, 10, -1, 300})
        QVERIFY2(!fnTxMemoryInfo(config, number), qPrintable(QString::number(number)));
    QCOMPARE(fnTxMemoryInfo(config, 2)->size(), 30);
    QCOMPARE(fnTxMemoryInfo(config, 7)->size(), 46);
}

void TstMemoryCommands::cellNameTables()
{
    const QStringList counters = BoardMemoryMap::CounterCellNames();
    // 18 names, six per counter: index 6 starts the second counter at cell 11.
    QCOMPARE(counters.size(), 18);
    QCOMPARE(counters.first(), QStringLiteral("1,[무재해] 시작년도"));
    QCOMPARE(counters.at(6), QStringLiteral("11,[무재해] 시작년도"));
    QCOMPARE(counters.last(), QStringLiteral("26,[무재해] 달성율"));
    QCOMPARE(BoardMemoryMap::ClockCellNames(),
             QStringList({"35,[현재시간] 시(24시)", "36,[현재시간] 분", "38,[현재시간] 시(12시)",
                          "39,[현재시간] GPS :", "40,[현재시간] 오전/오후"}));
    QCOMPARE(BoardMemoryMap::SensorCellNames().at(5), QStringLiteral("82,[온습도] 습도"));
    // Widths are counted in CP949 bytes; the lambda fails on the first name longer than its row.
    const auto fits = [](const QStringList& rows, int width) {
        for (const QString& row : rows)
            if (Cp949::byteLength(row) > width)
                return false;
        return true;
    };
    QVERIFY(fits(counters, BoardMemoryMap::CounterRowWidth));
    QCOMPARE(Cp949::byteLength(counters.at(6)), 20); // fills its row exactly
    QVERIFY(fits(BoardMemoryMap::ClockCellNames(), BoardMemoryMap::ClockRowWidth));
    QVERIFY(fits(BoardMemoryMap::SensorCellNames(), BoardMemoryMap::SensorRowWidth));
}

void TstMemoryCommands::tickSendsReadsAndDropsBadWrites()
{
    ClockedCore board;
    board.core.EnqueueCommand(QStringLiteral("w,5,무재해_5"));
    board.core.EnqueueCommand(QStringLiteral("r,41,2"));
    QVERIFY(board.tickUntilSent());
    // The bad write went away with its log line; the read behind it was sent.
    QCOMPARE(board.core.txEntries(), QStringList{"r,41,2"});
    // logLines() is newest first, so last() is the oldest line, the one for the deleted write.
    QVERIFY(board.core.logLines().last().endsWith(QStringLiteral("fnTxMemoryInfo : ERROR")));
    const QByteArray frame = board.link.allSent();
    QCOMPARE(frame.at(6), 'r');
    QCOMPARE(frame.mid(7, 2), QByteArray::fromHex("2902"));
    // Seven header bytes, the 30-byte read payload with cell 41 and count 2, and one check byte.
    QCOMPARE(frame.size(), 7 + 30 + 1);

    // A write the board confirms is removed like any other entry.
    ClockedCore writer;
    writer.core.EnqueueCommand(QStringLiteral("w,1,무재해_1"));
    QVERIFY(writer.tickUntilSent());
    QCOMPARE(writer.link.allSent().at(6), 'w');
    // The answer echoes 1, the first payload byte of w,1.
    writer.core.feedBytes(answerFrame('w', okData("OK", 1)));
    writer.tick(2);
    QVERIFY(writer.core.txEntries().isEmpty());
}

void TstMemoryCommands::bulkButtons_data()
{
    QTest::addColumn<int>("getMode");
    QTest::addColumn<QStringList>("commands");
    const QStringList ds = {"d,1,표출좌표_1", "d,2,표출좌표_2", "d,3,표출좌표_3",
                            "d,4,표출좌표_4", "d,5,표출좌표_5", "d,6,표출좌표_6",
                            "d,7,표출좌표_7", "d,8,표출좌표_8", "d,9,표출좌표_9"};
    const QStringList ws = {"w,1,무재해_1", "w,2,무재해_2", "w,3,무재해_3"};
    QTest::newRow("sensor not used") << 0 << ws + ds;
    // With GetMode 2 the sensor write w,7 goes between the counter writes and the coordinates;
    // with 0 it is left out.
    QTest::newRow("sensor used") << 2 << ws + QStringList{"w,7,온습도_1"} + ds;
}

void TstMemoryCommands::bulkButtons()
{
    QFETCH(int, getMode);
    QFETCH(QStringList, commands);
    ClockedCore board;
    board.config.Sensor[0].GetMode = getMode;
    board.config.Fonts[0].Image = QStringLiteral("숫자.bmp");
    // Only the first font slot has an image; slots 51 to 54 are queued with empty names, the kind
    // of entry the tick deletes, as the font-slot row in TstCommCore shows.
    btnTxAllDataClick(board.core);
    QCOMPARE(board.core.txDatEntries(),
             QStringList({"A,50,숫자.bmp", "A,51,", "A,52,", "A,53,", "A,54,"}));
    QCOMPARE(board.core.txEntries(), commands);

    // A counter whose start date could not be read is not sent: the board would restart its
    // count from the time of loading.
    ClockedCore unread;
    unread.config.Sensor[0].GetMode = getMode;
    unread.config.Counters[1].UnreadStart = QStringLiteral("2017년 3월 15일");
    btnTxAllDataClick(unread.core);
    QStringList withoutSecond = commands;
    withoutSecond.removeAll(QStringLiteral("w,2,무재해_2"));
    // Only counter 2 is dropped, and its unread start text is logged.
    QCOMPARE(unread.core.txEntries(), withoutSecond);
    QVERIFY(unread.core.logLines().join('\n').contains(QStringLiteral("2017년 3월 15일")));

    ClockedCore test;
    test.config.Sensor[0].GetMode = getMode;
    btnMemoryReadClick(test.core);
    // The three counters at 5, 15 and 25, the sensor block at 41 when the sensor is used, then
    // cells 7 to 10.
    QStringList reads = {"r,5,2", "r,15,2", "r,25,2"};
    if (getMode != 0)
        reads << "r,41,2";
    reads << "r,7,2"
          << "r,8,2"
          << "r,9,2"
          << "r,10,2";
    QCOMPARE(test.core.txEntries(), reads);
}

void TstMemoryCommands::memoryViewer()
{
    ClockedCore board;
    // NotRead marks the config values, so the test can see which answers write into them.
    board.config.Sensor[0].CurTemp = BoardConfig::NotRead;
    board.config.Counters[0].AchievedDays = BoardConfig::NotRead;
    MemoryViewer viewer(board.core);
    QCOMPARE(viewer.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("주소"));
    QCOMPARE(viewer.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("값"));

    // A counter read queued before the viewer's request keeps its values.
    board.core.EnqueueCommand(QStringLiteral("r,5,2"));
    // The viewer's request goes behind the counter read already queued.
    viewer.btnReadClick(QStringLiteral("41"), QStringLiteral("2"));
    QVERIFY(viewer.readPending());
    QCOMPARE(board.core.txEntries().last(), QStringLiteral("r,41,2"));
    const auto answer = [](int first, int count, const QList<float>& values) {
        return answerFrame('r', QByteArray(4, ' ') + char(first) + char(count) + singles(values));
    };
    QVERIFY(board.tickUntilSent());
    // The counter answer goes into the config; the viewer, waiting for cell 41, stays pending with
    // no rows.
    board.core.feedBytes(answer(5, 2, {120, 12}));
    QCOMPARE(board.config.Counters[0].AchievedDays, 120);
    QVERIFY(viewer.readPending());
    QCOMPARE(viewer.model()->rowCount(), 0);

    QVERIFY(board.tickUntilSent());
    board.core.feedBytes(answer(41, 2, {23.5f, 61.25f}));
    QVERIFY(!viewer.readPending());
    QCOMPARE(viewer.model()->rowCount(), 2);
    QCOMPARE(viewer.model()->item(0, 0)->text(), QStringLiteral("41"));
    QCOMPARE(viewer.model()->item(0, 1)->text(), QStringLiteral("23.5"));
    QCOMPARE(viewer.model()->item(1, 0)->text(), QStringLiteral("42"));
    QCOMPARE(viewer.model()->item(1, 1)->text(), QStringLiteral("61.25"));
    // The viewer's answer fills only its model: the sensor value in the config is still NotRead.
    QCOMPARE(board.config.Sensor[0].CurTemp, float(BoardConfig::NotRead));

    // A count above what the frame carries shows only the values received.
    viewer.btnReadClick(QStringLiteral("7"), QStringLiteral("150"));
    // The three ticks after the previous answer pass before the new read can be sent.
    board.tick(3);
    QVERIFY(board.tickUntilSent());
    // The payload of the last frame: 30 bytes before its check byte.
    QCOMPARE(board.link.allSent().right(31).left(2), QByteArray::fromHex("0764"));
    board.core.feedBytes(answer(7, 100, {1, 2, 3}));
    // The answer claims 100 values but carries three, so three rows are shown, for cells 7 to 9.
    QCOMPARE(viewer.model()->rowCount(), 3);
    QCOMPARE(viewer.model()->item(2, 0)->text(), QStringLiteral("9"));

    // Free text in the edits makes an entry the tick drops; nothing stops.
    viewer.btnReadClick(QStringLiteral("abc"), QStringLiteral("2"));
    board.tick(60);
    QVERIFY(board.core.txEntries().isEmpty());
    // The entry built from "abc" is deleted as unsendable, with the same log text as other short
    // entries.
    QVERIFY(board.core.logLines().first().endsWith(QStringLiteral("전송 정보 부족")));
}

void TstMemoryCommands::memoryViewerHoldsOneRequest()
{
    ClockedCore board;
    board.config.Sensor[0].CurTemp = BoardConfig::NotRead;
    board.config.Counters[0].AchievedDays = BoardConfig::NotRead;
    MemoryViewer viewer(board.core);
    const auto answer = [](int first, int count, const QList<float>& values) {
        return answerFrame('r', QByteArray(4, ' ') + char(first) + char(count) + singles(values));
    };

    // A second "읽기" before the answer queues nothing; the answer goes to the viewer only.
    QVERIFY(viewer.btnReadClick(QStringLiteral("5"), QStringLiteral("2")));
    // While a read is pending, a second click returns false and queues nothing.
    QVERIFY(!viewer.btnReadClick(QStringLiteral("41"), QStringLiteral("2")));
    QCOMPARE(board.core.txEntries(), QStringList{"r,5,2"});
    QVERIFY(board.tickUntilSent());
    board.core.feedBytes(answer(5, 2, {120, 12}));
    QVERIFY(!viewer.readPending());
    QCOMPARE(viewer.model()->item(0, 1)->text(), QStringLiteral("120"));
    // The answer went only to the viewer, so the config's counter is still NotRead.
    QCOMPARE(board.config.Counters[0].AchievedDays, BoardConfig::NotRead);
    board.tick(2);

    // The cell is the one the queue reads from the line, whatever the edits held.
    QVERIFY(viewer.btnReadClick(QString(), QStringLiteral("41,2")));
    QVERIFY(board.tickUntilSent());
    // The payload starts with cell 41 and count 2, taken from the second edit's text.
    QCOMPARE(board.link.allSent().right(31).left(2), QByteArray::fromHex("2902"));
    board.core.feedBytes(answer(41, 2, {23.5f, 61.25f}));
    QVERIFY(!viewer.readPending());
    QCOMPARE(viewer.model()->item(0, 0)->text(), QStringLiteral("41"));
    QCOMPARE(board.config.Sensor[0].CurTemp, float(BoardConfig::NotRead));
    board.tick(2);

    // An equal entry queued earlier by another page is answered first and keeps its values.
    board.core.EnqueueCommand(QStringLiteral("r,5,2"));
    QVERIFY(viewer.btnReadClick(QStringLiteral("5"), QStringLiteral("2")));
    QVERIFY(board.tickUntilSent());
    board.core.feedBytes(answer(5, 2, {130, 13}));
    // Of two equal queued reads, the first answer goes to the config (130) and the viewer stays
    // pending. The second goes to the viewer (140) and leaves the config at 130.
    QCOMPARE(board.config.Counters[0].AchievedDays, 130);
    QVERIFY(viewer.readPending());
    QVERIFY(board.tickUntilSent());
    board.core.feedBytes(answer(5, 2, {140, 14}));
    QCOMPARE(board.config.Counters[0].AchievedDays, 130);
    QCOMPARE(viewer.model()->item(0, 1)->text(), QStringLiteral("140"));
    board.tick(2);

    // A request the board never answers is given up with the queues; the next one is taken.
    QVERIFY(viewer.btnReadClick(QStringLiteral("41"), QStringLiteral("2")));
    QVERIFY(board.tickUntilSent());
    // Sixty ticks are enough for the time-out to cancel the queues, and that also ends the
    // viewer's pending read.
    board.tick(60);
    QVERIFY(board.core.txEntries().isEmpty());
    QVERIFY(!viewer.readPending());
    QVERIFY(viewer.btnReadClick(QStringLiteral("42"), QStringLiteral("1")));
    QVERIFY(viewer.readPending());
}

QTEST_GUILESS_MAIN(TstMemoryCommands)
#include "tst_memorycommands.moc"
