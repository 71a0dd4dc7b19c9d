/*
 * Tests TCompComm, the serial link. Its static helpers are checked from data tables: line
 * settings, the mapping between COM numbers and device names, display names and the port list.
 * Opening, sending, polling, closing and losing the device are checked against a socat pty pair
 * from linktesthelpers.h. Line settings are read back through termios on the near end, and bytes
 * through the far end, which the test opens itself. Tests that need the pair skip when socat is
 * missing or did not create it.
 */
#include "core/boardconfig.h"
#include "link/serialdevicewatcher.h"
#include "link/tcompcomm.h"
#include "linktesthelpers.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

class TestTCompComm : public QObject
{
    Q_OBJECT

private slots:
    void lineSettings_data();
    void lineSettings();
    void portMapping_data();
    void portMapping();
    void portListNamesComNumbers();
    void openReportsConfiguredNumbers();
    void portRunsAtTheConfiguredLineSettings_data();
    void portRunsAtTheConfiguredLineSettings();
    void bytesFlowBothWays();
    void writesNeverBlock();
    void lostDeviceIsClosedAndReportedOnce();
};

void TestTCompComm::lineSettings_data()
{
    // The first four columns are the inputs; the expected QSerialPort values are compared as ints.
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("stopCode");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("expectedData");
    QTest::addColumn<int>("expectedParity");
    QTest::addColumn<int>("expectedStop");

    using P = QSerialPort;
    QTest::newRow("the link's own 9600 8n1")
        << 9600 << 1 << 8 << 'n' << 9600 << int(P::Data8) << int(P::NoParity) << int(P::OneStop);
    QTest::newRow("19200") << 19200 << 1 << 8 << 'n' << 19200 << int(P::Data8) << int(P::NoParity)
                           << int(P::OneStop);
    QTest::newRow("38400") << 38400 << 1 << 8 << 'n' << 38400 << int(P::Data8) << int(P::NoParity)
                           << int(P::OneStop);
    QTest::newRow("57600") << 57600 << 1 << 8 << 'n' << 57600 << int(P::Data8) << int(P::NoParity)
                           << int(P::OneStop);
    QTest::newRow("115200") << 115200 << 1 << 8 << 'N' << 115200 << int(P::Data8)
                            << int(P::NoParity) << int(P::OneStop);
    // A speed that is not one of the listed standard rates, or speed 0, falls back to 9600.
    QTest::newRow("14400 is not standard")
        << 14400 << 1 << 8 << 'n' << 9600 << int(P::Data8) << int(P::NoParity) << int(P::OneStop);
    QTest::newRow("speed 0") << 0 << 1 << 8 << 'n' << 9600 << int(P::Data8) << int(P::NoParity)
                             << int(P::OneStop);
    // Parity letters are matched in either case, as 'E' and 'o' show.
    QTest::newRow("7 data bits, even")
        << 9600 << 1 << 7 << 'E' << 9600 << int(P::Data7) << int(P::EvenParity) << int(P::OneStop);
    QTest::newRow("6 data bits, odd lower")
        << 9600 << 1 << 6 << 'o' << 9600 << int(P::Data6) << int(P::OddParity) << int(P::OneStop);
    // Only 6, 7 and 8 data bits are kept as given; 5 and 9 both become 8.
    QTest::newRow("5 data bits become 8, mark")
        << 9600 << 1 << 5 << 'm' << 9600 << int(P::Data8) << int(P::MarkParity) << int(P::OneStop);
    QTest::newRow("9 data bits become 8, space")
        << 9600 << 1 << 9 << 'S' << 9600 << int(P::Data8) << int(P::SpaceParity) << int(P::OneStop);
    QTest::newRow("unknown letter is none")
        << 9600 << 1 << 8 << 'x' << 9600 << int(P::Data8) << int(P::NoParity) << int(P::OneStop);
    // Stop code 2 gives two stop bits and 15 gives one and a half; 0, 3 and other codes give one.
    QTest::newRow("stop code 2") << 9600 << 2 << 8 << 'n' << 9600 << int(P::Data8)
                                 << int(P::NoParity) << int(P::TwoStop);
    QTest::newRow("stop code 15") << 9600 << 15 << 8 << 'n' << 9600 << int(P::Data8)
                                  << int(P::NoParity) << int(P::OneAndHalfStop);
    QTest::newRow("stop code 0 is one")
        << 9600 << 0 << 8 << 'n' << 9600 << int(P::Data8) << int(P::NoParity) << int(P::OneStop);
    QTest::newRow("stop code 3 is one")
        << 9600 << 3 << 8 << 'n' << 9600 << int(P::Data8) << int(P::NoParity) << int(P::OneStop);
}

