/*
 * Drives CommCore through ClockedCore and TestLink to pin down the send queues and the tick. It
 * covers commands going before data, one entry on the wire at a time, the ticks between an answer
 * and the next send, and what an OK answer, an error answer, a stray answer or silence does to
 * both queues. The helpers below read the sent frames back as letters and play the board's answer
 * to whatever frame the channel holds. Entries go in through EnqueueCommand and EnqueueData, time
 * moves with tick and tickUntilSent, and answers arrive through feedBytes.
 */
#include "testlink.h"

#include <QSignalSpy>
#include <QTest>

// The queues and the tick: what is sent when, and what an answer, an error or silence does.
class TstCommCore : public QObject
{
    Q_OBJECT
private slots:
    void answeredEntriesMoveEveryFourTicks();
    void silentBoardCancelsBothQueues();
    void errorAnswerDropsOnlyThatEntry();
    void strayAnswerWhileIdleKeepsTheQueue();
    void storeCommandFollowsLastDataImage();
    void commandsGoBeforeData();
    void unsendableEntriesAreDeleted_data();
    void unsendableEntriesAreDeleted();
    void encoderRefusalDeletesWithItsText();
    void entryWaitsWhileLinkIsDown();
    void enqueueDataSkipsQueuedPrefix();
    void logKeepsAtMost51Lines();
    void sensorCheckPollsOncePerSecond();
    void outcomesNameEachEntry();
    void sensorCheckRunsOnWhileTheLinkIsDown();
    void sensorCheckIgnoresAWallClockSetBack();
    void errorAnswersToStoresChangeNothing();
    void newAnswerFrameClearsTheRestOfTheBuffer();
    void lateAnswerBeforeTheTimeOutIsActedOnCompletes();
    void tickIsIdleOnlyWhenTicksWouldChangeNothing();
};

namespace {
// The letter of each frame sent, in order.
QByteArray sentLetters(const TestLink& link)
{
    // Each frame goes out as two pieces: a seven-byte header ending in the command letter, then a
    // body of payload and check byte. Only pieces of header size that open with the header's bytes
    // are counted, so one sent frame adds one letter while link.sent grows by two.
    QByteArray letters;
    for (const QByteArray& piece : link.sent)
        if (piece.size() == 7 && piece.startsWith("\x7e\x7e\x31\x30"))
            letters += piece[6];
    return letters;
}

// "OK" from the board for the frame just sent, echoing its first payload byte.
void confirm(ClockedCore& board, const char* status = "OK")
{
    // The answer names the letter in the channel and echoes txBuf[0], so it only fits after a send
    // has filled the channel with the entry now waiting.
    const auto& ch = board.core.channel();
    board.core.feedBytes(answerFrame(ch.cmdLetter, okData(status, char(ch.txBuf[0]))));
}

// Stand-in image encoder: the item number as a one-byte payload.
bool encodeItemNumber(ChannelState& ch, QString*)
{
    // The cast keeps cmdNumber modulo 256: item 41 becomes the single byte 41, which confirm then
    // echoes back.
    ch.txBuf[0] = std::uint8_t(ch.cmdNumber);
    ch.txLen = 1;
    return true;
}

// Sends every queued entry, each confirmed at once; returns the letters in send order.
QByteArray drain(ClockedCore& board)
{
    // tickUntilSent returns false once nothing more goes out, so the loop ends when the queues are
    // empty or blocked. The letters returned cover every frame on the link, including frames sent
    // before drain was called.
    while (board.tickUntilSent())
        confirm(board);
    return sentLetters(board.link);
}
} // namespace

