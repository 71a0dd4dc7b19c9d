/*
 * Opens a serial device for the board and keeps it open while running. start() sets m_running and
 * opens the port. A failed open, or a resource error on an open port, arms a single-shot timer
 * that calls open() again. stop() clears the flag before closing, so a pending retry cannot reopen
 * the port. Received bytes go straight to the board's feed(), and writes are discarded while the
 * port is closed.
 */
#include "boardserial.h"

#include "virtualboard.h"

BoardSerial::BoardSerial(VirtualBoard* board, const QString& device, qint32 baud, QObject* parent)
    : BoardTransport(board, parent), m_device(device)
{
    m_port.setPortName(device);
    m_port.setBaudRate(baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &BoardSerial::open);
    connect(&m_port, &QSerialPort::readyRead, this,
            [this] { this->board()->feed(m_port.readAll()); });
    // Only a resource error on a port that is still open counts as a lost device; any other error
    // leaves the port as it is.
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A device that went away (an unplugged adapter, a pty whose peer ended).
        if (e == QSerialPort::ResourceError && m_port.isOpen()) {
            emit status(QStringLiteral("%1: %2").arg(m_device, m_port.errorString()));
            close();
            if (m_running)
                m_retry.start();
        }
    });
}

BoardSerial::~BoardSerial()
{
    // The port closes as it is destroyed and would call back into members that are
    // already gone.
    m_port.disconnect(this);
}

bool BoardSerial::start()
{
    m_running = true;
    open();
    return true;
}

void BoardSerial::stop()
{
    m_running = false;
    m_retry.stop();
    close();
}

void BoardSerial::open()
{
    // The retry timer lands here too: after stop(), or while the port is already open, the call
    // does nothing.
    if (!m_running || m_port.isOpen())
        return;
    if (!m_port.open(QIODevice::ReadWrite)) {
        emit status(
            QStringLiteral("cannot open %1: %2; trying again").arg(m_device, m_port.errorString()));
        m_retry.start();
        return;
    }
    // The board hears of the new connection before connected() goes out to the transport's
    // listeners.
    board()->connectionStarted();
    emit connected(m_device);
}

void BoardSerial::close()
{
    // disconnected() is emitted only for a port that was open, so closing twice sends one signal.
    if (!m_port.isOpen())
        return;
    m_port.close();
    emit disconnected();
}

void BoardSerial::write(const QByteArray& bytes)
{
    if (m_port.isOpen())
        m_port.write(bytes);
}

void BoardSerial::drop()
{
    emit status(QStringLiteral("dropping the line"));
    // Pushes out what is already written before the port closes, as a board would finish its last
    // answer.
    m_port.flush();
    close();
    if (m_running)
        m_retry.start();
}
