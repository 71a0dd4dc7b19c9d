// The settings page's apply against the virtual board over real sockets: a changed port
// re-opens the link of the mode in use, and the brightness entry reaches the board there.
#include "app/appcore.h"
#include "boardbrightness.h"
#include "boardtcpconnector.h"
#include "boardtcplistener.h"
#include "link/tcompcomm.h"
#include "link/tcompserver.h"
#include "link/tcompsocket.h"
#include "linktesthelpers.h"
#include "settings/boardsettings.h"
#include "virtualboard.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

int unusedTcpPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool receivedBright(const VirtualBoard& board)
{
    for (const BoardFrameRecord& frame : board.frames())
        if (frame.letter == 'B')
            return true;
    return false;
}

// A workspace whose config.ini holds the given SYSTEM keys, and the core running on it.
struct Program
{
    QTemporaryDir home;
    std::unique_ptr<AppCore> core;

    explicit Program(const QByteArray& systemKeys)
    {
        QDir(home.path()).mkpath(QStringLiteral("Info"));
        QFile file(home.filePath(QStringLiteral("Info/config.ini")));
        if (file.open(QIODevice::WriteOnly))
            file.write("[SYSTEM]\r\n" + systemKeys);
        file.close();
        core = std::make_unique<AppCore>(home.path());
        core->FormCreate();
        core->OpenLink();
        core->StartTick();
    }
    bool apply(LinkForm link)
    {
        BoardSettings& settings = core->settings();
        return settings.SetupSave(link, settings.brightForm());
    }
};

} // namespace

class TestSettingsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void newClientPortReconnectsThere_data();
    void newClientPortReconnectsThere();
    void unorderedTimetableWorksOnTheBoard();
    void newServerPortListensThere();
    void serialReopensOnlyWhenChanged();
};

void TestSettingsEndToEnd::newClientPortReconnectsThere_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("address") << QStringLiteral("127.0.0.1");
    // A name, which the link resolves (to ::1 and 127.0.0.1; the board listens on the latter).
    QTest::newRow("host name") << QStringLiteral("localhost");
}