void TestTCompComm::lineSettings()
{
    QFETCH(int, speed);
    QFETCH(int, stopCode);
    QFETCH(int, dataBits);
    QFETCH(char, parity);
    const auto settings = TCompComm::lineSettings(speed, stopCode, dataBits, parity);
    QTEST(int(settings.baudRate), "baud");
    QTEST(int(settings.dataBits), "expectedData");
    QTEST(int(settings.parity), "expectedParity");
    QTEST(int(settings.stopBits), "expectedStop");
}

void TestTCompComm::portMapping_data()
{
    QTest::addColumn<int>("comPort");
    QTest::addColumn<QString>("device");

    // The rule is COM1 to COM32 as ttyS(n-1), COM33 to COM64 as ttyUSB(n-33) and COM65 to COM96 as
    // ttyACM(n-65); for example COM64 is ttyUSB31. Numbers outside 1 to 96 name nothing.
    QTest::newRow("COM1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM3") << 3 << "/dev/ttyS2";
    QTest::newRow("COM12") << 12 << "/dev/ttyS11";
    QTest::newRow("COM32") << 32 << "/dev/ttyS31";
    QTest::newRow("COM33") << 33 << "/dev/ttyUSB0";
    QTest::newRow("COM64") << 64 << "/dev/ttyUSB31";
    QTest::newRow("COM65") << 65 << "/dev/ttyACM0";
    QTest::newRow("COM96") << 96 << "/dev/ttyACM31";
    QTest::newRow("COM0 names nothing") << 0 << "";
    QTest::newRow("COM97 names nothing") << 97 << "";
    QTest::newRow("negative names nothing") << -5 << "";
}

void TestTCompComm::portMapping()
{
    QFETCH(int, comPort);
    QFETCH(QString, device);
    QCOMPARE(TCompComm::deviceForPort(comPort), device);
    if (!device.isEmpty()) {
        // The inverse, with and without the folder, and the text the port list shows.
        QCOMPARE(TCompComm::portForDevice(device), comPort);
        // mid(5) drops "/dev/", so "/dev/ttyUSB0" becomes "ttyUSB0".
        const QString name = device.mid(5);
        QCOMPARE(TCompComm::portForDevice(name), comPort);
        QCOMPARE(TCompComm::displayName(name),
                 QStringLiteral("COM%1 (%2)").arg(QString::number(comPort), name));
    }
}

void TestTCompComm::portListNamesComNumbers()
{
    // Names that the rule cannot give back map to no number.
    for (const char* name : {"ttyS32", "ttyUSB32", "ttyS01", "ttyAMA0", "ttyUSB", "pts/3"})
        QCOMPARE(TCompComm::portForDevice(QString::fromLatin1(name)), 0);
    // A name with no COM number is displayed bare.
    QCOMPARE(TCompComm::displayName(QStringLiteral("ttyAMA0")), QStringLiteral("ttyAMA0"));

    BoardConfig config;
    config.ComPort = 7;
    config.ComDevice = QStringLiteral("/dev/pts/9");
    // The configured override is listed as "COM7 (/dev/pts/9)" with its full path, although no
    // such device needs to exist.
    const QStringList ports = TCompComm::availablePorts(config);
    QVERIFY(ports.contains(QStringLiteral("COM7 (/dev/pts/9)")));
    // The settings page reads the number right after "COM".
    static const QRegularExpression comNumber(QStringLiteral("^COM[0-9]+"));
    // Every entry must match, including those found on the system, so an entry shown without a COM
    // number would fail here.
    for (const QString& port : ports)
        QVERIFY2(comNumber.match(port).hasMatch(), qPrintable(port));
}

