#pragma once

#include "link/boardlink.h"

#include <QAbstractSocket>
#include <functional>
#include <optional>

class QTcpSocket;
class QTimer;
struct BoardConfig;

// The TCP client link (TxMode 1): the program connects to the board at BoardConfig.IP and
// BoardConfig.Port and keeps the connection up by itself. A 100 ms timer looks at the
// connection and, when it is down and no attempt is under way, starts a new attempt at most
// every three seconds, reading the address anew each time. QTcpSocket connects in the
// background, so an attempt that never resolves blocks nothing; it only holds back the next.
class TCompSocket : public BoardLink
{
    Q_OBJECT
public:
    // Milliseconds on a clock that never jumps back (the wall clock may be set back while an
    // attempt waits, which would hold back reconnects for as long).
    using Clock = std::function<qint64()>;

    static constexpr int TimerIntervalMs = 100;
    static constexpr qint64 RetryIntervalMs = 3000;
    static constexpr int Index = 0; // the one board

    explicit TCompSocket(const BoardConfig& config, QObject* parent = nullptr);
    ~TCompSocket() override;

    void setClock(Clock clock);

    // Creates the connection and starts the reconnect timer. No attempt is made here; the
    // first timer event, about 100 ms later, makes the first one.
    void StartLink();
    // One connection attempt: statusText(0, "[전광판] %s:%i"), log "[%i]전광판 접속 시도" with
    // index + 1, lastAttempt := now, connect in the background.
    void Connect(int index, const QString& host, int port);
    // Disconnects (after a change of IP or Port, and at the end). The timer connects again
    // three seconds later, to the address then configured.
    void Drop();
    // The timer handler (public so tests can drive it with their clock).
    void timerTick();

    // An attempt is under way: the name is being looked up or the connection is being made.
    bool isConnecting() const;

    bool isReady() const override;
    bool send(const QByteArray& bytes) override;

private:
    void onStateChanged(QAbstractSocket::SocketState state);
    void onConnected();
    void onDisconnected();
    void onErrorOccurred(QAbstractSocket::SocketError error);
    void onReadyRead();

    const BoardConfig& m_config;
    Clock m_clock;
    QTcpSocket* m_client = nullptr;      // child; created by StartLink
    QTimer* m_timer = nullptr;           // child; created by StartLink
    std::optional<qint64> m_lastAttempt; // none: long ago
};
