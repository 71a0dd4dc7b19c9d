/*
 * Listens on a non-blocking netlink socket bound to the kernel's uevent group and reports removed
 * serial ports through removed(). A socket notifier calls readSocket, which drains every pending
 * datagram, drops those not sent by the kernel or cut short, and passes the rest to
 * handleDatagram. removedPortOf keeps only tty removals of devices on a bus, and report merges
 * them with noteLost calls from the open port's failure. When socket() or bind() fails, no socket
 * is kept and only noteLost produces reports.
 */
#include "link/serialdevicewatcher.h"

#include "link/tcompcomm.h"

#include <QList>
#include <QSocketNotifier>
#include <cstring>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr unsigned KernelEventGroup = 1; // group 2 carries udev's re-broadcasts
constexpr int DatagramRoom = 8192;       // a uevent is at most a few hundred bytes

bool isVirtualTerminal(const QString& name)
{
    // tty, tty0..tty63, console, ptmx and the like are not serial ports.
    if (name == QLatin1String("tty") || name == QLatin1String("console") ||
        name == QLatin1String("ptmx"))
        return true;
    // Only "tty" plus a plain number counts: "tty5" gives "5" and true, while "ttyS0" gives "S0"
    // and "ttyUSB0" gives "USB0", which do not parse, so both stay serial ports.
    if (name.size() > 3 && name.startsWith(QLatin1String("tty"))) {
        bool digits = false;
        name.mid(3).toInt(&digits);
        return digits;
    }
    return false;
}

} // namespace

SerialDeviceWatcher::SerialDeviceWatcher(QObject* parent) : QObject(parent)
{
    // Non-blocking, so the loop in readSocket ends with a failed recvmsg once the queue is empty
    // instead of waiting.
    const int fd =
        ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (fd < 0)
        return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = KernelEventGroup;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    // Set only after bind succeeds, so isActive() is false on either failure.
    m_socket = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SerialDeviceWatcher::readSocket);
}

SerialDeviceWatcher::~SerialDeviceWatcher()
{
    // The notifier goes before its descriptor is closed, so it never watches a closed descriptor.
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

QString SerialDeviceWatcher::removedPortOf(const QByteArray& datagram)
{
    // "remove@/devices/...\0ACTION=remove\0DEVPATH=...\0SUBSYSTEM=tty\0DEVNAME=ttyUSB0\0..."
    const QList<QByteArray> fields = datagram.split('\0');
    // The header field "remove@..." filters out additions and other actions before any key is
    // parsed.
    if (fields.isEmpty() || !fields.first().startsWith("remove@"))
        return {};
    QByteArray action, subsystem, devpath, devname;
    for (const QByteArray& field : fields) {
        const qsizetype equals = field.indexOf('=');
        // Skips fields without '=' and fields with an empty key, such as the header and the empty
        // piece after the final NUL.
        if (equals <= 0)
            continue;
        const QByteArray key = field.left(equals);
        const QByteArray value = field.mid(equals + 1);
        if (key == "ACTION")
            action = value;
        else if (key == "SUBSYSTEM")
            subsystem = value;
        else if (key == "DEVPATH")
            devpath = value;
        else if (key == "DEVNAME")
            devname = value;
    }
    if (action != "remove" || subsystem != "tty" || devname.isEmpty())
        return {};
    // Pseudo-terminals and virtual consoles live under /devices/virtual; serial ports hang
    // off a bus (platform, pnp, usb, pci).
    if (devpath.startsWith("/devices/virtual/"))
        return {};
    QString name = QString::fromLocal8Bit(devname);
    // Strips a "/dev/" prefix so the name matches the kernel name that portLost() reports.
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    return isVirtualTerminal(name) ? QString() : name;
}

QString SerialDeviceWatcher::removalMessage(const QString& name)
{
    return QStringLiteral("[%1] Port가 연결 해제 되었습니다.\nPort를 점검하신 후, "
                          "프로그램을 다시 실행하세요.")
        .arg(TCompComm::displayName(name));
}

void SerialDeviceWatcher::handleDatagram(const QByteArray& datagram)
{
    const QString name = removedPortOf(datagram);
    if (!name.isEmpty())
        report(name);
}

void SerialDeviceWatcher::noteLost(const QString& name)
{
    if (!name.isEmpty())
        report(name);
}

void SerialDeviceWatcher::readSocket()
{
    char buffer[DatagramRoom];
    for (;;) {
        sockaddr_nl sender{};
        iovec io{buffer, sizeof buffer};
        msghdr message{};
        message.msg_name = &sender;
        message.msg_namelen = sizeof sender;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        const ssize_t length = ::recvmsg(m_socket, &message, 0);
        // Any failure ends the drain, not only EAGAIN.
        if (length <= 0)
            return; // EAGAIN: drained
        // Only the kernel's own notices count; a local process could send anything.
        if (sender.nl_pid != 0 || (message.msg_flags & MSG_TRUNC))
            continue;
        handleDatagram(QByteArray(buffer, length));
    }
}

void SerialDeviceWatcher::report(const QString& name)
{
    // The kernel's notice and the open port's failure describe one removal.
    if (name == m_lastName && m_lastReport.isValid() && m_lastReport.elapsed() < DuplicateWindowMs)
        return;
    // The window restarts with each report. For example, a kernel notice for ttyUSB0 at 0 ms and
    // portLost at 1200 ms give one signal, while a second loss at 3500 ms is reported again. A
    // different name is always reported.
    m_lastName = name;
    m_lastReport.start();
    emit removed(name);
}
