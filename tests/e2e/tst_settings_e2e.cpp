// The settings page's apply against the virtual board over real sockets: a changed port
// re-opens the link of the mode in use, and the brightness entry reaches the board there.
#include "app/appcore.h"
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
    void newClientPortReconnectsThere();
    void newServerPortListensThere();
    void serialReopensOnlyWhenChanged();
};

void TestSettingsEndToEnd::newClientPortReconnectsThere()
{
    VirtualBoard oldBoard;
    BoardTcpListener oldListener(&oldBoard, 0, QHostAddress::LocalHost);
    QVERIFY(oldListener.start());
    Program program("TxMode=1\r\nIP=127.0.0.1\r\nPort=" + QByteArray::number(oldListener.port()) +
                    "\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(program.core->compSocket().isReady(), 5000);

    VirtualBoard newBoard;
    BoardTcpListener newListener(&newBoard, 0, QHostAddress::LocalHost);
    QVERIFY(newListener.start());
    QVERIFY(program.apply(
        {{}, {}, QStringLiteral("127.0.0.1"), QString::number(newListener.port()), {}}));
    QCOMPARE(program.core->config().Port, int(newListener.port()));

    // The old connection is dropped at once; the client reconnects to the new port by itself
    // and the queued brightness goes there.
    QTRY_VERIFY_WITH_TIMEOUT(!oldListener.isConnected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(receivedBright(newBoard), 15000);
    QVERIFY(!receivedBright(oldBoard));
    QTRY_VERIFY_WITH_TIMEOUT(program.core->comm().txEntries().isEmpty(), 5000);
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
