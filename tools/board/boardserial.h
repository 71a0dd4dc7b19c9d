#pragma once

#include "boardtransport.h"

#include <QSerialPort>
#include <QTimer>

// The board on a serial line, 8 data bits, no parity, one stop bit. A device that cannot be
// opened is tried again every second; a drop closes the port and opens it again a second later.
class BoardSerial : public BoardTransport
{
    Q_OBJECT
public:
    static constexpr int RetryMs = 1000;

    BoardSerial(VirtualBoard* board, const QString& device, qint32 baud, QObject* parent = nullptr);
    ~BoardSerial() override;

    bool start() override;
    void stop() override;
    bool isConnected() const override { return m_port.isOpen(); }

protected:
    void write(const QByteArray& bytes) override;
    void drop() override;

private:
    void open();
    void close();

    QSerialPort m_port;
    QTimer m_retry;
    QString m_device;
    bool m_running = false;
};
