/*
 * Listens on a port and serves one socket at a time. accept() takes each pending connection,
 * closing the current one first so the newest wins. It tells the board of each new connection and
 * routes that socket's bytes to feed(). m_socket is a QPointer to the socket in use. Each socket's
 * handlers compare themselves with it, so late bytes or a disconnect from a replaced socket never
 * touch the current link.
 */
#include "boardtcplistener.h"

#include "virtualboard.h"

BoardTcpListener::BoardTcpListener(VirtualBoard* board, quint16 port, const QHostAddress& address,
                                   QObject* parent)
    : BoardTransport(board, parent), m_port(port), m_address(address)
{
    connect(&m_server, &QTcpServer::newConnection, this, &BoardTcpListener::accept);
}

bool BoardTcpListener::start()
{
    // With port 0 the system chooses, so the status reports serverPort(), the port actually bound.
    if (!m_server.listen(m_address, m_port)) {
        emit status(
            QStringLiteral("cannot listen on port %1: %2").arg(QString::number(m_port), m_server.errorString()));
        // Returning false tells the caller listening failed; nothing tries again.
        return false;
    }
    emit status(QStringLiteral("listening on port %1").arg(m_server.serverPort()));
    return true;
}

void BoardTcpListener::stop()
{
    closeConnection();
    m_server.close();
}

bool BoardTcpListener::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void BoardTcpListener::accept()
{
    // Loops until no connection is pending, since one newConnection signal may stand for several.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (m_socket) {
            emit status(QStringLiteral("a newer connection replaces the board's link"));
            closeConnection();
        }
        m_socket = socket;
        // Owned by the listener from here on, so it goes with the listener if not deleted earlier.
        socket->setParent(this);
        board()->connectionStarted();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket == m_socket)
                board()->feed(socket->readAll());
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Deleted later rather than at once, since this runs inside the socket's own signal.
            socket->deleteLater();
            // A replaced socket only needs deleting: closeConnection() already cleared m_socket
            // and emitted disconnected() for it.
            if (socket != m_socket)
                return;
            m_socket = nullptr;
            emit disconnected();
        });
        // One arg(): an IPv6 address may carry a scope such as "%2", which a second arg() would
        // take for its own place.
        const QString peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString(),
                                                         QString::number(socket->peerPort()));
        emit connected(peer);
    }
}

void BoardTcpListener::closeConnection()
{
    if (!m_socket)
        return;
    // m_socket is cleared and the listener's handlers are cut before closing, so the socket's own
    // disconnected signal reports nothing a second time.
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    // Answers already written still go out before the connection closes.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
    } else {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
    }
    // Emitted whenever a socket was held, even one whose peer had already gone.
    emit disconnected();
}

void BoardTcpListener::write(const QByteArray& bytes)
{
    if (isConnected())
        m_socket->write(bytes);
}

void BoardTcpListener::drop()
{
    emit status(QStringLiteral("dropping the connection"));
    closeConnection();
}