void TestTCompComm::openReportsConfiguredNumbers()
{
    PtyPair pair;
    SKIP_WITHOUT_SOCAT(pair);

    BoardConfig config;
    config.ComPort = 7;
    config.ComSpeed = 14400; // opened at 9600, reported as configured
    // The ".missing" suffix makes the open fail while the pair itself is up.
    config.ComDevice = pair.nearPath() + QStringLiteral(".missing");
    TCompComm comm(config);
    QSignalSpy status(&comm, &BoardLink::statusText);
    QSignalSpy opened(&comm, &TCompComm::opened);

    QVERIFY(!comm.OpenLink());
    QVERIFY(!comm.isReady());
    QVERIFY(!comm.send("x"));
    // A failed open gives exactly one status text, on panel 0, naming the configured number and
    // speed, and emits opened(false).
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.at(0).at(0).toInt(), 0);
    QCOMPARE(status.at(0).at(1).toString(), QStringLiteral("COM7, 14400 Open Error."));
    QCOMPARE(opened.takeFirst().at(0).toBool(), false);

    // The operator fixes the device; the re-open after the settings change works.
    config.ComDevice = pair.nearPath();
    // The test relies on comm reading config again when it reopens: ComDevice was changed on the
    // same object passed to the constructor.
    QVERIFY(comm.ReopenLink());
    QVERIFY(comm.isReady());
    QCOMPARE(status.at(1).at(1).toString(), QStringLiteral("COM7, 14400 Open OK."));
    QCOMPARE(opened.takeFirst().at(0).toBool(), true);

    // Without an override, a number outside the rule names no device.
    config.ComDevice.clear();
    // Port 200 is outside the rule and no override is set, so there is no device to open.
    config.ComPort = 200;
    config.ComSpeed = 9600;
    QVERIFY(!comm.ReopenLink());
    QVERIFY(!comm.isReady());
    QCOMPARE(status.at(2).at(1).toString(), QStringLiteral("COM200, 9600 Open Error."));
}

void TestTCompComm::portRunsAtTheConfiguredLineSettings_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("expected"); // termios speed constant
    QTest::newRow("9600") << 9600 << int(B9600);
    QTest::newRow("19200") << 19200 << int(B19200);
    QTest::newRow("115200") << 115200 << int(B115200);
    QTest::newRow("14400 opens at 9600") << 14400 << int(B9600);
}

