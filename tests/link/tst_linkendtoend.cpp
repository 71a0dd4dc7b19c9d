// Each link between the communication core and the virtual board, over real sockets and a
// real pseudo-terminal pair: one command goes out, the board answers, the entry completes.
#include "boardserial.h"
#include "boardtcpconnector.h"
#include "boardtcplistener.h"
#include "core/boardconfig.h"
#include "link/tcompcomm.h"
#include "link/tcompserver.h"
#include "link/tcompsocket.h"
#include "linktesthelpers.h"
#include "protocol/commcore.h"
#include "protocol/tcommfunc.h"
#include "virtualboard.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

// Drives CommCore through each link kind against a VirtualBoard over real endpoints. Two checks
// are made: one queued command must complete from the board's answer, and a partial answer from a
// dropped peer must not be joined onto the next connection's answer.
class TestLinkEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void commandIsAnswered_data();
    void commandIsAnswered();
    void halfAnswerDoesNotSurviveANewConnection_data();
    void halfAnswerDoesNotSurviveANewConnection();
};

// The row value goes into config.TxMode and picks the branch below: 0 is serial over the pty pair,
// 1 has the core dial a BoardTcpListener as a TCP client, and 2 has the core listen while a
// BoardTcpConnector dials in.
void TestLinkEndToEnd::commandIsAnswered_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("serial") << 0;
    QTest::newRow("TCP client") << 1;
    QTest::newRow("TCP server") << 2;
}

void TestLinkEndToEnd::commandIsAnswered()
{
    QFETCH(int, mode);
    BoardConfig config;
    config.TxMode = mode;
    CommCore core(config);
    VirtualBoard board;
    // The pair is started only for the serial row, so the TCP rows need no socat and are never
    // skipped.
    PtyPair pair(mode == 0 ? PtyPair::Start : PtyPair::DoNotStart);
    // transport and link are held outside the branches so both ends live through the tick loop;
    // being declared after core, board and pair, they are destroyed before them.
    std::unique_ptr<BoardTransport> transport;
    std::unique_ptr<BoardLink> link;

    if (mode == 0) {
        SKIP_WITHOUT_SOCAT(pair);
        config.ComPort = 1;
        config.ComSpeed = 9600;
        config.ComDevice = pair.nearPath();
        // The board takes the far pty at the same 9600 the link is configured for, while ComDevice
        // points the link at the near end.
        transport = std::make_unique<BoardSerial>(&board, pair.farPath(), 9600);
        QVERIFY(transport->start());
        auto comm = std::make_unique<TCompComm>(config);
        // What the main window does after opening the serial link.
        connect(comm.get(), &TCompComm::opened, &core,
                [&core](bool) { core.channel().resetForSerialOpen(); });
        // The opened handler is connected before OpenLink because OpenLink emits opened before it
        // returns, and a later connect would miss the reset.
        core.setLink(comm.get());
        QVERIFY(comm->OpenLink());
        // Moving the unique_ptr does not move the object, so the pointer given to connect and
        // setLink stays valid.
        link = std::move(comm);
    } else if (mode == 1) {
        // Port 0 lets the system pick a free port; listener->port() then gives the real one for
        // the client to dial.
        auto listener = std::make_unique<BoardTcpListener>(&board, 0, QHostAddress::LocalHost);
        QVERIFY(listener->start());
        config.IP = QStringLiteral("127.0.0.1");
        config.Port = listener->port();
        transport = std::move(listener);
        auto client = std::make_unique<TCompSocket>(config);
        core.setLink(client.get());
        client->StartLink();
        link = std::move(client);
    } else {
        config.Port = freeTcpPort();
        auto server = std::make_unique<TCompServer>(config);
        core.setLink(server.get());
        // StartLink comes before StartListening, and the connector is started only after listening
        // succeeded, so its connect is not refused.
        server->StartLink();
        QVERIFY(server->StartListening(config.Port));
        link = std::move(server);
        transport = std::make_unique<BoardTcpConnector>(&board, QStringLiteral("127.0.0.1"),
                                                        quint16(config.Port));
        QVERIFY(transport->start());
    }
    // Readiness arrives through the event loop for the TCP links, hence the polling wait; the
    // core's own linkReady must agree with the link.
    QTRY_VERIFY_WITH_TIMEOUT(link->isReady(), 5000);
    QVERIFY(core.linkReady());

    core.EnqueueCommand(QStringLiteral("L,3,초기화"));
    // Ticks as ThreadMain would give them, with the events of the links in between.
    for (int tick = 0; tick < 200 && !core.txEntries().isEmpty(); ++tick) {
        core.RunTick();
        QTest::qWait(10);
    }
    QVERIFY2(core.txEntries().isEmpty(), qPrintable(core.logLines().join(QLatin1Char('|'))));
    // Exactly one frame at the board means the command was not resent, and its letter and BCC must
    // match what was queued.
    QCOMPARE(board.frames().size(), 1);
    QCOMPARE(board.frames().first().letter, 'L');
    QVERIFY(board.frames().first().bccOk);
    QVERIFY(!core.isNoReplyVisible());
    const QStringList log = core.logLines();
    // A log line containing "Clear(" is taken as the sign that the entry was completed by the
    // answer rather than dropped.
    QVERIFY2(
        std::any_of(log.begin(), log.end(),
                    [](const QString& line) { return line.contains(QLatin1String("Clear(")); }),
        qPrintable(log.join(QLatin1Char('|'))));
}

