/*
 * Tests CommCore's framing in both directions. An entry leaves as a header piece, then a body of
 * payload and check byte. A link that is not ready leaves the channel as it was. Bytes fed in one
 * at a time are framed, checked and logged as answers. The serial mode is covered by splitting one
 * answer over two reads and checking when the halves still join.
 */
#include "protocol/framecodec.h"
#include "testlink.h"

#include <QTest>

// Frames out (SendFrame through the tick) and answers in (FeedByte, the serial poll).
class TstFrameCodec : public QObject
{
    Q_OBJECT
private slots:
    void sendFrame_data();
    void sendFrame();
    void sendFrame_linkNotReady();
    void sendFrame_modeWithoutLink();
    void feedByte_data();
    void feedByte();
    void serialPoll_data();
    void serialPoll();
};

namespace {
QStringList logTexts(const CommCore& core)
{
    // Oldest first, without the "[hh:mm:ss] " prefix.
    QStringList texts;
    // Prepending reverses the log's newest-first order; mid(11) drops the "[hh:mm:ss] " prefix.
    for (const QString& line : core.logLines())
        texts.prepend(line.mid(11));
    return texts;
}
} // namespace

void TstFrameCodec::sendFrame_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("store") << QStringLiteral("S,3,저장") << QByteArray::fromHex("7e7e3130000353")
                           << QByteArray::fromHex("3362");
    // The clock of ClockedCore reads Wednesday 20 September 2017 14:05:09.
    QTest::newRow("time") << QStringLiteral("T,0,시간") << QByteArray::fromHex("7e7e3130001154")
                          << QByteArray("201709203140509") + char(0x71);
}

void TstFrameCodec::sendFrame()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, body);

    ClockedCore board;
    // The very next tick sends, at 14:05:09.
    board.core.channel().tickCount = CommCore::AnswerTimeoutTicks;
    board.time = board.time.addMSecs(-100);
    board.core.EnqueueCommand(entry);
    board.tick();
    // Two pieces: the header, then payload and BCC.
    QCOMPARE(board.link.sent, (QList<QByteArray>{header, body}));
    QCOMPARE(board.core.channel().txState, TxState::Waiting);
    // Sending resets tickCount to 0, where the answer time-out starts.
    QCOMPARE(board.core.channel().tickCount, 0);
    QCOMPARE(board.core.statusText(4), QStringLiteral("응답 대기 중"));
}

void TstFrameCodec::sendFrame_linkNotReady()
{
    ClockedCore board;
    board.link.ready = false;
    auto& ch = board.core.channel();
    ch.cmdLetter = 'S';
    ch.txBuf[0] = '3';
    ch.txLen = 1;
    ch.tickCount = 17;
    board.core.SendFrame();
    QVERIFY(board.link.sent.isEmpty());
    // With the link down nothing is touched: no check byte is appended, and the state, tick count
    // and status stay as they were.
    QCOMPARE(ch.txLen, 1);
    QCOMPARE(ch.txState, TxState::Idle);
    QCOMPARE(ch.tickCount, 17);
    QCOMPARE(board.core.statusText(4), QString());
}

void TstFrameCodec::sendFrame_modeWithoutLink()
{
    // A mode that opens no link builds the frame, sends it nowhere and waits for the time-out.
    ClockedCore board(7);
    board.link.ready = false;
    auto& ch = board.core.channel();
    ch.cmdLetter = 'S';
    ch.txBuf[0] = '3';
    ch.txLen = 1;
    board.core.SendFrame();
    QVERIFY(board.link.sent.isEmpty());
    // Here the check byte is appended, growing txLen from 1 to 2, and the core waits as if the
    // frame had gone out.
    QCOMPARE(ch.txLen, 2);
    QCOMPARE(ch.txBuf[1], std::uint8_t(0x62));
    QCOMPARE(ch.txState, TxState::Waiting);
}

void TstFrameCodec::feedByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("logs");

    const QByteArray store = QByteArray::fromHex("7e7e30310007534f4b01023361");
    const QStringList saved{QStringLiteral("Save(S)")};

    QTest::newRow("complete answer") << store << saved;
    QByteArray badBcc = store;
    badBcc.back() = char(0x60);
    QTest::newRow("bcc error") << badBcc << QStringList{"Bcc Error(Calc : 61 - Rx : 60)"};
    // 30^31^00^03^'B'^6A = 2A: taken whatever the BCC byte says.
    QTest::newRow("bytes combine to 2A")
        << QByteArray::fromHex("7e7e30310003426aff") << QStringList{"Bright(B)"};
    QTest::newRow("third 7E breaks the header")
        << QByteArray::fromHex("7e7e7e30310007534f4b01023361") << QStringList{};
    // Junk bytes, including partial header starts, are skipped, and the answer after them is
    // taken.
    QTest::newRow("junk then answer") << QByteArray::fromHex("007e417e7e3030") + store << saved;

    // L = 44 is the longest answer: 50 bytes.
    const QByteArray longest = answerFrame('S', QByteArray(42, '\0'));
    // 42 data bytes make a 50-byte frame, so the framing adds eight bytes.
    QCOMPARE(longest.size(), 50);
    QTest::newRow("L = 44 taken") << longest << saved;
    QTest::newRow("L = 45 never delivered, next answer taken")
        << answerFrame('S', QByteArray(43, '\0')) + store << saved;
    // After an oversized or empty frame is dropped, the store answer right behind it is still
    // parsed.
    QTest::newRow("L = 0 dropped at the seventh byte")
        << QByteArray::fromHex("7e7e3031000053") + store << saved;
}

void TstFrameCodec::feedByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, logs);

    ClockedCore board;
    for (const char byte : bytes)
        board.core.FeedByte(std::uint8_t(byte));
    QCOMPARE(logTexts(board.core), logs);
    // Every row ends with the receive position back at 0, whether the frame was taken or dropped.
    QCOMPARE(board.core.channel().rxPos, 0);
}

void TstFrameCodec::serialPoll_data()
{
    QTest::addColumn<int>("gap"); // polls from the first half to the second
    QTest::addColumn<bool>("linkDownBetween");
    QTest::addColumn<bool>("joined");

    QTest::newRow("two polls apart") << 2 << false << true;
    QTest::newRow("four polls apart") << 4 << false << true;
    QTest::newRow("five polls apart") << 5 << false << false;
    QTest::newRow("port gone between") << 2 << true << false;
}

void TstFrameCodec::serialPoll()
{
    QFETCH(int, gap);
    QFETCH(bool, linkDownBetween);
    QFETCH(bool, joined);

    ClockedCore board(0);
    TestLink serial(true);
    board.core.setLink(&serial);
    const QByteArray store = QByteArray::fromHex("7e7e30310007534f4b01023361");

    serial.pending = store.left(5);
    board.tick();
    QCOMPARE(board.core.channel().rxIdle, 5);
    // gap - 1 ticks pass between the halves; with linkDownBetween those reads find the port not
    // ready.
    for (int i = 1; i < gap; ++i) {
        serial.ready = !linkDownBetween;
        board.tick();
    }
    serial.ready = true;
    serial.pending = store.mid(5);
    board.tick();

    // Halves up to four polls apart still join into Save(S). At five polls apart, or after a poll
    // with the port not ready, the first half is lost.
    QCOMPARE(logTexts(board.core).contains(QStringLiteral("Save(S)")), joined);
}

QTEST_GUILESS_MAIN(TstFrameCodec)
#include "tst_framecodec.moc"