void TestTCompComm::portRunsAtTheConfiguredLineSettings()
{
    // Read back from the device itself: speed, 8 data bits, no parity, one stop bit.
    QFETCH(int, speed);
    QFETCH(int, expected);
    PtyPair pair;
    SKIP_WITHOUT_SOCAT(pair);
    // The test opens the near end itself as well, so it can set and read the termios settings of
    // the device the link uses.
    const int fd =
        ::open(QFile::encodeName(pair.nearPath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    // Start from other settings, so that nothing passes by being left as it was.
    termios tio{};
    QCOMPARE(::tcgetattr(fd, &tio), 0);
    // The line is set to 7 bits, parity, two stop bits and 38400 first, so each value checked
    // afterwards must have been written by OpenLink.
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
    QCOMPARE(::tcsetattr(fd, TCSANOW, &tio), 0);

    BoardConfig config;
    config.ComPort = 1;
    config.ComSpeed = speed;
    config.ComDevice = pair.nearPath();
    TCompComm comm(config);
    QVERIFY(comm.OpenLink());
    QCOMPARE(::tcgetattr(fd, &tio), 0);
    QCOMPARE(int(::cfgetospeed(&tio)), expected);
    QCOMPARE(int(::cfgetispeed(&tio)), expected);
    QCOMPARE(int(tio.c_cflag & CSIZE), int(CS8));
    QCOMPARE(tio.c_cflag & PARENB, tcflag_t(0));
    QCOMPARE(tio.c_cflag & CSTOPB, tcflag_t(0));
}

void TestTCompComm::bytesFlowBothWays()
{
    PtyPair pair;
    SKIP_WITHOUT_SOCAT(pair);
    QVERIFY(pair.openFar());

    BoardConfig config;
    config.ComPort = 1;
    config.ComSpeed = 9600;
    config.ComDevice = pair.nearPath();
    TCompComm comm(config);
    QVERIFY(comm.OpenLink());
    // The serial link is polled: received bytes are fetched with takeReceived rather than
    // delivered by a signal.
    QVERIFY(comm.isPolled());

    // Every byte value passes untouched (no line discipline translating CR, LF or 0x7E).
    QByteArray frame;
    for (int i = 0; i < 256; ++i)
        frame.append(char(i));
    // The frame is sent in two calls split after byte 7; the far end must see them joined in
    // order.
    QVERIFY(comm.send(frame.left(7)));
    QVERIFY(comm.send(frame.mid(7)));
    QByteArray atFar;
    // Reads from the pty may come in pieces, so they are accumulated until all 256 bytes are
    // there.
    QTRY_VERIFY_WITH_TIMEOUT((atFar += pair.readFar()).size() >= frame.size(), 5000);
    QCOMPARE(atFar, frame);

    // Bytes from the board wait until the poll takes them, in order, in however many pieces.
    QVERIFY(pair.writeFar("\x7e\x7e\x01"));
    // The explicit length 5 keeps the NUL byte in the data.
    QVERIFY(pair.writeFar(QByteArray("\x00\x02ok", 5)));
    QByteArray polled;
    QTRY_VERIFY_WITH_TIMEOUT((polled += comm.takeReceived()).size() >= 8, 5000);
    QCOMPARE(polled, QByteArray("\x7e\x7e\x01\x00\x02ok", 8));
    // takeReceived empties what it returns, so a second call finds nothing.
    QCOMPARE(comm.takeReceived(), QByteArray());

    comm.ClosePort();
    QVERIFY(!comm.isReady());
    // After ClosePort, sends are refused and nothing more is received.
    QVERIFY(!comm.send("x"));
    QCOMPARE(comm.takeReceived(), QByteArray());
}

void TestTCompComm::writesNeverBlock()
{
    PtyPair pair;
    SKIP_WITHOUT_SOCAT(pair);
    QVERIFY(pair.openFar());

    BoardConfig config;
    config.ComDevice = pair.nearPath();
    TCompComm comm(config);
    QVERIFY(comm.OpenLink());

    // Far more than the pseudo-terminals and socat can hold while the far end does not read:
    // a write that waited for the line would never come back.
    constexpr int Frames = 100;
    QByteArray sent;
    for (int i = 0; i < Frames; ++i) {
        const QByteArray frame(3000, char('A' + i % 26));
        QVERIFY(comm.send(frame));
        sent += frame;
    }
    QCOMPARE(pair.readFar().size(), 0); // every call returned before the peer read a byte

    // The event loop keeps running while the line is full; the rest waits in the port.
    QTest::qWait(300);
    // After 300 ms the port still holds unwritten bytes because the far end has not read.
    QVERIFY(comm.pendingBytes() > 0);

    // Once the peer reads, everything arrives, in order.
    QByteArray atFar;
    // Each readFar drains the far end, which lets socat and the port's queued writes go on; 20
    // seconds allows for the whole 300000 bytes.
    QTRY_VERIFY_WITH_TIMEOUT((atFar += pair.readFar()).size() >= sent.size(), 20000);
    QCOMPARE(atFar.size(), sent.size());
    // Compared with QVERIFY, so a failure reports no byte dump of 300000 bytes.
    QVERIFY(atFar == sent);
}

void TestTCompComm::lostDeviceIsClosedAndReportedOnce()
{
    PtyPair pair;
    SKIP_WITHOUT_SOCAT(pair);

    BoardConfig config;
    config.ComPort = 3;
    config.ComDevice = pair.nearPath();
    TCompComm comm(config);
    SerialDeviceWatcher watcher;
    // portLost is forwarded into noteLost, the same entry point that handles a repeated removal,
    // so removed fires for it.
    connect(&comm, &TCompComm::portLost, &watcher, &SerialDeviceWatcher::noteLost);
    QSignalSpy lost(&comm, &TCompComm::portLost);
    QSignalSpy removed(&watcher, &SerialDeviceWatcher::removed);
    QSignalSpy readiness(&comm, &BoardLink::readyChanged);
    QVERIFY(comm.OpenLink());
    QCOMPARE(readinessSaid(readiness), QList<bool>{true});

    pair.stop(); // the pseudo-terminal disappears under the open port
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
    QVERIFY(!comm.isReady());
    QVERIFY(!comm.send("x"));
    QTest::qWait(300); // no stream of further reports
    QCOMPARE(lost.size(), 1);
    // removed also fires exactly once, from the forwarded portLost.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(readinessSaid(readiness), (QList<bool>{true, false}));
    // Named as the kernel names the device behind the link, as its removal notice would be.
    QVERIFY2(lost.at(0).at(0).toString().startsWith(QStringLiteral("pts/")),
             qPrintable(lost.at(0).at(0).toString()));
    // The watcher reports the same name the link gave.
    QCOMPARE(removed.at(0).at(0).toString(), lost.at(0).at(0).toString());
}

QTEST_GUILESS_MAIN(TestTCompComm)
#include "tst_tcompcomm.moc"
