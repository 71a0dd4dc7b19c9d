/*
 * Connects to a listening program and keeps trying. start() sets m_running and makes an attempt.
 * Each lost link, whether a disconnect or an error while not connected, arms a single-shot timer
 * that attempts again after RetryMs. The socket's connected signal tells the board and emits
 * connected(), and received bytes go to the board's feed().
 */
#include "boardtcpconnector.h"

#include "virtualboard.h"

BoardTcpConnector::BoardTcpConnector(VirtualBoard* board, const QString& host, quint16 port,
                                     QObject* parent)
    : BoardTransport(board, parent), m_host(host), m_port(port)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &BoardTcpConnector::attempt);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        this->board()->connectionStarted();
        emit connected(QStringLiteral("%1:%2").arg(m_host, QString::number(m_port)));
    });
    connect(&m_socket, &QTcpSocket::readyRead, this,
            [this] { this->board()->feed(m_socket.readAll()); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        emit disconnected();
        lost();
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // An error on a live connection is left to the disconnected handler, so only one path arms
        // the retry.
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            lost();
    });
}

BoardTcpConnector::~BoardTcpConnector()
{
    // The socket closes as it is destroyed and would call back into members that are
    // already gone.
    m_socket.disconnect(this);
}

bool BoardTcpConnector::start()
{
    m_running = true;
    attempt();
    return true;
}

void BoardTcpConnector::stop()
{
    m_running = false;
    m_retry.stop();
    // m_running is cleared first, so a disconnected signal caused by abort() arms no retry.
    m_socket.abort();
}

bool BoardTcpConnector::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void BoardTcpConnector::attempt()
{
    // A timer call that finds the link up, or the connector stopped, does nothing.
    if (!m_running || isConnected())
        return;
    m_socket.abort(); // whatever is left of the last attempt
    emit status(QStringLiteral("connecting to %1:%2").arg(m_host, QString::number(m_port)));
    m_socket.connectToHost(m_host, m_port);
}

void BoardTcpConnector::lost()
{
    // A retry already pending is not restarted, so an error followed by a disconnect waits one
    // interval, not two.
    if (m_running && !m_retry.isActive())
        m_retry.start();
}

void BoardTcpConnector::write(const QByteArray& bytes)
{
    if (isConnected())
        m_socket.write(bytes);
}

void BoardTcpConnector::drop()
{
    emit status(QStringLiteral("dropping the connection"));
    // A graceful close; the disconnected handler then emits disconnected() and arms the retry.
    m_socket.disconnectFromHost();
}
