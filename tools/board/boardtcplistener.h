#pragma once

#include "boardtransport.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The board waits on a TCP port and the program connects to it. A newer connection replaces
// the older one, which is closed: the board serves one program.
class BoardTcpListener : public BoardTransport
{
    Q_OBJECT
public:
    // Port 0 picks a free port; port() tells which after start().
    BoardTcpListener(VirtualBoard* board, quint16 port,
                     const QHostAddress& address = QHostAddress::Any, QObject* parent = nullptr);

    bool start() override;
    void stop() override;
    bool isConnected() const override;
    quint16 port() const { return m_server.serverPort(); }

protected:
    void write(const QByteArray& bytes) override;
    void drop() override;

private:
    void accept();
    void closeConnection();

    QTcpServer m_server;
    quint16 m_port;
    QHostAddress m_address;
    QPointer<QTcpSocket> m_socket;
};
