/*
 * Checks how a CommCore that is waiting for an answer handles the board's answer frames, and how
 * ValueText formats sensor values. Each case builds a WaitingBoard, which presets the channel as
 * if a command had just gone out. It feeds one frame built with answerFrame through feedBytes,
 * then reads back the log texts, the transmit state, status text 5, lblConWait visibility and the
 * configuration fields. Two fields start at BoardConfig::NotRead, so a test can tell whether an
 * answer stored anything.
 */
#include "protocol/valuetext.h"
#include "testlink.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

// What each answer of the board does: log line, transmit state, version, lblConWait, stored
// memory values.
class TstAnswerHandler : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void memoryValuesStored();
    void sensorCheckTexts();
    void viewerTakesPendingRead();
    void monitorMessageGoesOut();
    void valueText_data();
    void valueText();
};

namespace {
// The data of an "r" answer: first cell at offset 11, count, values from offset 13.
QByteArray memoryData(int firstCell, int count, const QList<float>& values)
{
    // Data starts at frame offset 7, after the 7-byte header. The four spaces fill offsets 7 to
    // 10, so the first cell lands at 11 and the count at 12. The count byte is written as given
    // and need not match the number of values, which lets rows declare a count that disagrees with
    // the payload.
    QByteArray data = QByteArray(4, ' ') + char(firstCell) + char(count);
    for (const float value : values)
        data += SingleLEBytes(value);
    return data;
}

// A core in TCP server mode, waiting for the answer to a command with the given letter and
// first payload byte.
struct WaitingBoard : ClockedCore
{
    // Mode 2 puts the core in TCP server mode. The letter and txBuf[0] stand for the command just
    // sent; the handler compares an answer's echo or first cell against txBuf[0].
    WaitingBoard(char letter, int firstByte) : ClockedCore(2)
    {
        // Shown at the start so each row can see whether its answer hid lblConWait.
        core.setConWaitVisible(true);
        auto& ch = core.channel();
        ch.cmdLetter = letter;
        ch.txBuf[0] = std::uint8_t(firstByte);
        ch.txState = TxState::Waiting;
        config.Counters[0].AchievedDays = BoardConfig::NotRead;
        // The two NotRead sentinels show whether an answer stored counter 0 or sensor 0.
        config.Sensor[0].CurTemp = BoardConfig::NotRead;
    }
    QStringList logTexts() const
    {
        QStringList texts;
        // The prefix of each log line is dropped, and prepend reverses the order that logLines()
        // gives.
        for (const QString& line : core.logLines())
            texts.prepend(line.mid(11));
        return texts;
    }
};
} // namespace

