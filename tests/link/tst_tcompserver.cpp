#include "core/boardconfig.h"
#include "link/tcompserver.h"
#include "linktesthelpers.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <sys/resource.h>
#include <sys/socket.h>

namespace {

// Splits statusText by panel: panel 0 gets the listen port text, panel 1 the connect and
// disconnect texts, as the tests compare them.
struct Reports
{
    explicit Reports(BoardLink& link)
    {
        QObject::connect(&link, &BoardLink::logLine, [this](const QString& t) { log << t; });
        QObject::connect(&link, &BoardLink::statusText, [this](int panel, const QString& t) {
            (panel == 0 ? panel0 : panel1) << t;
        });
    }
    QStringList log, panel0, panel1;
};

QString endpoint(const QTcpSocket& peer)
{
    // The test socket's local port is the peer port the server sees, so this is the text its slot
    // entry must show.
    return QStringLiteral("127.0.0.1:%1").arg(peer.localPort());
}

QByteArray joined(const QSignalSpy& spy)
{
    // The received bytes may come in several emissions; joining them compares the stream as a
    // whole.
    QByteArray all;
    for (const auto& args : spy)
        all += args.at(0).toByteArray();
    return all;
}

} // namespace

class TestTCompServer : public QObject
{
    Q_OBJECT

private slots:
    void boardConnectsAndBytesFlow();
    void newerConnectionTakesTheSlot();
    void takenPortListensNowhere();
    void relistenMovesToTheNewPort();
    void boardReconnectingFromSamePortIsBound();
    void strangersCannotExhaustDescriptors();
    void replacedSilentConnectionIsClosedAfterGraceTime();
};

void TestTCompServer::boardConnectsAndBytesFlow()
{
    const int port = freeTcpPort();
    BoardConfig config;
    config.Port = port;
    TCompServer server(config);
    Reports reports(server);
    QSignalSpy received(&server, &BoardLink::received);
    QSignalSpy readiness(&server, &BoardLink::readyChanged);

    server.StartLink();
    // Before any board is bound, the slot list holds only a placeholder text.
    QCOMPARE(server.slotList(), QStringList(QStringLiteral("연결 정보 없음")));
    QVERIFY(server.StartListening(port));
    // Listening logs "Listen", puts "Port:N" on panel 0 and clears panel 1; the link stays
    // unready, and sends are refused, until a board connects.
    QCOMPARE(reports.log, QStringList(QStringLiteral("Listen")));
    QCOMPARE(reports.panel0, QStringList(QStringLiteral("Port:%1").arg(port)));
    QCOMPARE(reports.panel1, QStringList(QString()));
    QVERIFY(!server.isReady());
    QVERIFY(!server.send("x"));

    QTcpSocket board;
    board.connectToHost(QHostAddress::LocalHost, quint16(port));
    QTRY_VERIFY_WITH_TIMEOUT(server.isReady(), 5000);
    QCOMPARE(reports.panel1.last(), QStringLiteral("Connect."));
    QCOMPARE(reports.log.last(), QStringLiteral("Connect"));
    QCOMPARE(server.slotList(), QStringList(endpoint(board)));

    // The explicit length 3 keeps the NUL byte.
    QVERIFY(server.send(QByteArray("\x7e\x7e\x00", 3)));
    QVERIFY(server.send("frame"));
    QByteArray atBoard;
    QTRY_VERIFY_WITH_TIMEOUT((atBoard += board.readAll()).size() >= 8, 5000);
    QCOMPARE(atBoard, QByteArray("\x7e\x7e\x00"
                                 "frame",
                                 8));
    board.write("answer");
    QTRY_COMPARE_WITH_TIMEOUT(joined(received), QByteArray("answer"), 5000);

    // The board hangs up: "Disconnet" (so written), the slot empties.
    board.disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(reports.panel1.last(), QStringLiteral("Disconnet."), 5000);
    QCOMPARE(reports.log.last(), QStringLiteral("Disconnet"));
    QVERIFY(!reports.log.contains(QStringLiteral("Error")));
    QCOMPARE(server.slotList(), QStringList(QStringLiteral("연결 정보 없음")));
    QVERIFY(!server.isReady());
    // readyChanged said true on connect and false on hang-up, and nothing else.
    QCOMPARE(readinessSaid(readiness), (QList<bool>{true, false}));
}