void TestSettingsEndToEnd::newClientPortReconnectsThere()
{
    QFETCH(QString, host);
    VirtualBoard oldBoard;
    BoardTcpListener oldListener(&oldBoard, 0, QHostAddress::LocalHost);
    QVERIFY(oldListener.start());
    Program program("TxMode=1\r\nIP=127.0.0.1\r\nPort=" + QByteArray::number(oldListener.port()) +
                    "\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(program.core->compSocket().isReady(), 5000);

    VirtualBoard newBoard;
    BoardTcpListener newListener(&newBoard, 0, QHostAddress::LocalHost);
    QVERIFY(newListener.start());
    QVERIFY(program.apply({{}, {}, host, QString::number(newListener.port()), {}}));
    QCOMPARE(program.core->config().Port, int(newListener.port()));
    QCOMPARE(program.core->config().IP, host);

    // The old connection is dropped at once; the client reconnects to the new port by itself
    // and the queued brightness goes there.
    QTRY_VERIFY_WITH_TIMEOUT(!oldListener.isConnected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(receivedBright(newBoard), 15000);
    QVERIFY(!receivedBright(oldBoard));
    QTRY_VERIFY_WITH_TIMEOUT(program.core->comm().txEntries().isEmpty(), 5000);
}

void TestSettingsEndToEnd::unorderedTimetableWorksOnTheBoard()
{
    VirtualBoard board;
    BoardTcpListener listener(&board, 0, QHostAddress::LocalHost);
    QVERIFY(listener.start());
    Program program("TxMode=1\r\nIP=127.0.0.1\r\nPort=" + QByteArray::number(listener.port()) +
                    "\r\n[Bright]\r\n1=1,7,0,10\r\n");
    // The rows out of order, as sites enter them; the fixed first slot starts late.
    BoardSettings& settings = program.core->settings();
    BrightForm bright = settings.brightForm();
    bright.mode = 2;
    bright.rows[1] = {true, 22, 0, 2};
    bright.rows[2] = {true, 0, 0, 0};
    bright.rows[3] = {true, 18, 30, 6};
    LinkForm link = settings.linkForm();
    QVERIFY(settings.SetupSave(link, bright));
    QTRY_VERIFY_WITH_TIMEOUT(receivedBright(board), 15000);

    // The board holds the rows as entered and keeps each level from its start time to the
    // next start of the day, as the settings page tells the operator.
    const QList<BrightnessSlot> expected{
        {true, 7, 0, 10}, {true, 22, 0, 2}, {true, 0, 0, 0}, {true, 18, 30, 6}, {}};
    QCOMPARE(board.brightness(), expected);
    const QList<QPair<QTime, int>> levels{
        {QTime(0, 0), 0},   {QTime(6, 59), 0},  {QTime(7, 0), 10}, {QTime(18, 29), 10},
        {QTime(18, 30), 6}, {QTime(21, 59), 6}, {QTime(22, 0), 2}, {QTime(23, 59), 2}};
    for (const auto& [time, level] : levels)
        QCOMPARE(BoardBrightness::levelAt(board.brightness(), time), level);
}

void TestSettingsEndToEnd::newServerPortListensThere()
{
    const int oldPort = unusedTcpPort();
    const int newPort = unusedTcpPort();
    QVERIFY(oldPort > 0 && newPort > 0 && oldPort != newPort);
    Program program("TxMode=2\r\nPort=" + QByteArray::number(oldPort) + "\r\n");
    VirtualBoard oldBoard;
    BoardTcpConnector oldConnector(&oldBoard, QStringLiteral("127.0.0.1"), quint16(oldPort));
    QVERIFY(oldConnector.start());
    QTRY_VERIFY_WITH_TIMEOUT(program.core->compServer().isReady(), 5000);

    VirtualBoard newBoard;
    BoardTcpConnector newConnector(&newBoard, QStringLiteral("127.0.0.1"), quint16(newPort));
    QVERIFY(newConnector.start());
    QVERIFY(program.apply({{}, {}, {}, {}, QString::number(newPort)}));
    // Waiting for the board again, on the new port.
    QVERIFY(program.core->comm().isConWaitVisible());
    QTRY_VERIFY_WITH_TIMEOUT(receivedBright(newBoard), 15000);
    QVERIFY(!receivedBright(oldBoard));
    QVERIFY(!program.core->comm().isConWaitVisible());
}

void TestSettingsEndToEnd::serialReopensOnlyWhenChanged()
{
    PtyPair pty;
    QVERIFY2(pty.ok(), "socat makes the serial port");
    Program program(
        "TxMode=0\r\nComPort=5\r\nComSpeed=9600\r\nComDevice=" + pty.nearPath().toUtf8() + "\r\n");
    QVERIFY(program.core->compComm().isReady());
    QSignalSpy opened(&program.core->compComm(), &TCompComm::opened);
    const QString listed = QStringLiteral("COM5 (%1)").arg(pty.nearPath());

    // The same port at the same speed: the port is left as it is.
    QVERIFY(program.apply({listed, QStringLiteral("9600"), {}, {}, {}}));
    QCOMPARE(opened.size(), 0);
    QVERIFY(program.core->compComm().isReady());

    // Another speed: closed and opened again with it.
    QVERIFY(program.apply({listed, QStringLiteral("19200"), {}, {}, {}}));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0][0].toBool(), true);
    QCOMPARE(program.core->comm().statusText(0), QStringLiteral("COM5, 19200 Open OK."));
    QCOMPARE(program.core->config().ComDevice, pty.nearPath());
}

QTEST_GUILESS_MAIN(TestSettingsEndToEnd)
#include "tst_settings_e2e.moc"