void TstAnswerHandler::answers_data()
{
    QTest::addColumn<char>("sentLetter");
    QTest::addColumn<int>("sentFirstByte");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("logs");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("conWait");

    const QString ver = QStringLiteral("Ver 1.2");
    // okData puts the echo at data offset 4, which is frame offset 7 + 4 = 11, and its bytes 01 02
    // are what status text 5 shows as "Ver 1.2".
    const auto ok = [](char letter, char echo) { return answerFrame(letter, okData("OK", echo)); };
    // Returns a pointer to the new row so that `*row(tag) << ...` streams the columns in the order
    // declared above. In the rows below, a mismatched echo for S or A keeps the state Waiting,
    // leaves the version empty and keeps lblConWait shown. 'd' skips the echo check, the status
    // "5K" on L reads as an emergency release with ErrorAnswer, and 'm' hides lblConWait without
    // changing the state.
    const auto row = [](const char* tag) { return &QTest::newRow(tag); };

    *row("store, echo 3") << 'S' << int('3') << ok('S', '3') << QStringList{"Save(S)"}
                          << int(TxState::Answered) << ver << false;
    *row("store, echo 4 is ignored") << 'S' << int('3') << ok('S', '4') << QStringList{"Save(S)"}
                                     << int(TxState::Waiting) << QString() << true;
    *row("image, wrong item ignored") << 'A' << 42 << ok('A', 41) << QStringList{"문안(A - 41)"}
                                      << int(TxState::Waiting) << QString() << true;
    *row("image, its item") << 'A' << 42 << ok('A', 42) << QStringList{"문안(A - 42)"}
                            << int(TxState::Answered) << ver << false;
    *row("emergency echo") << 'C' << 7 << ok('C', 7) << QStringList{"긴급(C - 7)"}
                           << int(TxState::Answered) << ver << false;
    *row("clear") << 'L' << int('3') << ok('L', '3') << QStringList{"Clear(L)"}
                  << int(TxState::Answered) << ver << false;
    *row("emergency release") << 'L' << int('3') << answerFrame('L', okData("5K", '3'))
                              << QStringList{"긴급해제(L)"} << int(TxState::ErrorAnswer) << ver
                              << false;
    *row("display fields, no echo check")
        << 'd' << 5 << ok('d', 9) << QStringList{"표출 정보(d - 9)"} << int(TxState::Answered)
        << ver << false;
    *row("time") << 'T' << int('2') << ok('T', 0) << QStringList{"Time(T)"}
                 << int(TxState::Answered) << ver << false;
    *row("memory write") << 'w' << 1 << ok('w', 0) << QStringList{"메모리 쓰기(w)"}
                         << int(TxState::Answered) << ver << false;
    *row("refusal shows the version")
        << 'B' << int('0') << answerFrame('B', okData("NG", 0)) << QStringList{"Bright(B)"}
        << int(TxState::ErrorAnswer) << ver << false;
    *row("unknown letter") << 'B' << 0 << ok('Z', 0) << QStringList{"Unknown(Z)"}
                           << int(TxState::Answered) << ver << false;
    *row("monitor leaves the state")
        << 'B' << 0 << answerFrame('m', QByteArray("\x03")) << QStringList{"Monitor(m - 3)"}
        << int(TxState::Waiting) << QString() << false;

    // In these rows a first cell other than the one sent, or one of 100 or more, logs an address
    // error and leaves lblConWait shown. A count wrong for the cell's range logs a count error.
    // Cell 61 only logs the read line.
    const QString read = QStringLiteral("메모리 읽기(r)");
    *row("read, other first cell") << 'r' << 41 << answerFrame('r', memoryData(42, 2, {1, 2}))
                                   << QStringList{read, "시작 주소 ERROR (요청:41 / 수신:42)"}
                                   << int(TxState::Answered) << QString() << true;
    *row("read, first cell 100 or more")
        << 'r' << 120 << answerFrame('r', memoryData(120, 2, {1, 2}))
        << QStringList{read, "시작 주소 ERROR (수신:120)"} << int(TxState::Answered) << QString()
        << true;
    *row("read, counter count 1") << 'r' << 5 << answerFrame('r', memoryData(5, 1, {30}))
                                  << QStringList{read, "(무재해)메모리 응답 개수 에러 (수신:1)"}
                                  << int(TxState::Answered) << QString() << false;
    *row("read, sensor count 3") << 'r' << 41 << answerFrame('r', memoryData(41, 3, {1, 2, 3}))
                                 << QStringList{read, "(온습도)메모리 응답 개수 에러 (수신:3)"}
                                 << int(TxState::Answered) << QString() << false;
    *row("read, check count 5") << 'r' << 54 << answerFrame('r', memoryData(54, 5, {1, 2}))
                                << QStringList{read, "메모리 응답 개수 에러 (수신:5)"}
                                << int(TxState::Answered) << QString() << false;
    *row("read, unkept cell") << 'r' << 61 << answerFrame('r', memoryData(61, 2, {1, 2}))
                              << QStringList{read} << int(TxState::Answered) << QString() << false;
}

void TstAnswerHandler::answers()
{
    QFETCH(char, sentLetter);
    QFETCH(int, sentFirstByte);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, logs);
    QFETCH(int, state);
    QFETCH(QString, version);
    QFETCH(bool, conWait);

    // A new board for each row, so no state carries over between rows.
    WaitingBoard board(sentLetter, sentFirstByte);
    board.core.feedBytes(answer);
    QCOMPARE(board.logTexts(), logs);
    QCOMPARE(int(board.core.channel().txState), state);
    QCOMPARE(board.core.statusText(5), version);
    QCOMPARE(board.core.isConWaitVisible(), conWait);
    // Nothing of a refused or misaddressed read is stored.
    QCOMPARE(board.config.Counters[0].AchievedDays, qint64(BoardConfig::NotRead));
    // Both checks hold in every row, because none of the read rows stores a valid answer for cell
    // 5 or cell 41.
    QCOMPARE(board.config.Sensor[0].CurTemp, float(BoardConfig::NotRead));
}