void TestLinkEndToEnd::halfAnswerDoesNotSurviveANewConnection_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("TCP client reconnects") << 1;
    QTest::newRow("TCP server, new connection takes the slot") << 2;
}

void TestLinkEndToEnd::halfAnswerDoesNotSurviveANewConnection()
{
    // One peer sends the start of an answer and goes; the board's next answer, on the next
    // connection, must arrive whole and not be joined with those bytes.
    QFETCH(int, mode);
    BoardConfig config;
    config.TxMode = mode;
    CommCore core(config);
    // Each monitorMessage emission carries one received frame; counting them shows whether the
    // answer arrived as one frame.
    QList<QByteArray> monitor;
    connect(&core, &CommCore::monitorMessage, this, [&](const QByteArray& f) { monitor << f; });
    // The frame's BCC is computed over the whole frame from seed 0 and appended; half is its first
    // five bytes, cut inside the frame.
    QByteArray answer = QByteArray::fromHex("7e7e30310003") + "m\x05";
    answer.append(char(TCommFunc::ComputeBcc(0, answer)));
    const QByteArray half = answer.left(5);

    std::unique_ptr<BoardLink> link;
    QTcpServer boardSide; // mode 1: the board listens
    std::unique_ptr<QTcpSocket> first;
    std::unique_ptr<QTcpSocket> second;
    if (mode == 1) {
        QVERIFY(boardSide.listen(QHostAddress::LocalHost));
        config.IP = QStringLiteral("127.0.0.1");
        config.Port = boardSide.serverPort();
        auto client = std::make_unique<TCompSocket>(config);
        core.setLink(client.get());
        client->StartLink();
        QTRY_VERIFY_WITH_TIMEOUT(boardSide.hasPendingConnections(), 5000);
        first.reset(boardSide.nextPendingConnection());
        // The accepted socket is a child of boardSide; detaching it leaves the unique_ptr as its
        // only owner.
        first->setParent(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(client->isReady(), 5000);
        first->write(half);
        // Waiting for rxPos to equal half.size() ensures the core holds the partial frame before
        // the peer aborts.
        QTRY_VERIFY_WITH_TIMEOUT(core.channel().rxPos == half.size(), 5000);
        first->abort();
        QTRY_VERIFY_WITH_TIMEOUT(!client->isReady(), 5000);
        // The link tries again on its own after its retry interval.
        QTRY_VERIFY_WITH_TIMEOUT(boardSide.hasPendingConnections(), 20000);
        second.reset(boardSide.nextPendingConnection());
        second->setParent(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(client->isReady(), 5000);
        link = std::move(client);
    } else {
        config.Port = freeTcpPort();
        auto server = std::make_unique<TCompServer>(config);
        core.setLink(server.get());
        server->StartLink();
        QVERIFY(server->StartListening(config.Port));
        first = std::make_unique<QTcpSocket>();
        first->connectToHost(QHostAddress::LocalHost, quint16(config.Port));
        QTRY_VERIFY_WITH_TIMEOUT(server->isReady(), 5000);
        first->write(half);
        QTRY_VERIFY_WITH_TIMEOUT(core.channel().rxPos == half.size(), 5000);
        // The slot list is captured so the wait below can tell when the second connection has
        // taken the slot.
        const QStringList before = server->slotList();
        second = std::make_unique<QTcpSocket>();
        second->connectToHost(QHostAddress::LocalHost, quint16(config.Port));
        QTRY_VERIFY_WITH_TIMEOUT(server->slotList() != before, 5000);
        link = std::move(server);
    }
    second->write(answer);
    // If the five stale bytes had been kept, the first monitored frame would start with them and
    // not with answer.
    QTRY_COMPARE_WITH_TIMEOUT(monitor.size(), 1, 5000);
    QCOMPARE(monitor.first().left(answer.size()), answer);
    // A joined frame would fail its BCC check, so no "Bcc Error" line may appear.
    QVERIFY2(core.logLines().filter(QStringLiteral("Bcc Error")).isEmpty(),
             qPrintable(core.logLines().join(u'|')));
}

QTEST_GUILESS_MAIN(TestLinkEndToEnd)
#include "tst_linkendtoend.moc"
