#include "link/tcompsocket.h"

#include "core/boardconfig.h"

#include <QTcpSocket>
#include <QTimer>
#include <chrono>

namespace {

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TCompSocket::TCompSocket(const BoardConfig& config, QObject* parent)
    : BoardLink(parent), m_config(config), m_clock(steadyMilliseconds)
{
}

TCompSocket::~TCompSocket()
{
    // The socket's last events must not reach a half-destroyed link.
    if (m_client)
        m_client->disconnect(this);
}

void TCompSocket::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(steadyMilliseconds);
}

void TCompSocket::StartLink()
{
    if (m_client)
        return;
    m_client = new QTcpSocket(this);
    connect(m_client, &QTcpSocket::stateChanged, this, &TCompSocket::onStateChanged);
    connect(m_client, &QTcpSocket::connected, this, &TCompSocket::onConnected);
    connect(m_client, &QTcpSocket::disconnected, this, &TCompSocket::onDisconnected);
    connect(m_client, &QTcpSocket::errorOccurred, this, &TCompSocket::onErrorOccurred);
    connect(m_client, &QTcpSocket::readyRead, this, &TCompSocket::onReadyRead);

    m_timer = new QTimer(this);
    m_timer->setInterval(TimerIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TCompSocket::timerTick);
    m_timer->start();

    m_lastAttempt.reset();
}

void TCompSocket::timerTick()
{
    if (!m_client || m_client->state() == QAbstractSocket::ConnectedState)
        return;
    if (isConnecting())
        return;
    if (m_lastAttempt && m_clock() - *m_lastAttempt < RetryIntervalMs)
        return;
    Connect(Index, m_config.IP, m_config.Port);
}

void TCompSocket::Connect(int index, const QString& host, int port)
{
    if (!m_client)
        return;
    // One arg() call: a "%1" in the host text (an IPv6 scope) must stay as it is.
    emit statusText(index, QStringLiteral("[전광판] %1:%2").arg(host, QString::number(port)));
    emit logLine(QStringLiteral("[%1]전광판 접속 시도").arg(index + 1));
    m_lastAttempt = m_clock();
    // A socket still closing from the last connection would refuse the new attempt.
    if (m_client->state() != QAbstractSocket::UnconnectedState)
        m_client->abort();
    if (port < 1 || port > 65535 || host.trimmed().isEmpty()) {
        // Nothing to connect to: the attempt fails like a refused one.
        onErrorOccurred(QAbstractSocket::HostNotFoundError);
        return;
    }
    m_client->connectToHost(host.trimmed(), quint16(port));
}

void TCompSocket::Drop()
{
    if (!m_client)
        return;
    const bool wasAttempting = isConnecting();
    m_client->abort(); // emits disconnected() when it was connected
    // The attempt towards the old address ends here, without an event of its own.
    if (wasAttempting)
        m_lastAttempt = m_clock();
}

bool TCompSocket::isConnecting() const
{
    // Looking the name up is part of the attempt: no second attempt meanwhile.
    return m_client && (m_client->state() == QAbstractSocket::HostLookupState ||
                        m_client->state() == QAbstractSocket::ConnectingState);
}

bool TCompSocket::isReady() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

bool TCompSocket::send(const QByteArray& bytes)
{
    if (!isReady())
        return false;
    return m_client->write(bytes) == bytes.size();
}

void TCompSocket::onStateChanged(QAbstractSocket::SocketState state)
{
    reportReadiness();
    if (state == QAbstractSocket::ConnectingState)
        emit statusText(1, QStringLiteral("Connecting..."));
    // The timer only retries a lost connection: while connected it would wake the idle
    // program ten times a second for nothing.
    if (state == QAbstractSocket::ConnectedState)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

void TCompSocket::onConnected()
{
    emit connectionReset();
    emit logLine(QStringLiteral("전광판 접속 성공"));
    emit statusText(1, QStringLiteral("Connect."));
}

void TCompSocket::onDisconnected()
{
    m_lastAttempt = m_clock();
    emit logLine(QStringLiteral("전광판 접속 끊김"));
    emit statusText(1, QStringLiteral("Disconnect."));
}

void TCompSocket::onErrorOccurred(QAbstractSocket::SocketError error)
{
    // The board closing the connection is an ordinary disconnect, reported by
    // onDisconnected().
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    emit logLine(QStringLiteral("전광판 접속 Error"));
    emit statusText(1, QStringLiteral("Error."));
    if (m_client->state() != QAbstractSocket::UnconnectedState)
        m_client->abort();
}

void TCompSocket::onReadyRead()
{
    if (m_client->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray bytes = m_client->readAll();
    if (!bytes.isEmpty())
        emit received(bytes);
}
