/*
 * Exercises TCompSocket, the TCP link to a board, against real loopback listeners: what it logs
 * and shows, when it sends, and how it paces retries. Each test injects a clock through setClock,
 * so the three-second spacing between attempts is judged by that clock while the link's own timer
 * keeps firing in real time. timerTick is also called directly to force a check at a chosen clock
 * value. Reports subscribes before StartLink, and the link reads its address from BoardConfig, so
 * a test can change it between attempts.
 */
#include "core/boardconfig.h"
#include "link/tcompsocket.h"
#include "linktesthelpers.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Records what the link reports, in order.
struct Reports
{
    // Connections made here only catch reports emitted after construction, so each test builds it
    // before StartLink.
    explicit Reports(BoardLink& link)
    {
        QObject::connect(&link, &BoardLink::logLine, [this](const QString& t) { log << t; });
        // Panel 0 carries the address line; every other panel number lands in panel1, which
        // collects the connection state texts.
        QObject::connect(&link, &BoardLink::statusText, [this](int panel, const QString& t) {
            (panel == 0 ? panel0 : panel1) << t;
        });
    }
    // Counts connection attempts by their log line; the retry checks compare it on either side of
    // the three-second mark.
    int attempts() const { return log.count(QStringLiteral("[1]전광판 접속 시도")); }
    QStringList log, panel0, panel1;
};

} // namespace

class TestTCompSocket : public QObject
{
    Q_OBJECT

private slots:
    void failedAttemptsRepeatEveryThreeSeconds_data();
    void failedAttemptsRepeatEveryThreeSeconds();
    void bytesFlowAndReconnectAfterPeerCloses();
    void dropConnectsToNewAddress();
    void hangingAttemptHoldsBackTheNext();
    void addressWithPercentSignShowsAsItIs();
};

// Three ways for an attempt to fail: a free port with nothing listening, port 0, and an empty host
// string.
void TestTCompSocket::failedAttemptsRepeatEveryThreeSeconds_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("validPort");
    QTest::newRow("nothing listening") << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("port 0") << QStringLiteral("127.0.0.1") << false;
    QTest::newRow("empty address") << QString() << true;
}

void TestTCompSocket::failedAttemptsRepeatEveryThreeSeconds()
{
    QFETCH(QString, host);
    QFETCH(bool, validPort);
    // Rows without a valid port connect to port 0 instead.
    const int port = validPort ? freeTcpPort() : 0;
    BoardConfig config;
    config.IP = host;
    config.Port = port;
    // The first attempt happens at 50000 by this clock, and the retry checks below are offsets
    // from it.
    qint64 now = 50000;
    TCompSocket link(config);
    link.setClock([&now] { return now; });
    Reports reports(link);

    link.StartLink();
    QVERIFY(!link.isReady());
    // send refuses while the link is not ready instead of holding the data.
    QVERIFY(!link.send("x"));
    QTRY_VERIFY_WITH_TIMEOUT(reports.log.contains(QStringLiteral("전광판 접속 Error")), 5000);
    QCOMPARE(reports.log, QStringList({QStringLiteral("[1]전광판 접속 시도"),
                                       QStringLiteral("전광판 접속 Error")}));
    QCOMPARE(reports.panel0,
             QStringList(QStringLiteral("[전광판] %1:%2").arg(host, QString::number(port))));
    // For port 0 or an empty host the state texts before the final one are not fixed, so those
    // rows only check the last.
    if (validPort && !host.isEmpty())
        QCOMPARE(reports.panel1,
                 QStringList({QStringLiteral("Connecting..."), QStringLiteral("Error.")}));
    QCOMPARE(reports.panel1.last(), QStringLiteral("Error."));
    QVERIFY(!link.isConnecting());

    // The next attempt comes three whole seconds after the last one started, not before.
    now += 2999;
    // At 52999 the attempt at 50000 is one millisecond short of three seconds, so this tick must
    // not start another.
    link.timerTick();
    QTest::qWait(250); // the link's own timer runs as well
    QCOMPARE(reports.attempts(), 1);
    now += 1;
    // No explicit tick follows: the link's own timer must notice the clock at 53000 within two
    // real seconds.
    QTRY_COMPARE_WITH_TIMEOUT(reports.attempts(), 2, 2000);
    // The second attempt fails the same way, so the cycle repeats.
    QTRY_COMPARE_WITH_TIMEOUT(reports.log.count(QStringLiteral("전광판 접속 Error")), 2, 5000);
}

