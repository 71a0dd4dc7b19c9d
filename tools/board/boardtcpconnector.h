#pragma once

#include "boardtransport.h"

#include <QTcpSocket>
#include <QTimer>

// The board connects to the program, which listens; while not connected it tries again every
// second, also after the program closed the link or the board dropped it.
class BoardTcpConnector : public BoardTransport
{
    Q_OBJECT
public:
    static constexpr int RetryMs = 1000;

    BoardTcpConnector(VirtualBoard* board, const QString& host, quint16 port,
                      QObject* parent = nullptr);
    ~BoardTcpConnector() override;

    bool start() override;
    void stop() override;
    bool isConnected() const override;

protected:
    void write(const QByteArray& bytes) override;
    void drop() override;

private:
    void attempt();
    void lost();

    QTcpSocket m_socket;
    QTimer m_retry;
    QString m_host;
    quint16 m_port;
    bool m_running = false;
};