void TstCommCore::answeredEntriesMoveEveryFourTicks()
{
    ClockedCore board;
    int commits = 0;
    board.core.setCommitSentSchedule([&commits] { ++commits; });
    board.core.EnqueueCommand(QStringLiteral("L,3,초기화"));
    board.core.EnqueueCommand(QStringLiteral("S,3,저장"));

    // The first send waits out the start-up delay; tickUntilSent stops at the tick that sends L.
    QVERIFY(board.tickUntilSent());
    // Twelve ticks into the wait the counter reads 1 of 5, and silentBoardCancelsBothQueues reads
    // 5 of 5 at 50 ticks: one step per ten ticks.
    board.tick(12);
    QCOMPARE(board.core.statusText(4), QStringLiteral("[초기화] 응답 대기 중(1/5)"));
    confirm(board);
    QCOMPARE(board.core.channel().txState, TxState::Answered);

    // An answer is followed by three ticks of status text.
    const QStringList expected{QStringLiteral("[초기화] 응답 수신"),
                               QStringLiteral("[초기화] 전송 완료"),
                               QStringLiteral("전송 대기 중")};
    for (const QString& text : expected) {
        board.tick();
        QCOMPARE(board.core.statusText(4), text);
    }
    // After those three ticks only S is left and the link still holds just L's two pieces; the
    // fourth tick sends S.
    QCOMPARE(board.core.txEntries(), QStringList{QStringLiteral("S,3,저장")});
    QCOMPARE(board.link.sent.size(), 2);
    board.tick();
    QCOMPARE(sentLetters(board.link), QByteArray("LS"));

    // The commit callback runs only once the store is confirmed and completed, two ticks after its
    // answer, not when it is sent.
    QCOMPARE(commits, 0);
    confirm(board);
    board.tick(2);
    QCOMPARE(commits, 1);
    QVERIFY(board.core.txEntries().isEmpty());
}

void TstCommCore::silentBoardCancelsBothQueues()
{
    ClockedCore board;
    board.core.EnqueueCommand(QStringLiteral("T,0,시간"));
    board.core.EnqueueCommand(QStringLiteral("B,0,Bright"));
    board.core.EnqueueData(QStringLiteral("A,41,데이타_1.bmp"));
    QVERIFY(board.tickUntilSent());

    // Counted in ticks: the 50th after the send still waits, the 51st declares the time-out
    // and the 52nd acts on it.
    board.tick(50);
    QCOMPARE(board.core.statusText(4), QStringLiteral("[시간] 응답 대기 중(5/5)"));
    board.tick();
    QCOMPARE(board.core.channel().txState, TxState::NoAnswer);
    // Declaring the time-out removes nothing yet: both command entries stay queued until the next
    // tick acts on it.
    QCOMPARE(board.core.txEntries().size(), 2);
    board.tick();

    const QString cancelled = QStringLiteral("[시간] 전송 후 응답 없음, 모든 전송 취소");
    // The cancel also empties the data queue, though its entry was never sent.
    QVERIFY(board.core.txEntries().isEmpty());
    QVERIFY(board.core.txDatEntries().isEmpty());
    // Newest line first. The stamp is ten seconds past the clock's start: the start-up wait plus
    // the 52 ticks above.
    QCOMPARE(board.core.logLines().value(0), QStringLiteral("[14:05:19] ") + cancelled);
    QCOMPARE(board.core.statusText(4), cancelled);
    QVERIFY(board.core.isNoReplyVisible());
    QCOMPARE(board.core.noReplyText(), QStringLiteral("[시간] 응답없음, 모든 전송 취소"));
    QCOMPARE(board.link.sent.size(), 2); // nothing retried
}

void TstCommCore::errorAnswerDropsOnlyThatEntry()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    board.core.EnqueueData(QStringLiteral("A,42,데이타_2.bmp"));
    board.core.EnqueueData(QStringLiteral("A,43,데이타_3.bmp"));
    // Only A,42 goes out here; T is queued after the send, so it waits behind the entry already on
    // the wire.
    QVERIFY(board.tickUntilSent());
    board.core.EnqueueCommand(QStringLiteral("T,0,시간"));

    confirm(board, "NG");
    QCOMPARE(board.core.channel().txState, TxState::ErrorAnswer);
    // The two ticks after the error answer remove only the refused entry and raise the warning.
    board.tick(2);

    // The texts name the entry by its third field, the label, not by the whole line.
    const QString error = QStringLiteral("[데이타_2.bmp] 에러 수신");
    QCOMPARE(board.core.txDatEntries(), QStringList{QStringLiteral("A,43,데이타_3.bmp")});
    QCOMPARE(board.core.txEntries(), QStringList{QStringLiteral("T,0,시간")});
    QVERIFY(board.core.logLines().value(0).endsWith(error));
    QCOMPARE(board.core.statusText(4), error);
    QVERIFY(board.core.isNoReplyVisible());
    QCOMPARE(board.core.noReplyText(), error);

    // The rest goes on; the next confirmed entry hides the warning.
    QVERIFY(board.tickUntilSent());
    // The entry sent and confirmed here is T, since commands go before the remaining data image.
    confirm(board);
    board.tick(2);
    QVERIFY(!board.core.isNoReplyVisible());
}

