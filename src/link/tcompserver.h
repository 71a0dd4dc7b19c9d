#pragma once

#include "link/boardlink.h"

#include <QAbstractSocket>
#include <QPointer>
#include <QStringList>

class QTcpServer;
class QTcpSocket;
struct BoardConfig;

// The TCP server link (TxMode 2): the program listens on BoardConfig.Port and the board
// connects to it. One board slot holds the connection that frames go out on and whose bytes
// are answers. A newer connection takes the slot; the older one stays open until it sends
// something, and is closed then.
//
// What a stranger can hold is bounded: a connection that has lost the slot is closed after
// WaitingGraceMs, at most MaxWaiting of them stay open (the oldest goes first), and when the
// process runs out of descriptors the waiting ones are dropped and accepting starts again a
// moment later, so the board can always come back.
class TCompServer : public BoardLink
{
    Q_OBJECT
public:
    static constexpr int NoSlot = -1;
    static constexpr int WaitingGraceMs = 5000;
    static constexpr int MaxWaiting = 4;
    static constexpr int AcceptRetryMs = 200;

    explicit TCompServer(const BoardConfig& config, QObject* parent = nullptr);
    ~TCompServer() override;

    // Creates the server socket (not listening yet) and the slot list.
    void StartLink();
    // Listens on every address at port; log "Listen" once listening, then
    // statusText(0, "Port:%i") and an empty panel 1 whether listening worked or not. A port
    // that is taken (or outside 1..65535) leaves the server not listening, without a message.
    bool StartListening(int port);
    bool isListening() const;

    // 0 when connection is the one bound to the board slot, otherwise NoSlot. The connection
    // itself is compared, not its address text: a disconnected socket has lost its address,
    // and a board reconnecting from the same address and port must not be taken for the old
    // connection.
    int FindSlot(const QTcpSocket* connection) const;
    // Rebuilds the slot list: "%s:%i" from the board's remote address and port, or
    // "연결 정보 없음".
    void RefreshSlotList();
    QStringList slotList() const { return m_slotList; }

    // After a change of Port: close the board's connection, stop listening, listen on port,
    // then conWaitRequested() (lblConWait shows again until the board answers).
    bool Relisten(int port);
    // At the end: close the board's connection and every other one, stop listening.
    void Close();

    bool isReady() const override;
    bool send(const QByteArray& bytes) override;

    // Open connections accepted here, the board's included (for tests and diagnostics).
    int connectionCount() const;

signals:
    void slotListChanged(const QStringList& lines);
    void conWaitRequested();

private:
    void onNewConnection();
    void onClientDisconnected(QTcpSocket* connection);
    void onClientError(QTcpSocket* connection, QAbstractSocket::SocketError error);
    void onClientRead(QTcpSocket* connection);
    void stopListening();
    // Connections accepted here that do not hold the slot, oldest first.
    QList<QTcpSocket*> waitingConnections() const;
    void closeConnection(QTcpSocket* connection);
    void onAcceptError(QAbstractSocket::SocketError error);
    static QString endpointText(const QTcpSocket* connection);

    const BoardConfig& m_config;
    QTcpServer* m_server = nullptr; // child; created by StartLink
    QPointer<QTcpSocket> m_board;   // the board slot; connections are children of m_server
    QStringList m_slotList;
};
