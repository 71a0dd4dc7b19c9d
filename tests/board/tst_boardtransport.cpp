/*
 * Runs a VirtualBoard behind each transport in turn (TCP listener, TCP connector, serial port) and
 * then the sorvak-board program itself, talking to each one with raw frames the way the
 * controlling program does. One store frame and its expected answer are used throughout. Answers
 * are read with readBytes, which keeps the event loop running because the board and the test share
 * a thread. The tests cover frames split across writes, links that drop and come back, line noise
 * on serial, and the program's log on stdout, its picture dump and its exit on SIGTERM.
 */
#include "boardframes.h"
#include "boardserial.h"
#include "boardtcpconnector.h"
#include "boardtcplistener.h"
#include "virtualboard.h"

#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// storeFrame is a store command that board.stores() records as 3; storeAnswer is the reply only
// once the board's version is 1.2, so each test using it sets that version first.
const QByteArray storeFrame = QByteArray::fromHex("7E7E31300003533362");
const QByteArray storeAnswer = QByteArray::fromHex("7E7E30310007534F4B01023361"); // version 1.2

// Reads from device until it holds size bytes or the time runs out. The event loop keeps
// running meanwhile: the board may live in this thread.
QByteArray readBytes(QIODevice& device, qsizetype size, int timeoutMs = 5000)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    // On timeout fewer bytes come back and the caller's comparison fails; the loop waits only when
    // nothing is pending, and reading at most the missing count leaves any later frame in the
    // device.
    while (bytes.size() < size && clock.elapsed() < timeoutMs) {
        if (device.bytesAvailable() == 0)
            QTest::qWait(5);
        bytes += device.read(size - bytes.size());
    }
    return bytes;
}

} // namespace

class TestBoardTransport : public QObject
{
    Q_OBJECT

private slots:
    void listenerAnswersOverTcp();
    void connectorReconnectsAfterTheProgramCloses();
    void serialOverPseudoTerminal();
    void programAnswersDumpsAndStopsOnSigterm();
};

void TestBoardTransport::listenerAnswersOverTcp()
{
    VirtualBoard board;
    board.setVersion(1, 2);
    BoardFaults faults;
    // With dropAfter 2 the board answers two frames and then closes the link.
    faults.dropAfter = 2;
    board.setFaults(faults);
    // Port 0 lets the system pick a free port; port() then reports the real one.
    BoardTcpListener listener(&board, 0, QHostAddress::LocalHost);
    QVERIFY(listener.start());
    QVERIFY(listener.port() != 0);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, listener.port());
    QVERIFY(client.waitForConnected(5000));
    // The program sends the header and the rest separately.
    client.write(storeFrame.first(7));
    client.flush();
    // The pause lets the board receive the first seven bytes on their own, so it has to put the
    // frame together from two reads.
    QTest::qWait(20);
    client.write(storeFrame.mid(7));
    QCOMPARE(readBytes(client, storeAnswer.size()), storeAnswer);
    QTRY_VERIFY(listener.isConnected());

    // The second frame is answered, then the board drops the link.
    client.write(BoardFrames::command('L', "3"));
    // The answer to this command is 13 bytes long, and bytes 6–8 carry the command letter followed
    // by "OK".
    const QByteArray answer = readBytes(client, 13);
    QCOMPARE(answer.mid(6, 3), QByteArray("LOK"));
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 5000);
    QTRY_VERIFY(!listener.isConnected());

    // The program connects again and is served afresh.
    QTcpSocket again;
    again.connectToHost(QHostAddress::LocalHost, listener.port());
    QVERIFY(again.waitForConnected(5000));
    again.write(storeFrame);
    QCOMPARE(readBytes(again, storeAnswer.size()), storeAnswer);
    // Both stores reached the same board: the listener takes a new client after the drop, and the
    // board's state carries over from one connection to the next.
    QCOMPARE(board.stores(), (QList<int>{3, 3}));
}

void TestBoardTransport::connectorReconnectsAfterTheProgramCloses()
{
    QTcpServer program;
    QVERIFY(program.listen(QHostAddress::LocalHost, 0));
    VirtualBoard board;
    board.setVersion(1, 2);
    // The connector dials out to the test's server, the opposite direction from the listener.
    BoardTcpConnector connector(&board, QStringLiteral("127.0.0.1"), program.serverPort());
    QSignalSpy connected(&connector, &BoardTransport::connected);
    QVERIFY(connector.start());

    QVERIFY(program.waitForNewConnection(5000));
    QTcpSocket* first = program.nextPendingConnection();
    first->write(storeFrame);
    QCOMPARE(readBytes(*first, storeAnswer.size()), storeAnswer);
    first->close();

    // About a second later the board is back.
    QTRY_VERIFY_WITH_TIMEOUT(program.hasPendingConnections(), 5000);
    QTcpSocket* second = program.nextPendingConnection();
    QTRY_VERIFY(connector.isConnected());
    second->write(BoardFrames::command('S', "4"));
    // Byte 11 of the answer echoes the stored argument, and connected has fired once for each
    // link.
    QCOMPARE(readBytes(*second, 13).at(11), '4');
    QCOMPARE(connected.size(), 2);
    connector.stop();
}