void TstCommCore::strayAnswerWhileIdleKeepsTheQueue()
{
    ClockedCore board;
    board.core.EnqueueCommand(QStringLiteral("T,0,시간"));
    board.core.EnqueueCommand(QStringLiteral("B,0,Bright"));
    QVERIFY(board.tickUntilSent());
    confirm(board);
    board.tick(2);
    // Idle means nothing waits for an answer, so the answers that follow belong to no entry.
    QCOMPARE(board.core.channel().txState, TxState::Idle);

    // The board repeats its answer: "B,0,Bright" has not been sent and must stay.
    confirm(board);
    confirm(board, "NG");
    // These two ticks and the two above make four after T's answer, so B goes out now. It is still
    // listed because an entry leaves the queue only when its own answer comes.
    board.tick(2);
    QCOMPARE(board.core.txEntries(), QStringList{QStringLiteral("B,0,Bright")});
    QCOMPARE(sentLetters(board.link), QByteArray("TB"));
}

void TstCommCore::storeCommandFollowsLastDataImage()
{
    ClockedCore board;
    int commits = 0;
    board.core.setCommitSentSchedule([&commits] { ++commits; });
    board.core.setEncoder('A', encodeItemNumber);
    board.core.EnqueueData(QStringLiteral("A,41,데이타_1.bmp"));
    board.core.EnqueueData(QStringLiteral("A,50,font1.bmp"));

    QVERIFY(board.tickUntilSent());
    confirm(board);
    board.tick(2);
    // After A,41 no store is queued yet, because A,50 still waits behind it.
    QCOMPARE(board.core.txDatEntries(), QStringList{QStringLiteral("A,50,font1.bmp")});

    QVERIFY(board.tickUntilSent());
    confirm(board);
    board.tick(2);
    const QStringList store{QStringLiteral("S,4,Font & 데이터 저장")};
    // The store joins the data queue once the last image is confirmed.
    QCOMPARE(board.core.txDatEntries(), store);

    QVERIFY(board.tickUntilSent());
    // The last piece is the body of the store frame: its payload and check byte.
    QCOMPARE(board.link.sent.last(), QByteArray::fromHex("3465"));
    confirm(board);
    board.tick(2);
    QVERIFY(board.core.txDatEntries().isEmpty());
    QCOMPARE(commits, 0); // only the schedule's store commits the sent schedule
    QVERIFY(!board.tickUntilSent());
}

void TstCommCore::commandsGoBeforeData()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    board.core.EnqueueData(QStringLiteral("A,41,a.bmp"));
    board.core.EnqueueData(QStringLiteral("A,42,b.bmp"));
    board.core.EnqueueCommand(QStringLiteral("T,0,시간"));

    // T was enqueued last but goes out first.
    QVERIFY(board.tickUntilSent());
    confirm(board);
    QVERIFY(board.tickUntilSent());
    // cmdNumber holds the number field of the entry on the wire, here the first image's 41.
    QCOMPARE(board.core.channel().cmdNumber, 41);
    // Appended while a data image waits: goes before the next one.
    board.core.EnqueueCommand(QStringLiteral("B,0,Bright"));
    confirm(board);
    // The letters include T and A sent above, then B, A,42 and the store that follows the last
    // image. cmdNumber ends at 4, the number of that store.
    QCOMPARE(drain(board), QByteArray("TABAS"));
    QCOMPARE(board.core.channel().cmdNumber, 4);
}

void TstCommCore::unsendableEntriesAreDeleted_data()
{
    // Each row puts a bad entry first and expects the tick to delete it with one log line and send
    // the good entry behind it; the kept row expects the first entry to be sent instead.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("toDataQueue");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("two pieces") << QStringLiteral("A,,x") << false << true;
    QTest::newRow("font slot without image") << QStringLiteral("A,50,") << true << true;
    QTest::newRow("comma in label") << QStringLiteral("S,3,저,장") << false << true;
    QTest::newRow("number not decimal") << QStringLiteral("r,abc,2") << false << true;
    // The number is more than a 32-bit int can hold.
    QTest::newRow("number out of range") << QStringLiteral("r,99999999999,2") << false << true;
    QTest::newRow("no encoder for letter") << QStringLiteral("Z,1,x") << false << true;
    QTest::newRow("letter outside ASCII") << QStringLiteral("가,1,x") << false << true;
    // 50 Hangul syllables are 100 CP949 bytes.
    QTest::newRow("label over 99 bytes") << "T,0," + QString(50, QChar(0xAC00)) << false << true;
    // 49 syllables make 98 bytes, and the ASCII x makes 99, the longest label that is kept.
    QTest::newRow("label of 99 bytes is kept")
        << "T,0," + QString(49, QChar(0xAC00)) + "x" << false << false;
    // Five characters plus 1020 commas make a line of 1025 bytes.
    QTest::newRow("line over 1023 bytes")
        << "T,0,x" + QString(1020, QLatin1Char(',')) << false << true;
}

