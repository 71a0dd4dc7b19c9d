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
class TCompServer : public BoardLink
{
    Q_OBJECT
public:
    static constexpr int NoSlot = -1;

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

signals:
    void slotListChanged(const QStringList& lines);
    void conWaitRequested();

private:
    void onNewConnection();
    void onClientDisconnected(QTcpSocket* connection);
    void onClientError(QTcpSocket* connection, QAbstractSocket::SocketError error);
    void onClientRead(QTcpSocket* connection);
    void stopListening();
    static QString endpointText(const QTcpSocket* connection);

    const BoardConfig& m_config;
    QTcpServer* m_server = nullptr; // child; created by StartLink
    QPointer<QTcpSocket> m_board;   // the board slot; connections are children of m_server
    QStringList m_slotList;
};
