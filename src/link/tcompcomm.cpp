#include "link/tcompcomm.h"

#include "core/boardconfig.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTimer>
#include <algorithm>
#include <array>
#include <map>
#include <poll.h>

namespace {

struct DeviceRange
{
    int firstPort;
    const char* prefix; // kernel name without the number
};

// Kept in one table so the rule and its inverse cannot drift apart.
constexpr std::array<DeviceRange, 3> deviceRanges{{
    {1, "ttyS"},
    {33, "ttyUSB"},
    {65, "ttyACM"},
}};

QString kernelName(const QString& device)
{
    return device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
}

} // namespace

TCompComm::TCompComm(const BoardConfig& config, QObject* parent)
    : BoardLink(parent), m_config(config), m_port(new QSerialPort(this)),
      m_hangUpCheck(new QTimer(this))
{
    connect(m_port, &QSerialPort::errorOccurred, this, &TCompComm::onErrorOccurred);
    m_hangUpCheck->setInterval(HangUpCheckMs);
    connect(m_hangUpCheck, &QTimer::timeout, this, &TCompComm::checkHangUp);
}

TCompComm::~TCompComm()
{
    // No reports from a port that goes down with us.
    m_port->disconnect(this);
    // Closing a serial device waits until the line has sent what the driver holds (seconds at
    // 9600 bd after a picture); at the end of the program that output is discarded instead.
    ClosePort();
}

TCompComm::LineSettings TCompComm::lineSettings(int speed, int stopBitsCode, int dataBits,
                                                char parityLetter)
{
    LineSettings settings;
    switch (speed) {
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
        settings.baudRate = speed;
        break;
    default:
        settings.baudRate = 9600;
    }
    switch (dataBits) {
    case 6:
        settings.dataBits = QSerialPort::Data6;
        break;
    case 7:
        settings.dataBits = QSerialPort::Data7;
        break;
    default:
        settings.dataBits = QSerialPort::Data8;
    }
    switch (parityLetter) {
    case 'E':
    case 'e':
        settings.parity = QSerialPort::EvenParity;
        break;
    case 'O':
    case 'o':
        settings.parity = QSerialPort::OddParity;
        break;
    case 'M':
    case 'm':
        settings.parity = QSerialPort::MarkParity;
        break;
    case 'S':
    case 's':
        settings.parity = QSerialPort::SpaceParity;
        break;
    default:
        settings.parity = QSerialPort::NoParity;
    }
    switch (stopBitsCode) {
    case 2:
        settings.stopBits = QSerialPort::TwoStop;
        break;
    case 15:
        settings.stopBits = QSerialPort::OneAndHalfStop;
        break;
    default:
        settings.stopBits = QSerialPort::OneStop;
    }
    return settings;
}

QString TCompComm::deviceForPort(int comPort)
{
    for (const DeviceRange& range : deviceRanges) {
        const int index = comPort - range.firstPort;
        if (index >= 0 && index < PortsPerRange)
            return QStringLiteral("/dev/%1%2")
                .arg(QLatin1String(range.prefix), QString::number(index));
    }
    return {};
}

int TCompComm::portForDevice(const QString& device)
{
    const QString name = kernelName(device);
    for (const DeviceRange& range : deviceRanges) {
        const QLatin1String prefix(range.prefix);
        if (!name.startsWith(prefix))
            continue;
        const QString digits = name.mid(prefix.size());
        bool ok = false;
        const int index = digits.toInt(&ok);
        // "ttyS01" or "ttyS+1" is not a kernel name; only plain decimal numbers map.
        if (ok && index >= 0 && index < PortsPerRange && digits == QString::number(index))
            return range.firstPort + index;
    }
    return 0;
}

QString TCompComm::displayName(const QString& device)
{
    const QString name = kernelName(device);
    const int port = portForDevice(name);
    return port > 0 ? QStringLiteral("COM%1 (%2)").arg(QString::number(port), name) : name;
}