void TstCommCore::unsendableEntriesAreDeleted()
{
    QFETCH(QString, entry);
    QFETCH(bool, toDataQueue);
    QFETCH(bool, deleted);

    ClockedCore board;
    // Encoders for r and A are set, so the number and font rows fail on their own fault and not on
    // a missing encoder.
    board.core.setEncoder('r', encodeItemNumber);
    board.core.setEncoder('A', encodeItemNumber);
    // A good entry behind it in the same queue.
    for (const QString& text : {entry, QStringLiteral("B,0,Bright")}) {
        if (toDataQueue)
            board.core.EnqueueData(text);
        else
            board.core.EnqueueCommand(text);
    }

    QVERIFY(board.tickUntilSent());
    // When the entry is kept, T goes out first and B waits its turn; when it is deleted, B is the
    // first and only send.
    QCOMPARE(sentLetters(board.link), deleted ? QByteArray("B") : QByteArray("T"));
    if (deleted) {
        // mid(11) strips the eleven-character timestamp prefix. The good entry stays in the queue
        // the bad one was put in.
        QCOMPARE(board.core.logLines().value(0).mid(11), QStringLiteral("전송 정보 부족"));
        QCOMPARE((toDataQueue ? board.core.txDatEntries() : board.core.txEntries()),
                 QStringList{QStringLiteral("B,0,Bright")});
    }
}

void TstCommCore::encoderRefusalDeletesWithItsText()
{
    ClockedCore board;
    // The refusing encoder fills the log text out-parameter; the tick logs it, deletes the entry
    // and reaches T in the same tickUntilSent.
    board.core.setEncoder('w', [](ChannelState&, QString* log) {
        *log = QStringLiteral("fnTxMemoryInfo : ERROR");
        return false;
    });
    board.core.EnqueueCommand(QStringLiteral("w,5,무재해_5"));
    board.core.EnqueueCommand(QStringLiteral("T,0,시간"));
    QVERIFY(board.tickUntilSent());
    QCOMPARE(sentLetters(board.link), QByteArray("T"));
    QVERIFY(board.core.logLines().value(0).endsWith(QStringLiteral("fnTxMemoryInfo : ERROR")));
}

void TstCommCore::entryWaitsWhileLinkIsDown()
{
    ClockedCore board;
    board.link.ready = false;
    board.core.EnqueueCommand(QStringLiteral("T,0,시간"));
    board.core.EnqueueData(QStringLiteral("S,4,Font & 데이터 저장"));
    // 120 ticks pass with the link down and nothing is sent, yet the entry is kept rather than
    // deleted.
    QVERIFY(!board.tickUntilSent(120));
    QCOMPARE(board.core.txEntries(), QStringList{QStringLiteral("T,0,시간")});

    board.link.ready = true;
    // The start-up wait has already run out, so the first tick after the link returns sends T.
    board.tick();
    QCOMPARE(sentLetters(board.link), QByteArray("T"));
}

void TstCommCore::enqueueDataSkipsQueuedPrefix()
{
    ClockedCore board;
    const QString background = QStringLiteral("A,41,데이타_1.bmp");
    board.core.EnqueueData(background);
    // A duplicate of a queued line, or a prefix of one such as "A,4", adds nothing.
    // "A,41,데이타_2.bmp" is added because no queued line starts with it.
    board.core.EnqueueData(background);
    board.core.EnqueueData(QStringLiteral("A,4"));
    board.core.EnqueueData(QStringLiteral("A,41,데이타_2.bmp"));
    QCOMPARE(board.core.txDatEntries(),
             (QStringList{background, QStringLiteral("A,41,데이타_2.bmp")}));
    // IsQueuedData is a prefix test against queued lines: "A,41,데이타" starts both entries,
    // "A,41,데이타_3" starts neither.
    QVERIFY(board.core.IsQueuedData(QStringLiteral("A,41,데이타")));
    QVERIFY(!board.core.IsQueuedData(QStringLiteral("A,41,데이타_3")));
}

