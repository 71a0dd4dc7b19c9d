// A whole transfer over TCP on loopback: the core in client mode, the virtual board listening.
// The board must receive the frames byte for byte, and the queue must move at the tick's rhythm.
#include "boardframes.h"
#include "boardtcplistener.h"
#include "core/boardconfig.h"
#include "link/tcompsocket.h"
#include "protocol/commcore.h"
#include "virtualboard.h"

#include <QTest>

namespace {

// The core, its TCP client link and a virtual board listening on a free loopback port.
struct Bench
{
    BoardConfig config;
    VirtualBoard board;
    BoardTcpListener listener{&board, 0, QHostAddress::LocalHost};
    QDateTime time{QDate(2017, 9, 20), QTime(14, 5, 9)}; // a Wednesday
    CommCore core{config};
    TCompSocket client{config};
    QStringList panel4; // the transfer text after each tick

    Bench()
    {
        config.TxMode = 1;
        config.IP = QStringLiteral("127.0.0.1");
        config.BrightMode = 2;
        config.Bright[0] = {1, 6, 0, 5};
        config.Bright[2] = {1, 19, 30, 10};
        core.setClock([this] { return time; });
    }
    bool start()
    {
        if (!listener.start())
            return false;
        config.Port = listener.port();
        core.setLink(&client);
        client.StartLink();
        return QTest::qWaitFor([this] { return client.isReady(); }, 5000);
    }
    // One tick; when it sent a frame, lets the board's answer arrive before the next tick.
    void tick()
    {
        const auto before = board.frames().size();
        core.RunTick();
        panel4 << core.statusText(4);
        if (core.channel().txState == TxState::Waiting && !board.faults().noAnswer)
            // A missing answer shows in the checks of the test itself.
            (void)QTest::qWaitFor([&] { return core.channel().txState != TxState::Waiting; }, 2000);
        else if (board.frames().size() == before)
            QCoreApplication::processEvents();
    }
};

} // namespace

class TestTransferEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void controlCommandsReachTheBoardByteForByte();
    void silentBoardCancelsEverything();
};

void TestTransferEndToEnd::controlCommandsReachTheBoardByteForByte()
{
    Bench bench;
    QVERIFY(bench.start());
    for (const char* entry : {"T,0,시간", "B,0,Bright", "L,3,초기화", "S,3,저장"})
        bench.core.EnqueueCommand(QString::fromUtf8(entry));

    QList<int> sendTicks;
    for (int tick = 0; tick < 100 && !bench.core.txEntries().isEmpty(); ++tick) {
        const auto before = bench.board.frames().size();
        bench.tick();
        if (bench.board.frames().size() > before)
            sendTicks << tick;
    }
    QVERIFY2(bench.core.txEntries().isEmpty(), qPrintable(bench.core.logLines().join('|')));

    // What the board received, frame by frame, rebuilt from the payloads it recorded.
    const auto& frames = bench.board.frames();
    QCOMPARE(frames.size(), 4);
    QList<QByteArray> received;
    for (const auto& f : frames) {
        QVERIFY(f.bccOk);
        received << BoardFrames::command(f.letter, f.payload);
    }
    QCOMPARE(received[0].toHex(' '), QByteArray("7e 7e 31 30 00 11 54 32 30 31 37 30 39 32 30 33 "
                                                "31 34 30 35 30 39 71"));
    QCOMPARE(frames[1].payload, QByteArray("060005      193010            "));
    QCOMPARE(received[2].toHex(' '), QByteArray("7e 7e 31 30 00 03 4c 33 7d"));
    QCOMPARE(received[3].toHex(' '), QByteArray("7e 7e 31 30 00 03 53 33 62"));
    QCOMPARE(bench.board.stores(), QList<int>{3});
    QCOMPARE(bench.board.brightness().size(), 5);

    // In client mode the first entry goes after fifty ticks of waiting; then, with answers
    // arriving at once, one entry every four ticks: received, completed, waiting, next send.
    QCOMPARE(sendTicks, (QList<int>{50, 54, 58, 62}));
    QCOMPARE(bench.panel4.first(), QString::fromUtf8("전송 대기 중"));
    QCOMPARE(bench.panel4.mid(50, 5),
             (QStringList{QString::fromUtf8("응답 대기 중"), QString::fromUtf8("[시간] 응답 수신"),
                          QString::fromUtf8("[시간] 전송 완료"), QString::fromUtf8("전송 대기 중"),
                          QString::fromUtf8("응답 대기 중")}));
    QCOMPARE(bench.panel4.last(), QString::fromUtf8("[저장] 전송 완료"));
    QCOMPARE(bench.core.statusText(5), QStringLiteral("Ver 1.7"));
    QVERIFY(!bench.core.isNoReplyVisible());
    const QString log = bench.core.logLines().join('|');
    for (const char* line : {"Time(T)", "Bright(B)", "Clear(L)", "Save(S)"})
        QVERIFY2(log.contains(QString::fromUtf8(line)), qPrintable(log));
}

void TestTransferEndToEnd::silentBoardCancelsEverything()
{
    Bench bench;
    BoardFaults faults;
    faults.noAnswer = true;
    bench.board.setFaults(faults);
    QVERIFY(bench.start());
    bench.core.EnqueueCommand(QString::fromUtf8("T,0,시간"));
    bench.core.EnqueueCommand(QString::fromUtf8("L,3,초기화"));
    bench.core.EnqueueData(QString::fromUtf8("A,41,데이타_1.bmp"));

    for (int tick = 0; tick < 100 && bench.core.channel().txState != TxState::Waiting; ++tick)
        bench.tick();
    QCOMPARE(bench.core.channel().txState, TxState::Waiting);
    QTRY_COMPARE(bench.board.frames().size(), 1);

    // Fifty ticks of waiting, the time-out declared on the 51st, acted on in the tick after.
    for (int i = 0; i < 51; ++i)
        bench.tick();
    QCOMPARE(bench.core.channel().txState, TxState::NoAnswer);
    QCOMPARE(bench.core.txEntries().size(), 2);
    QCOMPARE(bench.panel4.last(), QString::fromUtf8("[시간] 응답 대기 중(5/5)"));
    bench.tick();

    const QString cancelled = QString::fromUtf8("[시간] 전송 후 응답 없음, 모든 전송 취소");
    QVERIFY(bench.core.txEntries().isEmpty());
    QVERIFY(bench.core.txDatEntries().isEmpty());
    QCOMPARE(bench.core.statusText(4), cancelled);
    QVERIFY(bench.core.logLines().first().endsWith(QStringLiteral("] ") + cancelled));
    QVERIFY(bench.core.isNoReplyVisible());
    QCOMPARE(bench.core.noReplyText(), QString::fromUtf8("[시간] 응답없음, 모든 전송 취소"));
    QCOMPARE(bench.board.frames().size(), 1); // nothing is retried
}

QTEST_GUILESS_MAIN(TestTransferEndToEnd)
#include "tst_transfer_e2e.moc"
