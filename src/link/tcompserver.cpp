#include "link/tcompserver.h"

#include "core/boardconfig.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

TCompServer::TCompServer(const BoardConfig& config, QObject* parent)
    : BoardLink(parent), m_config(config)
{
    m_slotList << QStringLiteral("연결 정보 없음");
}

TCompServer::~TCompServer()
{
    // The connections' last events must not reach a half-destroyed link.
    if (m_server) {
        m_server->disconnect(this);
        for (QTcpSocket* connection : m_server->findChildren<QTcpSocket*>())
            connection->disconnect(this);
    }
}

void TCompServer::StartLink()
{
    if (m_server)
        return;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &TCompServer::onNewConnection);
    connect(m_server, &QTcpServer::acceptError, this, &TCompServer::onAcceptError);
    RefreshSlotList();
}

bool TCompServer::StartListening(int port)
{
    if (!m_server)
        StartLink();
    const bool listening =
        port >= 1 && port <= 65535 && m_server->listen(QHostAddress::Any, quint16(port));
    if (listening)
        emit logLine(QStringLiteral("Listen"));
    emit statusText(0, QStringLiteral("Port:%1").arg(port));
    emit statusText(1, QString());
    return listening;
}

bool TCompServer::isListening() const
{
    return m_server && m_server->isListening();
}

int TCompServer::FindSlot(const QTcpSocket* connection) const
{
    return connection && connection == m_board ? 0 : NoSlot;
}

void TCompServer::RefreshSlotList()
{
    m_slotList.clear();
    m_slotList << (m_board ? endpointText(m_board) : QStringLiteral("연결 정보 없음"));
    emit slotListChanged(m_slotList);
}

bool TCompServer::Relisten(int port)
{
    // Closing the server closes the board's connection with every other one.
    m_board = nullptr;
    stopListening();
    RefreshSlotList();
    reportReadiness();
    const bool listening = StartListening(port);
    emit conWaitRequested();
    return listening;
}

void TCompServer::Close()
{
    m_board = nullptr;
    stopListening();
    RefreshSlotList();
    reportReadiness();
}

bool TCompServer::isReady() const
{
    return m_board && m_board->state() == QAbstractSocket::ConnectedState;
}

bool TCompServer::send(const QByteArray& bytes)
{
    if (!isReady())
        return false;
    return m_board->write(bytes) == bytes.size();
}

void TCompServer::onNewConnection()
{
    while (QTcpSocket* connection = m_server->nextPendingConnection()) {
        connect(connection, &QTcpSocket::disconnected, this,
                [this, connection] { onClientDisconnected(connection); });
        connect(connection, &QTcpSocket::errorOccurred, this,
                [this, connection](QAbstractSocket::SocketError error) {
                    onClientError(connection, error);
                });
        connect(connection, &QTcpSocket::readyRead, this,
                [this, connection] { onClientRead(connection); });
        // The board's connection may start closing before its slot is cleared.
        connect(connection, &QTcpSocket::stateChanged, this, [this] { reportReadiness(); });
        // The newest connection is the board; one it replaces stays open for a grace time, in
        // case it sends, and only a few such stay open at all.
        if (QTcpSocket* replaced = m_board) {
            QTimer::singleShot(WaitingGraceMs, replaced, [this, replaced] {
                if (FindSlot(replaced) != 0)
                    closeConnection(replaced);
            });
        }
        m_board = connection;
        const QList<QTcpSocket*> waiting = waitingConnections();
        for (qsizetype i = 0; i + MaxWaiting < waiting.size(); ++i)
            closeConnection(waiting.at(i));
        RefreshSlotList();
        reportReadiness();
        emit connectionReset();
        emit statusText(1, QStringLiteral("Connect."));
        emit logLine(QStringLiteral("Connect"));
    }
}

QList<QTcpSocket*> TCompServer::waitingConnections() const
{
    QList<QTcpSocket*> waiting;
    if (!m_server)
        return waiting;
    // Children in creation order: the oldest first.
    for (QObject* child : m_server->children()) {
        auto* connection = qobject_cast<QTcpSocket*>(child);
        if (connection && connection != m_board &&
            connection->state() != QAbstractSocket::UnconnectedState)
            waiting.append(connection);
    }
    return waiting;
}

int TCompServer::connectionCount() const
{
    return int(waitingConnections().size()) + (isReady() ? 1 : 0);
}

void TCompServer::closeConnection(QTcpSocket* connection)
{
    connection->disconnect(this);
    connection->abort();
    connection->deleteLater();
}

void TCompServer::onAcceptError(QAbstractSocket::SocketError)
{
    // Out of descriptors (or another accept failure): Qt stops accepting. Free what strangers
    // hold and accept again shortly, rather than leave the board locked out.
    for (QTcpSocket* connection : waitingConnections())
        closeConnection(connection);
    QTimer::singleShot(AcceptRetryMs, this, [this] {
        if (m_server && m_server->isListening())
            m_server->resumeAccepting();
    });
}

void TCompServer::onClientDisconnected(QTcpSocket* connection)
{
    if (FindSlot(connection) == 0) {
        m_board = nullptr;
        RefreshSlotList();
        reportReadiness();
        emit logLine(QStringLiteral("Disconnet"));
        emit statusText(1, QStringLiteral("Disconnet."));
    }
    connection->deleteLater();
}

void TCompServer::onClientError(QTcpSocket* connection, QAbstractSocket::SocketError error)
{
    // The board closing its end is an ordinary disconnect, reported by onClientDisconnected.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    if (FindSlot(connection) == 0) {
        m_board = nullptr;
        RefreshSlotList();
        reportReadiness();
        emit logLine(QStringLiteral("Error"));
    }
    // A broken connection goes away; its disconnect (if any) no longer concerns the slot.
    connection->abort();
}

void TCompServer::onClientRead(QTcpSocket* connection)
{
    if (connection->bytesAvailable() < 1)
        return;
    const QByteArray bytes = connection->readAll();
    if (FindSlot(connection) == 0) {
        emit received(bytes);
        return;
    }
    // Bytes from a connection that is no longer the board's: close it.
    closeConnection(connection);
}

void TCompServer::stopListening()
{
    if (!m_server)
        return;
    m_server->close();
    // A server that stops listening also drops the connections it accepted.
    for (QTcpSocket* connection : m_server->findChildren<QTcpSocket*>()) {
        connection->disconnect(this);
        connection->abort();
        connection->deleteLater();
    }
}

QString TCompServer::endpointText(const QTcpSocket* connection)
{
    QHostAddress address = connection->peerAddress();
    // A dual-stack server sees IPv4 peers as ::ffff:a.b.c.d; the board's address reads a.b.c.d.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        address = QHostAddress(v4);
    // One arg() call: an IPv6 scope such as "%2" in the address must not be replaced.
    return QStringLiteral("%1:%2").arg(address.toString(), QString::number(connection->peerPort()));
}