void TstCommCore::logKeepsAtMost51Lines()
{
    ClockedCore board;
    for (int i = 0; i < 50; ++i)
        board.core.AddLog(QString::number(i));
    // Lines are kept newest first, at most 51: index 0 is the latest, index 50 the first one
    // added.
    board.core.AddLog(QStringLiteral("fifty"));
    QCOMPARE(board.core.logLines().size(), 51);
    QCOMPARE(board.core.logLines().value(0), QStringLiteral("[14:05:09] fifty"));
    QCOMPARE(board.core.logLines().value(50), QStringLiteral("[14:05:09] 0"));

    // Ten hours on the clock reads 00:05:09, past midnight, and the next line is then the only one
    // in the log.
    board.time = board.time.addSecs(3600 * 10);
    board.core.AddLog(QStringLiteral("next"));
    QCOMPARE(board.core.logLines(), QStringList{QStringLiteral("[00:05:09] next")});
}

void TstCommCore::sensorCheckPollsOncePerSecond()
{
    ClockedCore board;
    board.core.setEncoder('r', encodeItemNumber);
    // An entry waits for its answer: the poll is appended all the same.
    board.core.channel().txState = TxState::Waiting;
    board.core.setSensorCheck(true);
    const auto polls = [&board] { return board.core.txEntries().count(QStringLiteral("r,54,6")); };

    // The poll comes on the tenth tick after the check is turned on, one per ten ticks.
    board.tick(9);
    QCOMPARE(polls(), 0);
    board.tick();
    QCOMPARE(polls(), 1);
    // A board that is slow to answer does not collect a pile of reads: one waits at a time.
    board.tick(20);
    QCOMPARE(polls(), 1);
    board.core.EnqueueCommand(QStringLiteral("T,0,시간"));
    // Row 0 is the waiting poll; once it is gone, the next poll is appended behind T.
    board.core.txModel()->removeRows(0, 1);
    board.tick(10);
    QCOMPARE(board.core.txEntries(),
             (QStringList{QStringLiteral("T,0,시간"), QStringLiteral("r,54,6")}));

    board.core.setSensorCheck(false);
    board.tick(10);
    QCOMPARE(polls(), 1);
}

void TstCommCore::sensorCheckRunsOnWhileTheLinkIsDown()
{
    ClockedCore board;
    board.core.setEncoder('r', encodeItemNumber);
    board.core.setSensorCheck(true);
    // Five ticks have passed, so the first ten-tick step already brings the poll due; each check
    // then finds exactly one read.
    board.tick(5);
    board.link.ready = false;
    // Seconds without a link: the check runs on, and one read waits for the link.
    for (int second = 0; second < 8; ++second) {
        board.tick(10);
        QVERIFY(board.core.isSensorCheckOn());
        QCOMPARE(board.core.txEntries(), QStringList{QStringLiteral("r,54,6")});
    }
    QVERIFY(board.link.sent.isEmpty());

    // The link is back: the waiting read goes out.
    board.link.ready = true;
    QVERIFY(board.tickUntilSent());
    const qsizetype sent = board.link.sent.size();
    // The read is out and unanswered, so these 20 ticks neither queue nor send another.
    board.tick(20);
    // Unanswered yet: it stands for the next read.
    QCOMPARE(board.core.txEntries(), QStringList{QStringLiteral("r,54,6")});
    QCOMPARE(board.link.sent.size(), sent);
}

void TstCommCore::sensorCheckIgnoresAWallClockSetBack()
{
    ClockedCore board;
    board.core.setSensorCheck(true);
    board.tick(5);
    // The operator (or time sync) sets the PC's clock back an hour.
    board.time = board.time.addSecs(-3600);
    // The poll still comes ten ticks after the check starts; the hour taken off the clock does not
    // hold it back.
    board.tick(5);
    QCOMPARE(board.core.txEntries(), QStringList{QStringLiteral("r,54,6")});
}

