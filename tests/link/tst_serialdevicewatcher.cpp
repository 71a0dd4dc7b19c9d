/*
 * Tests how SerialDeviceWatcher reads kernel uevent datagrams and reports serial port removals.
 * The local uevent helper builds NUL-separated datagrams like the kernel's. removedPortOf must
 * name a port only for the removal of a serial tty device, removalMessage formats the operator's
 * notice, and handleDatagram and noteLost together must report one removal once. No netlink socket
 * is opened; all input comes from the test.
 */
#include "link/serialdevicewatcher.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A kernel uevent datagram: "ACTION@DEVPATH" and KEY=VALUE fields, each ended by a NUL.
QByteArray uevent(const char* action, const char* devpath, const char* subsystem,
                  const char* devname)
{
    QByteArray d = QByteArray(action) + '@' + devpath + '\0';
    d += QByteArray("ACTION=") + action + '\0';
    d += QByteArray("DEVPATH=") + devpath + '\0';
    d += QByteArray("SUBSYSTEM=") + subsystem + '\0';
    // DEVNAME is left out when empty, so a removal without a device name can be built.
    if (devname && *devname)
        d += QByteArray("DEVNAME=") + devname + '\0';
    // Fixed extra fields follow, so the parser has to step over keys it does not use.
    d += QByteArray("SEQNUM=4711") + '\0' + "MAJOR=188" + '\0' + "MINOR=0" + '\0';
    return d;
}

constexpr const char* usbPath =
    "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0";

} // namespace

class TestSerialDeviceWatcher : public QObject
{
    Q_OBJECT

private slots:
    void removedPortOf_data();
    void removedPortOf();
    void removalMessage();
    void oneRemovalIsReportedOnce();
};

void TestSerialDeviceWatcher::removedPortOf_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("port");

    // The expected port is the bare DEVNAME; an empty string means the datagram names no removed
    // serial port.
    QTest::newRow("USB adapter unplugged")
        << uevent("remove", usbPath, "tty", "ttyUSB0") << "ttyUSB0";
    QTest::newRow("on-board UART")
        << uevent("remove", "/devices/platform/serial8250/tty/ttyS1", "tty", "ttyS1") << "ttyS1";
    QTest::newRow("ACM modem") << uevent("remove", "/devices/pci0/usb1/1-1/1-1:1.0/tty/ttyACM0",
                                         "tty", "ttyACM0")
                               << "ttyACM0";
    QTest::newRow("plugged in") << uevent("add", usbPath, "tty", "ttyUSB0") << "";
    QTest::newRow("the USB interface, not the tty")
        << uevent("remove", "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", "usb", "") << "";
    QTest::newRow("a disk") << uevent("remove", "/devices/pci0/usb1/1-3/host6/block/sdb", "block",
                                      "sdb")
                            << "";
    // This is a tty-subsystem removal that still yields nothing, so the subsystem alone does not
    // qualify a device.
    QTest::newRow("virtual console")
        << uevent("remove", "/devices/virtual/tty/tty5", "tty", "tty5") << "";
    QTest::newRow("no device name") << uevent("remove", usbPath, "tty", "") << "";
    // The length 12 is given explicitly because the bytes contain a NUL, which would otherwise end
    // the literal early.
    QTest::newRow("udev's re-broadcast header")
        << QByteArray("libudev\0\xfe\xed\xca\xfe", 12) << "";
    QTest::newRow("empty") << QByteArray() << "";
    // With spaces instead of NULs, the whole datagram is one field and nothing may be found in it.
    QTest::newRow("no separators")
        << QByteArray("remove@/devices/x ACTION=remove SUBSYSTEM=tty") << "";
}

void TestSerialDeviceWatcher::removedPortOf()
{
    QFETCH(QByteArray, datagram);
    QTEST(SerialDeviceWatcher::removedPortOf(datagram), "port");
}

void TestSerialDeviceWatcher::removalMessage()
{
    // ttyUSB0 is shown with COM33, matching the number TCompComm assigns to that device.
    QCOMPARE(SerialDeviceWatcher::removalMessage(QStringLiteral("ttyUSB0")),
             QStringLiteral("[COM33 (ttyUSB0)] Port가 연결 해제 되었습니다.\n"
                            "Port를 점검하신 후, 프로그램을 다시 실행하세요."));
    // A device outside the COM numbering is named as the system names it.
    QCOMPARE(SerialDeviceWatcher::removalMessage(QStringLiteral("ttyAMA0")),
             QStringLiteral("[ttyAMA0] Port가 연결 해제 되었습니다.\n"
                            "Port를 점검하신 후, 프로그램을 다시 실행하세요."));
}

void TestSerialDeviceWatcher::oneRemovalIsReportedOnce()
{
    SerialDeviceWatcher watcher;
    // Each emission of removed is recorded with the port name as its first argument.
    QSignalSpy removed(&watcher, &SerialDeviceWatcher::removed);

    // The kernel's notice and the open port's own failure name the same removal.
    watcher.handleDatagram(uevent("remove", usbPath, "tty", "ttyUSB0"));
    // The same port reported again by noteLost adds no second emission.
    watcher.noteLost(QStringLiteral("ttyUSB0"));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("ttyUSB0"));

    // Another port is another removal; an addition is none.
    watcher.handleDatagram(uevent("add", usbPath, "tty", "ttyUSB0"));
    watcher.noteLost(QStringLiteral("ttyUSB1"));
    // Only the report for ttyUSB1 raises the count from one to two; the add datagram before it
    // emitted nothing.
    QCOMPARE(removed.size(), 2);
    QCOMPARE(removed.at(1).at(0).toString(), QStringLiteral("ttyUSB1"));
}

QTEST_GUILESS_MAIN(TestSerialDeviceWatcher)
#include "tst_serialdevicewatcher.moc"