QStringList TCompComm::availablePorts(const BoardConfig& config)
{
    std::map<int, QString> byNumber;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const int port = portForDevice(info.portName());
        if (port > 0)
            byNumber.emplace(port, displayName(info.portName()));
    }
    if (!config.ComDevice.isEmpty())
        byNumber[config.ComPort] =
            QStringLiteral("COM%1 (%2)").arg(QString::number(config.ComPort), config.ComDevice);
    QStringList ports;
    for (const auto& entry : byNumber)
        ports << entry.second;
    return ports;
}

bool TCompComm::OpenPort(int port, int speed, int stopBitsCode, int dataBits, char parityLetter)
{
    ClosePort();
    m_device = m_config.ComDevice.isEmpty() ? deviceForPort(port) : m_config.ComDevice;
    if (m_device.isEmpty() || !QFileInfo::exists(m_device))
        return false;

    // The kernel's own name, taken while the node still exists, so the system's removal notice
    // and portLost() match even when the path is a link (/dev/serial/by-id/..., a pty's link).
    const QString canonical = QFileInfo(m_device).canonicalFilePath();
    m_kernelName = kernelName(canonical.isEmpty() ? m_device : canonical);
    // A full path makes QSerialPort open exactly this node.
    m_port->setPortName(m_device);
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    const LineSettings settings = lineSettings(speed, stopBitsCode, dataBits, parityLetter);
    const bool configured =
        m_port->setBaudRate(settings.baudRate) && m_port->setDataBits(settings.dataBits) &&
        m_port->setParity(settings.parity) && m_port->setStopBits(settings.stopBits);
    if (!configured) {
        m_port->close();
        m_port->clearError();
        return false;
    }
    m_hangUpCheck->start();
    reportReadiness();
    return true;
}

void TCompComm::ClosePort()
{
    m_hangUpCheck->stop();
    if (!m_port->isOpen())
        return;
    m_port->clear(QSerialPort::AllDirections);
    m_port->close();
    m_port->clearError();
    reportReadiness();
}

bool TCompComm::OpenLink()
{
    const bool ok = OpenPort(m_config.ComPort, m_config.ComSpeed, 1, 8, 'n');
    emit statusText(0, QStringLiteral("COM%1, %2 Open %3")
                           .arg(m_config.ComPort)
                           .arg(m_config.ComSpeed)
                           .arg(ok ? QLatin1String("OK.") : QLatin1String("Error.")));
    if (ok)
        emit connectionReset();
    emit opened(ok);
    return ok;
}

bool TCompComm::ReopenLink()
{
    ClosePort();
    return OpenLink();
}

qint64 TCompComm::pendingBytes() const
{
    return m_port->isOpen() ? m_port->bytesToWrite() : 0;
}

bool TCompComm::isReady() const
{
    return m_port->isOpen();
}

bool TCompComm::send(const QByteArray& bytes)
{
    if (!m_port->isOpen())
        return false;
    if (bytes.isEmpty())
        return true;
    // Only queues the bytes; the event loop writes them as the line takes them.
    if (m_port->write(bytes) != bytes.size()) {
        m_port->clearError();
        return false;
    }
    return true;
}

qint64 TCompComm::bytesWaiting() const
{
    return m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

QByteArray TCompComm::takeReceived()
{
    return m_port->isOpen() ? m_port->readAll() : QByteArray();
}

void TCompComm::onErrorOccurred(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
        // The device is gone (unplugged adapter, pseudo-terminal whose other end closed).
        loseDevice();
        break;
    case QSerialPort::WriteError:
    case QSerialPort::TimeoutError:
        // The frame is incomplete; the board will not answer and the tick's time-out follows.
        m_port->clearError();
        break;
    default:
        break;
    }
}

void TCompComm::checkHangUp()
{
    if (!m_port->isOpen()) {
        m_hangUpCheck->stop();
        return;
    }
    // No events asked for: poll() reports a hang-up, an error and a dead descriptor anyway.
    pollfd state{int(m_port->handle()), 0, 0};
    if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)))
        loseDevice();
}

void TCompComm::loseDevice()
{
    // QSerialPort would report a lost device again and again; close once and say so once.
    m_hangUpCheck->stop();
    if (!m_port->isOpen())
        return;
    m_port->close();
    m_port->clearError();
    reportReadiness();
    emit portLost(m_kernelName);
}