void TstCommCore::errorAnswersToStoresChangeNothing()
{
    // A refused last data image queues no data store; a refused schedule store commits nothing.
    ClockedCore board;
    int commits = 0;
    board.core.setCommitSentSchedule([&commits] { ++commits; });
    board.core.setEncoder('A', encodeItemNumber);
    board.core.EnqueueData(QStringLiteral("A,50,font1.bmp"));
    QVERIFY(board.tickUntilSent());
    confirm(board, "NG");
    board.tick(2);
    // A refused last image leaves the data queue empty, with no store behind it.
    QVERIFY(board.core.txDatEntries().isEmpty());

    board.core.EnqueueCommand(QStringLiteral("S,3,저장"));
    QVERIFY(board.tickUntilSent());
    QCOMPARE(board.core.channel().cmdLetter, 'S');
    confirm(board, "NG");
    board.tick(2);
    QVERIFY(board.core.txEntries().isEmpty());
    QVERIFY(board.core.txDatEntries().isEmpty());
    QCOMPARE(commits, 0);
    QVERIFY(board.core.logLines().value(0).endsWith(QStringLiteral("[저장] 에러 수신")));
    // Sixty ticks later nothing is sent: the refused store left both queues empty.
    QVERIFY(!board.tickUntilSent(60));
}

void TstCommCore::newAnswerFrameClearsTheRestOfTheBuffer()
{
    // A long memory answer, then a short monitor message: the monitor's buffer holds nothing
    // of the long answer past its own end.
    ClockedCore board;
    QList<QByteArray> monitor;
    connect(&board.core, &CommCore::monitorMessage, this,
            [&monitor](const QByteArray& frame) { monitor << frame; });
    QByteArray values;
    // The long answer carries 38 payload bytes: four leading bytes, cell 41, a count of 8 and
    // eight four-byte floats.
    for (int i = 0; i < 8; ++i)
        values += QByteArray::fromHex("0000c841"); // 25.0
    board.core.feedBytes(
        answerFrame('r', QByteArray::fromHex("4f4b0102") + char(41) + char(8) + values));
    const QByteArray shortFrame = answerFrame('m', QByteArray("\x07", 1));
    board.core.feedBytes(shortFrame);
    // Only the short frame reaches the monitor, as a full RxFrameMax buffer: its own bytes, then
    // zeros where the long answer's bytes had been.
    QCOMPARE(monitor.size(), 1);
    QCOMPARE(monitor.first().size(), ChannelState::RxFrameMax);
    QCOMPARE(monitor.first().left(shortFrame.size()), shortFrame);
    QCOMPARE(monitor.first().mid(shortFrame.size()),
             QByteArray(ChannelState::RxFrameMax - shortFrame.size(), '\0'));
}

void TstCommCore::lateAnswerBeforeTheTimeOutIsActedOnCompletes()
{
    // The time-out has been counted (the entry is marked unanswered) but the next tick has not
    // yet cancelled everything: an answer now still completes the entry.
    ClockedCore board;
    board.core.EnqueueCommand(QStringLiteral("T,0,시간"));
    board.core.EnqueueCommand(QStringLiteral("B,0,Bright"));
    QVERIFY(board.tickUntilSent());
    board.tick(51);
    QCOMPARE(board.core.channel().txState, TxState::NoAnswer);
    confirm(board);
    // The answer turns NoAnswer back into Answered, so the next tick completes T instead of
    // cancelling both queues.
    QCOMPARE(board.core.channel().txState, TxState::Answered);
    board.tick();
    QCOMPARE(board.core.txEntries(), QStringList{QStringLiteral("B,0,Bright")});
    QVERIFY(!board.core.isNoReplyVisible());
    QCOMPARE(board.core.statusText(4), QStringLiteral("[시간] 전송 완료"));
    QVERIFY(board.tickUntilSent());
    QCOMPARE(sentLetters(board.link), QByteArray("TB"));
}

