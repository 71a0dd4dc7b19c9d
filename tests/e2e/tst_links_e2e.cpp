// The answer side of each link against real peers: a pseudo-terminal whose far end the test
// writes by hand, and virtual boards that connect to the program's TCP server.
#include "boardframes.h"
#include "boardtcpconnector.h"
#include "core/boardconfig.h"
#include "link/tcompcomm.h"
#include "link/tcompserver.h"
#include "linktesthelpers.h"
#include "protocol/commcore.h"
#include "virtualboard.h"

#include <QTest>

namespace {

// An "OK" answer as the board sends it: version 1.7, echo at offset 11.
QByteArray okAnswer(char letter, char echo)
{
    return BoardFrames::answer(letter, QByteArray("OK\x01\x07", 4) + echo);
}

} // namespace

class TestLinksEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void serialAnswerInTwoBursts_data();
    void serialAnswerInTwoBursts();
    void serverSlotGoesToTheNewerBoard();
};

void TestLinksEndToEnd::serialAnswerInTwoBursts_data()
{
    QTest::addColumn<int>("idleTicks");
    QTest::addColumn<bool>("joined");
    QTest::newRow("two ticks apart: joined") << 2 << true;
    QTest::newRow("four ticks apart: joined") << 4 << true;
    QTest::newRow("five idle ticks: first part dropped") << 5 << false;
}

void TestLinksEndToEnd::serialAnswerInTwoBursts()
{
    QFETCH(int, idleTicks);
    QFETCH(bool, joined);
    PtyPair pair;
    SKIP_WITHOUT_SOCAT(pair);
    QVERIFY(pair.openFar());

    BoardConfig config;
    config.TxMode = 0;
    config.ComPort = 1;
    config.ComSpeed = 9600;
    config.ComDevice = pair.nearPath();
    CommCore core(config);
    TCompComm comm(config);
    connect(&comm, &TCompComm::opened, &core,
            [&core](bool) { core.channel().resetForSerialOpen(); });
    core.setLink(&comm);
    QVERIFY(comm.OpenLink());
    QCOMPARE(core.statusText(0), QStringLiteral("COM1, 9600 Open OK."));

    // The serial open lets the very first tick send.
    core.EnqueueCommand(QString::fromUtf8("S,3,저장"));
    core.RunTick();
    QCOMPARE(core.channel().txState, TxState::Waiting);
    QByteArray sent;
    QTRY_VERIFY((sent += pair.readFar()).size() >= 9);
    QCOMPARE(sent.toHex(' '), QByteArray("7e 7e 31 30 00 03 53 33 62"));

    // Bytes wait in the port until the tick's poll takes them.
    const QByteArray answer = okAnswer('S', '3');
    auto burst = [&](const QByteArray& bytes) {
        QVERIFY(pair.writeFar(bytes));
        QTRY_COMPARE(comm.bytesWaiting(), qint64(bytes.size()));
    };
    burst(answer.left(5));
    core.RunTick();
    QCOMPARE(core.channel().rxPos, 5);
    for (int i = 1; i < idleTicks; ++i)
        core.RunTick();
    burst(answer.mid(5));
    core.RunTick();

    if (joined) {
        QCOMPARE(core.channel().txState, TxState::Answered);
        QVERIFY(core.logLines().first().endsWith(QStringLiteral("Save(S)")));
    } else {
        QCOMPARE(core.channel().txState, TxState::Waiting);
        QVERIFY(core.logLines().isEmpty());
    }
}

void TestLinksEndToEnd::serverSlotGoesToTheNewerBoard()
{
    BoardConfig config;
    config.TxMode = 2;
    config.Port = freeTcpPort();
    CommCore core(config);
    TCompServer server(config);
    core.setLink(&server);
    server.StartLink();
    QVERIFY(server.StartListening(config.Port));
    core.setConWaitVisible(true);
    QCOMPARE(core.statusText(0), QStringLiteral("Port:%1").arg(config.Port));

    VirtualBoard first;
    BoardTcpConnector firstLink(&first, QStringLiteral("127.0.0.1"), quint16(config.Port));
    QVERIFY(firstLink.start());
    QTRY_VERIFY(server.isReady());
    QCOMPARE(core.statusText(1), QStringLiteral("Connect."));
    QVERIFY(core.logLines().join('|').contains(QStringLiteral("] Connect")));
    QTRY_COMPARE(server.slotList().size(), 1);
    QVERIFY(server.slotList().first().startsWith(QStringLiteral("127.0.0.1:")));

    // The first answer of the board hides the waiting label.
    core.channel().tickCount = 500;
    core.EnqueueCommand(QString::fromUtf8("L,3,초기화"));
    core.RunTick();
    QTRY_COMPARE(core.channel().txState, TxState::Answered);
    QVERIFY(!core.isConWaitVisible());
    const QString firstSlot = server.slotList().first();

    // A second board takes the slot; the first one's next message closes its connection.
    VirtualBoard second;
    BoardTcpConnector secondLink(&second, QStringLiteral("127.0.0.1"), quint16(config.Port));
    QVERIFY(secondLink.start());
    QTRY_VERIFY(secondLink.isConnected());
    QTRY_VERIFY(server.slotList().first() != firstSlot);
    QVERIFY(firstLink.isConnected());
    first.sendMonitor(3);
    QTRY_VERIFY(!firstLink.isConnected());
    firstLink.stop(); // it would otherwise reconnect a second later
    QVERIFY(!core.logLines().join('|').contains(QStringLiteral("Monitor(")));

    // Frames now go to the second board.
    core.RunTick(); // completes the answered entry
    core.EnqueueCommand(QString::fromUtf8("S,3,저장"));
    for (int i = 0; i < 5 && core.channel().txState != TxState::Waiting; ++i)
        core.RunTick();
    QTRY_COMPARE(second.frames().size(), 1);
    QCOMPARE(second.frames().first().letter, 'S');
    QCOMPARE(first.frames().size(), 1);
}

QTEST_GUILESS_MAIN(TestLinksEndToEnd)
#include "tst_links_e2e.moc"