void TestBoardTransport::serialOverPseudoTerminal()
{
    const QString socat = QStandardPaths::findExecutable("socat");
    if (socat.isEmpty())
        QSKIP("socat is not installed: no pseudo-terminal pair for the serial test");
    QTemporaryDir dir;
    const QString boardEnd = dir.filePath("board"), programEnd = dir.filePath("program");
    QProcess pair;
    // socat makes two linked pseudo-terminals at fixed paths in the temporary directory; raw and
    // echo=0 pass bytes through unchanged and do not echo them back.
    pair.start(socat, {"-d", "-d", "pty,raw,echo=0,link=" + boardEnd,
                       "pty,raw,echo=0,link=" + programEnd});
    QVERIFY(pair.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(boardEnd) && QFileInfo::exists(programEnd), 5000);

    VirtualBoard board;
    board.setVersion(1, 2);
    BoardSerial serial(&board, boardEnd, 115200);
    QVERIFY(serial.start());
    QTRY_VERIFY(serial.isConnected());

    QSerialPort program;
    // The port is opened by the resolved device path rather than by the link name.
    program.setPortName(QFileInfo(programEnd).canonicalFilePath());
    program.setBaudRate(115200);
    QVERIFY2(program.open(QIODevice::ReadWrite), qPrintable(program.errorString()));
    // The board has to skip the two stray bytes and still answer the frame that follows.
    program.write(QByteArray::fromHex("00FF") + storeFrame); // line noise first
    QCOMPARE(readBytes(program, storeAnswer.size()), storeAnswer);
    QCOMPARE(board.stores(), QList<int>{3});

    program.close();
    serial.stop();
    pair.terminate();
    pair.waitForFinished(3000);
}

void TestBoardTransport::programAnswersDumpsAndStopsOnSigterm()
{
    quint16 port = 0;
    {
        QTcpServer probe; // a free port for the program
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // The probe is closed at the end of this block so that the program can listen on the port
        // it got.
        port = probe.serverPort();
    }
    QTemporaryDir dir;
    QProcess board;
    board.start(SORVAK_BIN_DIR "/sorvak-board", {"--listen", QString::number(port), "--version",
                                                 "1.2", "--dump-dir", dir.filePath("dump")});
    QVERIFY(board.waitForStarted());

    QTcpSocket client;
    // The lambda keeps trying to connect until the program is listening; abort resets the socket
    // between attempts.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            client.abort();
            client.connectToHost(QHostAddress::LocalHost, port);
            return client.waitForConnected(200);
        }(),
        5000);
    QByteArray picture = QByteArray::fromHex("070000FFFF0201000000001E0000");
    picture += QByteArray::fromHex("8000 0000 0000 0000 0000 0000 0000 0000"); // red (0, 0)
    picture += QByteArray::fromHex("8000 0000 0000 0000 0000 0000 0000 0001"); // + green
    client.write(BoardFrames::command('A', picture) + storeFrame);
    // 26 bytes are the 13-byte answer to "A" followed by the 13-byte store answer; byte 11 of the
    // first one carries item 7.
    const QByteArray answers = readBytes(client, 26);
    QCOMPARE(answers.mid(6, 3), QByteArray("AOK"));
    QCOMPARE(answers.at(11), char(7));
    QCOMPARE(answers.mid(13), storeAnswer);

    // On Unix terminate sends SIGTERM, and the program is expected to exit normally with code 0.
    board.terminate();
    QVERIFY(board.waitForFinished(5000));
    QCOMPARE(board.exitStatus(), QProcess::NormalExit);
    QCOMPARE(board.exitCode(), 0);
    const QStringList lines =
        QString::fromLatin1(board.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The program writes one line on stdout for each frame it receives.
    QCOMPARE(lines, (QStringList{"A 7 L=48", "S 3 L=3"}));

    const QImage png(dir.filePath("dump/picture-07.png"));
    // The dump is named after the item number in two digits; pixel (0, 0) is yellow because the
    // bit is set in both the red and the green plane.
    QCOMPARE(png.size(), QSize(16, 8));
    QCOMPARE(png.pixel(0, 0), qRgb(255, 255, 0));
    QCOMPARE(png.pixel(15, 7), qRgb(0, 255, 0));
    QCOMPARE(png.pixel(1, 0), qRgb(0, 0, 0));
}

QTEST_GUILESS_MAIN(TestBoardTransport)
#include "tst_boardtransport.moc"