void TstAnswerHandler::memoryValuesStored()
{
    WaitingBoard board('r', 41);
    // Counts one memoryAnswer emission for each stored read.
    QSignalSpy stored(&board.core, &CommCore::memoryAnswer);
    board.core.feedBytes(answerFrame('r', memoryData(41, 2, {25.5f, 60.0f})));
    QCOMPARE(board.config.Sensor[0].CurTemp, 25.5f);
    QCOMPARE(board.config.Sensor[0].CurHum, 60.0f);
    QCOMPARE(stored.size(), 1);

    // Counter values are cut toward zero; a value beyond the field holds at its bound.
    board.core.channel().txBuf[0] = 25;
    board.core.feedBytes(answerFrame('r', memoryData(25, 2, {123.9f, -7.9f})));
    QCOMPARE(board.config.Counters[2].AchievedDays, qint64(123));
    QCOMPARE(board.config.Counters[2].AchievementRate, -7);
    board.core.channel().txBuf[0] = 15;
    // 1e30 is beyond qint64, so it holds at the maximum, while NaN becomes 0. Counter 0 was never
    // addressed and keeps NotRead.
    board.core.feedBytes(answerFrame('r', memoryData(15, 2, {1e30f, std::nanf("")})));
    QCOMPARE(board.config.Counters[1].AchievedDays, std::numeric_limits<qint64>::max());
    QCOMPARE(board.config.Counters[1].AchievementRate, 0);
    QCOMPARE(board.config.Counters[0].AchievedDays, qint64(BoardConfig::NotRead));
}

void TstAnswerHandler::sensorCheckTexts()
{
    WaitingBoard board('r', 54);
    QSignalSpy changed(&board.core, &CommCore::sensorCheckTextsChanged);
    // Count 6 from cell 54. The expected texts show the first two values through ValueText and the
    // other four cut toward zero, for example 12.9 to 12 and -3.7 to -3.
    board.core.feedBytes(
        answerFrame('r', memoryData(54, 6, {25.5f, 23.1f, 12.9f, -3.7f, 60.2f, 0.4f})));
    QCOMPARE(board.core.sensorCheckTexts(),
             (QStringList{"25.5", "23.1000003814697", "12", "-3", "60", "0"}));
    QCOMPARE(changed.size(), 1);
}

void TstAnswerHandler::viewerTakesPendingRead()
{
    WaitingBoard board('r', 41);
    bool readPending = true;
    QByteArray shown;
    board.core.setMemoryViewerHook([&](const QByteArray& frame) {
        // std::exchange returns true only on the first call and clears the flag, so the hook takes
        // just one frame.
        if (!std::exchange(readPending, false))
            return false;
        shown = frame;
        return true;
    });
    const QByteArray answer = answerFrame('r', memoryData(41, 2, {25.5f, 60.0f}));
    board.core.feedBytes(answer);
    // Only the frame's first answer.size() bytes are compared, since the frame handed to the hook
    // may be longer. A taken frame stores nothing and leaves lblConWait shown.
    QCOMPARE(shown.left(answer.size()), answer);
    QCOMPARE(board.config.Sensor[0].CurTemp, float(BoardConfig::NotRead));
    QVERIFY(board.core.isConWaitVisible());

    // The next read answer is the configuration's again.
    board.core.feedBytes(answer);
    // This time the hook returns false, so the core stores the values.
    QCOMPARE(board.config.Sensor[0].CurTemp, 25.5f);
}

void TstAnswerHandler::monitorMessageGoesOut()
{
    WaitingBoard board('B', 0);
    QSignalSpy monitor(&board.core, &CommCore::monitorMessage);
    // Data offset 0 lands at frame offset 7, and offsets 14 and 15 land at 21 and 22.
    QByteArray data(16, '0');
    data[0] = 3;
    data[14] = '0';
    data[15] = '5';
    board.core.feedBytes(answerFrame('m', data));
    QCOMPARE(monitor.size(), 1);
    const QByteArray frame = monitor.at(0).at(0).toByteArray();
    QCOMPARE(frame.size(), 50); // offsets past the frame's end read as zero
    QCOMPARE(frame.at(7), char(3));
    QCOMPARE(frame.mid(21, 2), QByteArray("05"));
    // The answer frame is 4 + 2 + 1 + 16 + 1 = 24 bytes long, so offset 30 lies past it.
    QCOMPARE(frame.at(30), '\0');
}

void TstAnswerHandler::valueText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("exact") << 25.5f << "25.5";
    // 23.1f widened to double shows its binary error up to 15 significant digits.
    QTest::newRow("widened") << 23.1f << "23.1000003814697";
    QTest::newRow("integer") << 60.0f << "60";
    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("negative") << -10.0f << "-10";
    QTest::newRow("large integer") << 123456789.0f << "123456792";
    // Values this large print in exponent form with an uppercase E, as the rows 1e16 and 5e-6
    // show.
    QTest::newRow("exponent") << 1e16f << "1.00000002725642E16";
    QTest::newRow("small") << 0.5e-5f << "4.99999987368938E-6";
    QTest::newRow("not a number") << std::nanf("") << "NAN";
    QTest::newRow("infinity") << -std::numeric_limits<float>::infinity() << "-INF";
}

void TstAnswerHandler::valueText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(ValueText(value), text);
}

QTEST_GUILESS_MAIN(TstAnswerHandler)
#include "tst_answerhandler.moc"