void TestTCompServer::newerConnectionTakesTheSlot()
{
    const int port = freeTcpPort();
    BoardConfig config;
    config.Port = port;
    TCompServer server(config);
    Reports reports(server);
    QSignalSpy received(&server, &BoardLink::received);
    server.StartLink();
    QVERIFY(server.StartListening(port));

    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, quint16(port));
    // The first socket must hold the slot before the second connects, so the order of the two
    // connections is known.
    QTRY_COMPARE_WITH_TIMEOUT(server.slotList(), QStringList(endpoint(first)), 5000);
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE_WITH_TIMEOUT(server.slotList(), QStringList(endpoint(second)), 5000);
    QCOMPARE(reports.log.count(QStringLiteral("Connect")), 2);

    // The replaced connection stays open until it speaks; then it is closed, its bytes unused.
    QTest::qWait(100);
    QCOMPARE(first.state(), QAbstractSocket::ConnectedState);
    first.write("stale");
    QTRY_COMPARE_WITH_TIMEOUT(first.state(), QAbstractSocket::UnconnectedState, 5000);
    // Nothing of "stale" may reach received.
    QVERIFY(received.isEmpty());
    // Its going changes nothing for the board: no log line, slot still bound.
    QVERIFY(!reports.log.contains(QStringLiteral("Disconnet")));
    QVERIFY(server.isReady());
    QCOMPARE(server.slotList(), QStringList(endpoint(second)));

    QVERIFY(server.send("to-second"));
    QByteArray atSecond;
    QTRY_VERIFY_WITH_TIMEOUT((atSecond += second.readAll()).size() >= 9, 5000);
    QCOMPARE(atSecond, QByteArray("to-second"));
    second.write("ok");
    QTRY_COMPARE_WITH_TIMEOUT(joined(received), QByteArray("ok"), 5000);
}

void TestTCompServer::takenPortListensNowhere()
{
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::Any, 0));
    const int port = other.serverPort();
    BoardConfig config;
    config.Port = port;
    TCompServer server(config);
    Reports reports(server);
    server.StartLink();

    // With the port taken, StartListening fails without logging, but panel 0 still shows the port
    // it tried.
    QVERIFY(!server.StartListening(port));
    QVERIFY(!server.isListening());
    QVERIFY(reports.log.isEmpty());
    QCOMPARE(reports.panel0, QStringList(QStringLiteral("Port:%1").arg(port)));

    // Port 0 would listen on a port the system picks; the board could never find it.
    QVERIFY(!server.StartListening(0));
    QVERIFY(!server.isListening());
}

void TestTCompServer::relistenMovesToTheNewPort()
{
    const int oldPort = freeTcpPort();
    BoardConfig config;
    config.Port = oldPort;
    TCompServer server(config);
    Reports reports(server);
    QSignalSpy conWait(&server, &TCompServer::conWaitRequested);
    server.StartLink();
    QVERIFY(server.StartListening(oldPort));
    QTcpSocket board;
    board.connectToHost(QHostAddress::LocalHost, quint16(oldPort));
    QTRY_VERIFY_WITH_TIMEOUT(server.isReady(), 5000);

    const int newPort = freeTcpPort();
    config.Port = newPort;
    QVERIFY(server.Relisten(newPort));
    // One conWaitRequested per relisten; the bound board is dropped and the slot emptied.
    QCOMPARE(conWait.size(), 1);
    QVERIFY(!server.isReady());
    QCOMPARE(server.slotList(), QStringList(QStringLiteral("연결 정보 없음")));
    QCOMPARE(reports.panel0.last(), QStringLiteral("Port:%1").arg(newPort));
    QTRY_COMPARE_WITH_TIMEOUT(board.state(), QAbstractSocket::UnconnectedState, 5000);

    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(oldPort));
    // The old port must refuse, so the old listener is gone and not merely idle.
    QVERIFY(!late.waitForConnected(2000)); // nobody listens on the old port
    QTcpSocket moved;
    moved.connectToHost(QHostAddress::LocalHost, quint16(newPort));
    QTRY_VERIFY_WITH_TIMEOUT(server.isReady(), 5000);
    QCOMPARE(server.slotList(), QStringList(endpoint(moved)));
}