void TstCommCore::tickIsIdleOnlyWhenTicksWouldChangeNothing()
{
    ClockedCore board;
    QSignalSpy wanted(&board.core, &CommCore::tickWanted);
    QVERIFY(!board.core.tickIsIdle()); // the first entry waits its five seconds
    board.tick(CommCore::AnswerTimeoutTicks);
    // With both queues empty and the start-up wait over, further ticks change nothing.
    QVERIFY(board.core.tickIsIdle());

    // Every way an entry comes in wakes the tick.
    board.core.EnqueueCommand(QStringLiteral("L,3,초기화"));
    // Enqueueing emits tickWanted once.
    QCOMPARE(wanted.size(), 1);
    QVERIFY(!board.core.tickIsIdle());
    QVERIFY(board.tickUntilSent());
    QVERIFY(!board.core.tickIsIdle()); // waiting for the answer
    confirm(board);
    board.tick(2); // "응답 수신" shown, then the entry completed
    QVERIFY(!board.core.tickIsIdle());
    board.tick(); // "전송 대기 중" shown
    QVERIFY(board.core.tickIsIdle());
    QCOMPARE(board.core.statusText(4), QStringLiteral("전송 대기 중"));
    wanted.clear();
    // Filling the data model directly, not through EnqueueData, also emits tickWanted; the list is
    // cleared afterwards so nothing is sent.
    board.core.txDatModel()->setStringList({QStringLiteral("A,1,a.bmp")});
    QVERIFY(!wanted.isEmpty());
    board.core.txDatModel()->setStringList({});
    wanted.clear();

    // A silent board: the time-out runs out in ticks, then everything is idle again.
    board.core.EnqueueCommand(QStringLiteral("S,3,저장"));
    QVERIFY(board.tickUntilSent());
    // The loop is bounded at three time-outs, so a core that never goes idle fails the check below
    // instead of looping forever.
    for (int i = 0; i < 3 * CommCore::AnswerTimeoutTicks && !board.core.tickIsIdle(); ++i)
        board.tick();
    QVERIFY(board.core.tickIsIdle());
    QVERIFY(board.core.txEntries().isEmpty());

    wanted.clear();
    // Turning the sensor check on makes the tick busy and emits tickWanted once.
    board.core.setSensorCheck(true, 1);
    QVERIFY(!board.core.tickIsIdle());
    QCOMPARE(wanted.size(), 1);
    board.core.setSensorCheck(false);

    // A serial port's bytes wait for the tick: never idle.
    ClockedCore serial(0);
    serial.tick(2 * CommCore::AnswerTimeoutTicks);
    QVERIFY(!serial.core.tickIsIdle());
}

QTEST_GUILESS_MAIN(TstCommCore)
#include "tst_commcore.moc"

void TstCommCore::outcomesNameEachEntry()
{
    ClockedCore board;
    board.core.setEncoder('A', encodeItemNumber);
    QStringList seen;
    connect(&board.core, &CommCore::entryOutcome, this,
            [&seen](const QString& entry, EntryOutcome outcome) {
                // Indexed by the int value of the outcome, in the order listed here.
                static const char* const names[] = {"sent", "confirmed", "refused", "timedout",
                                                    "cancelled"};
                seen << entry + QLatin1Char(' ') + QLatin1String(names[int(outcome)]);
            });
    board.core.EnqueueCommand(QStringLiteral("L,3,초기화"));
    // X has no encoder: it is reported refused without ever being reported sent.
    board.core.EnqueueCommand(QStringLiteral("X,1,nobody")); // no encoder for X
    board.core.EnqueueCommand(QStringLiteral("A,1,a.bmp"));
    board.core.EnqueueCommand(QStringLiteral("A,2,b.bmp"));
    board.core.EnqueueCommand(QStringLiteral("S,3,저장"));
    board.core.EnqueueData(QStringLiteral("A,41,데이타_1.bmp"));

    QVERIFY(board.tickUntilSent());
    confirm(board);
    QVERIFY(board.tickUntilSent()); // X is deleted on the way to A,1
    confirm(board, "NG");
    QVERIFY(board.tickUntilSent());
    // The 51st tick declares A,2's time-out and the 52nd cancels the rest, so S,3 and the data
    // entry are reported cancelled after it.
    board.tick(52); // A,2 is never answered

    QCOMPARE(seen, (QStringList{
                       QStringLiteral("L,3,초기화 sent"), QStringLiteral("L,3,초기화 confirmed"),
                       QStringLiteral("X,1,nobody refused"), QStringLiteral("A,1,a.bmp sent"),
                       QStringLiteral("A,1,a.bmp refused"), QStringLiteral("A,2,b.bmp sent"),
                       QStringLiteral("A,2,b.bmp timedout"), QStringLiteral("S,3,저장 cancelled"),
                       QStringLiteral("A,41,데이타_1.bmp cancelled")}));
}