void TestTCompSocket::bytesFlowAndReconnectAfterPeerCloses()
{
    QTcpServer board;
    // Port 0 lets the system pick a free port, read back through serverPort.
    QVERIFY(board.listen(QHostAddress::LocalHost, 0));
    BoardConfig config;
    config.IP = QStringLiteral("127.0.0.1");
    config.Port = board.serverPort();
    qint64 now = 1000;
    TCompSocket link(config);
    link.setClock([&now] { return now; });
    Reports reports(link);
    // Spies attach before StartLink so the first readyChanged is recorded.
    QSignalSpy received(&link, &BoardLink::received);
    QSignalSpy readiness(&link, &BoardLink::readyChanged);

    link.StartLink();
    QTRY_VERIFY_WITH_TIMEOUT(link.isReady(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(board.hasPendingConnections(), 5000);
    QTcpSocket* peer = board.nextPendingConnection();
    QCOMPARE(reports.log.last(), QStringLiteral("전광판 접속 성공"));
    QCOMPARE(reports.panel1.last(), QStringLiteral("Connect."));
    // The retry timer does not wake a connected link.
    auto* retry = link.findChild<QTimer*>();
    QVERIFY(retry && !retry->isActive());

    // Header and payload go out as handed over; the answer comes back through received().
    QVERIFY(link.send(QByteArray("\x7e\x7e\x00\x01", 4)));
    QVERIFY(link.send("payload"));
    QByteArray atBoard;
    // TCP may split the data, so reads accumulate until all 11 bytes have arrived: 4 of header
    // plus 7 of payload.
    QTRY_VERIFY_WITH_TIMEOUT((atBoard += peer->readAll()).size() >= 11, 5000);
    QCOMPARE(atBoard, QByteArray("\x7e\x7e\x00\x01payload", 11));
    peer->write("answer");
    QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty(), 5000);
    QByteArray back;
    // The answer may arrive over several received() signals; joining their payloads gives the
    // whole.
    for (const auto& args : received)
        back += args.at(0).toByteArray();
    QCOMPARE(back, QByteArray("answer"));

    // The board closes: a plain disconnect, not an error, and three seconds of quiet.
    now = 20000;
    peer->close();
    QTRY_COMPARE_WITH_TIMEOUT(reports.panel1.last(), QStringLiteral("Disconnect."), 5000);
    QCOMPARE(reports.log.last(), QStringLiteral("전광판 접속 끊김"));
    QVERIFY(!reports.log.contains(QStringLiteral("전광판 접속 Error")));
    QVERIFY(!link.isReady());
    QVERIFY(!link.send("x"));
    // Losing the connection restarts the retry timer that stayed idle while connected.
    QVERIFY(retry->isActive());
    now = 22999;
    link.timerTick();
    QTest::qWait(250);
    QCOMPARE(reports.attempts(), 1);
    now = 23000;
    // Left again to the link's own timer once the clock reads 23000.
    QTRY_COMPARE_WITH_TIMEOUT(reports.attempts(), 2, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(link.isReady(), 5000);
    QCOMPARE(reports.log.count(QStringLiteral("전광판 접속 성공")), 2);
    // Whoever follows the link learns each change without polling it.
    QCOMPARE(readinessSaid(readiness), (QList<bool>{true, false, true}));
}

void TestTCompSocket::dropConnectsToNewAddress()
{
    QTcpServer oldBoard;
    QTcpServer newBoard;
    QVERIFY(oldBoard.listen(QHostAddress::LocalHost, 0));
    QVERIFY(newBoard.listen(QHostAddress::LocalHost, 0));
    BoardConfig config;
    config.IP = QStringLiteral("127.0.0.1");
    config.Port = oldBoard.serverPort();
    qint64 now = 1000;
    TCompSocket link(config);
    link.setClock([&now] { return now; });
    Reports reports(link);

    link.StartLink();
    QTRY_VERIFY_WITH_TIMEOUT(link.isReady(), 5000);

    // The settings page changed the port and drops the connection.
    config.Port = newBoard.serverPort();
    now = 5000;
    // Dropped at clock 5000, so the retry spacing now counts from there.
    link.Drop();
    QCOMPARE(reports.panel1.last(), QStringLiteral("Disconnect."));
    QVERIFY(!link.isReady());
    // Real time passes with the clock still at 5000: no attempt may start yet.
    QTest::qWait(250);
    QCOMPARE(reports.attempts(), 1);
    // 5000 plus three seconds: the next attempt may start, and its address line must show the new
    // port from config.
    now = 8000;
    QTRY_VERIFY_WITH_TIMEOUT(link.isReady(), 5000);
    QCOMPARE(reports.panel0.last(),
             QStringLiteral("[전광판] 127.0.0.1:%1").arg(newBoard.serverPort()));
    // The new listener must see the connection itself, not only a status text.
    QTRY_VERIFY_WITH_TIMEOUT(newBoard.hasPendingConnections(), 5000);
}

void TestTCompSocket::hangingAttemptHoldsBackTheNext()
{
    // A listener whose accept queue is full and never drained: further handshakes get no answer,
    // so an attempt towards it stays open for as long as the system keeps trying.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0 keeps the accept queue as small as the system allows, and nothing ever calls
    // accept.
    QCOMPARE(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    // bind used port 0, so the system chose the port; getsockname reads it back.
    QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const quint16 port = ntohs(address.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    // Four clients fill the queue; any that stay in ConnectingState show that further handshakes
    // go unanswered.
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    QTest::qWait(300);
    const auto stuck = std::count_if(fillers.begin(), fillers.end(), [](const auto& s) {
        return s->state() == QAbstractSocket::ConnectingState;
    });
    // Where every handshake completes, no attempt can hang; the raw socket is closed before
    // skipping.
    if (stuck == 0) {
        ::close(listener);
        QSKIP("this system completes every handshake; no attempt can be made to hang");
    }

    BoardConfig config;
    config.IP = QStringLiteral("127.0.0.1");
    config.Port = port;
    qint64 now = 1000;
    TCompSocket link(config);
    link.setClock([&now] { return now; });
    Reports reports(link);
    link.StartLink();
    QTRY_VERIFY_WITH_TIMEOUT(link.isConnecting(), 5000);
    QCOMPARE(reports.panel1.last(), QStringLiteral("Connecting..."));

    // However long the attempt takes, no second one starts meanwhile.
    now += 60000;
    // Sixty seconds by the clock, far past the spacing, yet the open attempt blocks a new one.
    link.timerTick();
    QTest::qWait(250);
    QCOMPARE(reports.attempts(), 1);
    QVERIFY(link.isConnecting());

    // Dropping it (the address was changed) ends the attempt; the next comes three seconds on.
    link.Drop();
    // Checked without waiting: Drop ends the attempt before it returns.
    QVERIFY(!link.isConnecting());
    now += 2999;
    // The drop happened at 61000, so 63999 is one short of the spacing and 64000 reaches it; with
    // no wait between, the attempt must start inside timerTick itself.
    link.timerTick();
    QCOMPARE(reports.attempts(), 1);
    now += 1;
    link.timerTick();
    QCOMPARE(reports.attempts(), 2);
    // The second attempt can hang as well, so it is dropped before the listener closes.
    link.Drop();
    ::close(listener);
}

void TestTCompSocket::addressWithPercentSignShowsAsItIs()
{
    // An IPv6 address with a numeric scope: "%1" is part of the address, not a placeholder.
    BoardConfig config;
    config.IP = QStringLiteral("fe80::1%1");
    config.Port = 3001;
    TCompSocket link(config);
    Reports reports(link);
    link.StartLink();
    QTRY_VERIFY_WITH_TIMEOUT(!reports.panel0.isEmpty(), 5000);
    // No clock is injected; only the first address line is checked, and it must keep the "%1"
    // verbatim rather than substituting it.
    QCOMPARE(reports.panel0.first(), QStringLiteral("[전광판] fe80::1%1:3001"));
}

QTEST_GUILESS_MAIN(TestTCompSocket)
#include "tst_tcompsocket.moc"