void TestTCompServer::boardReconnectingFromSamePortIsBound()
{
    const int port = freeTcpPort();
    BoardConfig config;
    config.Port = port;
    TCompServer server(config);
    Reports reports(server);
    server.StartLink();
    QVERIFY(server.StartListening(port));

    QTcpSocket old;
    // The port is bound explicitly, with address reuse, so the reconnect below can come from the
    // same port.
    QVERIFY(old.bind(QHostAddress::LocalHost, 0, QAbstractSocket::ReuseAddressHint));
    const quint16 boardPort = old.localPort();
    old.connectToHost(QHostAddress::LocalHost, quint16(port));
    QTRY_VERIFY_WITH_TIMEOUT(server.isReady(), 5000);
    // Both connections show the same address and port, so the slot text cannot tell them apart;
    // the send afterwards shows which one is bound.
    const QString slot = server.slotList().value(0);

    // The board restarts and comes back from the same address and port before the server has
    // seen the old connection end.
    // A reset (linger 0) frees the address pair at once, as a rebooted board's would be.
    const linger resetOnClose{1, 0};
    // SO_LINGER on with time 0 makes abort reset the connection instead of closing it normally.
    QCOMPARE(::setsockopt(int(old.socketDescriptor()), SOL_SOCKET, SO_LINGER, &resetOnClose,
                          sizeof resetOnClose),
             0);
    old.abort();
    QTcpSocket again;
    QVERIFY(again.bind(QHostAddress::LocalHost, boardPort, QAbstractSocket::ReuseAddressHint));
    again.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(again.waitForConnected(5000));
    // Wait until the server has taken the new connection and seen the old one end (its socket
    // is gone), in whichever order these came.
    QTRY_VERIFY_WITH_TIMEOUT(reports.log.count(QStringLiteral("Connect")) == 2 &&
                                 server.findChildren<QTcpSocket*>().size() == 1,
                             5000);

    QVERIFY(server.isReady());
    QCOMPARE(server.slotList(), QStringList(slot));
    QVERIFY(server.send("frame"));
    QByteArray atBoard;
    QTRY_VERIFY_WITH_TIMEOUT((atBoard += again.readAll()).size() >= 5, 5000);
    QCOMPARE(atBoard, QByteArray("frame"));
}

// Opens count connections to port from another process (whose descriptors do not count
// against ours) and holds them until its input closes. Prints "opened N" when done.
const char* const Flood = R"(
import resource, socket, sys
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
held = []
for i in range(int(sys.argv[2])):
    try:
        held.append(socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=2))
    except OSError:
        break
print("opened", len(held), flush=True)
sys.stdin.read()
)";

void TestTCompServer::strangersCannotExhaustDescriptors()
{
    // Far more idle connections than this process may hold descriptors: the server must stay
    // up, keep few of them, and still take the board afterwards.
    rlimit old{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // Only the soft limit is lowered, to 96, so it can be raised back; the scope guard restores it
    // even when a check fails.
    low.rlim_cur = 96;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &old); });

    const int port = freeTcpPort();
    BoardConfig config;
    TCompServer server(config);
    server.StartLink();
    QVERIFY(server.StartListening(port));

    QProcess flood;
    // The flood runs in python3 with 300 connections, over three times the 96 descriptors allowed
    // here.
    flood.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(Flood),
                                            QString::number(port), QStringLiteral("300")});
    QVERIFY(flood.waitForStarted());
    // Up to 120 seconds, since each of the 300 connects may take up to its 2 second timeout.
    QTRY_VERIFY_WITH_TIMEOUT(flood.canReadLine(), 120000);
    const QByteArray opened = flood.readLine().trimmed();
    // All 300 must have connected, so the server really faced them all.
    QCOMPARE(opened, QByteArray("opened 300"));
    // The server may hold at most the bound connection plus MaxWaiting waiting ones.
    QTRY_VERIFY_WITH_TIMEOUT(server.connectionCount() <= 1 + TCompServer::MaxWaiting, 10000);

    QTcpSocket board;
    board.connectToHost(QHostAddress::LocalHost, quint16(port));
    // The board connects last and, as the newest connection, must take the slot despite the flood.
    QTRY_COMPARE_WITH_TIMEOUT(server.slotList(), QStringList(endpoint(board)), 10000);
    QVERIFY(server.isReady());
    QVERIFY(server.send("frame"));
    QByteArray atBoard;
    QTRY_COMPARE_WITH_TIMEOUT(atBoard += board.readAll(), QByteArray("frame"), 5000);
    QVERIFY(server.connectionCount() <= 1 + TCompServer::MaxWaiting);

    // Closing the script's input ends its read, so it exits and its connections close.
    flood.closeWriteChannel();
    QVERIFY(flood.waitForFinished(10000));
}

void TestTCompServer::replacedSilentConnectionIsClosedAfterGraceTime()
{
    const int port = freeTcpPort();
    BoardConfig config;
    TCompServer server(config);
    server.StartLink();
    QVERIFY(server.StartListening(port));
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE_WITH_TIMEOUT(server.slotList(), QStringList(endpoint(silent)), 5000);
    QTcpSocket board;
    board.connectToHost(QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE_WITH_TIMEOUT(server.slotList(), QStringList(endpoint(board)), 5000);
    QCOMPARE(silent.state(), QAbstractSocket::ConnectedState);
    // The count is 2: the bound board plus the replaced connection that has not spoken.
    QCOMPARE(server.connectionCount(), 2);
    // The silent connection must be closed within WaitingGraceMs, with 5 seconds added for
    // scheduling.
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState,
                              TCompServer::WaitingGraceMs + 5000);
    QCOMPARE(board.state(), QAbstractSocket::ConnectedState);
    QVERIFY(server.isReady());
}

QTEST_GUILESS_MAIN(TestTCompServer)
#include "tst_tcompserver.moc"
