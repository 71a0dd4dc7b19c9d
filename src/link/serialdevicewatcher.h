#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Reports serial ports that disappear from the system, whichever port the program uses. It
// listens to the kernel's own device notices (uevents, netlink group 1), so it works without a
// udev daemon. When the notice socket cannot be opened (a restricted container), it stays
// silent: the open port's own failure (TCompComm::portLost, passed to noteLost) then leads to
// the same report.
class SerialDeviceWatcher : public QObject
{
    Q_OBJECT
public:
    // A port lost by both routes within this time is reported once (ms).
    static constexpr qint64 DuplicateWindowMs = 3000;

    explicit SerialDeviceWatcher(QObject* parent = nullptr);
    ~SerialDeviceWatcher() override;

    // Is the kernel's notice socket open?
    bool isActive() const { return m_socket >= 0; }

    // The kernel name ("ttyUSB0") of the serial port that one uevent datagram removes, or an
    // empty text for every other notice (additions, other subsystems, virtual terminals and
    // pseudo-terminals, malformed datagrams).
    static QString removedPortOf(const QByteArray& datagram);
    // "[COM33 (ttyUSB0)] Port가 연결 해제 되었습니다.\nPort를 점검하신 후, 프로그램을 다시
    // 실행하세요." for "ttyUSB0": the message the main window shows before it closes.
    static QString removalMessage(const QString& name);

    // Takes one datagram from the kernel (public for tests; the socket notifier calls it).
    void handleDatagram(const QByteArray& datagram);

public slots:
    // The open port failed as if removed (TCompComm::portLost).
    void noteLost(const QString& name);

signals:
    // A serial port was removed; name is the kernel name. Emitted once per removal.
    void removed(const QString& name);

private:
    void readSocket();
    void report(const QString& name);

    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_lastName;
    QElapsedTimer m_lastReport;
};
