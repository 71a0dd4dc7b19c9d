#pragma once

#include "link/boardlink.h"

#include <QSerialPort>
#include <QStringList>

class QTimer;

struct BoardConfig;

// The serial link (TxMode 0) on QSerialPort. Bytes that arrive wait in the port's buffer until
// the tick's serial poll takes them (takeReceived); writes are handed to the port's
// asynchronous write and drained by the event loop, so the main thread never waits for a slow
// or stalled line.
//
// COM numbers and Linux devices. The configuration stores a Windows-style port number
// (ComPort); it names a device by this rule:
//   COM1  - COM32  ->  /dev/ttyS0   - /dev/ttyS31    (on-board UARTs)
//   COM33 - COM64  ->  /dev/ttyUSB0 - /dev/ttyUSB31  (USB serial adapters)
//   COM65 - COM96  ->  /dev/ttyACM0 - /dev/ttyACM31  (USB modem-class devices)
// Any other number names no device, so opening it fails ("Open Error."). A device path in
// ComDevice (SYSTEM/ComDevice in config.ini, e.g. /dev/pts/3 or /dev/ttyXRUSB0) overrides the
// rule whatever ComPort says; ComPort is still stored and still shown in "COM%i, %i Open OK.".
class TCompComm : public BoardLink
{
    Q_OBJECT
public:
    // The line settings that OpenPort asks for after mapping the Windows-style arguments.
    struct LineSettings
    {
        qint32 baudRate = 9600;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    };

    static constexpr int PortsPerRange = 32;

    explicit TCompComm(const BoardConfig& config, QObject* parent = nullptr);
    ~TCompComm() override;

    // speed 9600/19200/38400/57600/115200 kept, else 9600; data bits 6/7/8 kept, else 8; parity
    // "E" even, "O" odd, "M" mark, "S" space (any case), else none; stop code 1 one, 2 two,
    // 15 one and a half, else one. (One and a half stop bits do not exist on Linux: opening
    // with code 15 fails.)
    static LineSettings lineSettings(int speed, int stopBitsCode, int dataBits, char parityLetter);
    // "/dev/ttyUSB0" for 33; empty for a number outside the rule.
    static QString deviceForPort(int comPort);
    // 33 for "ttyUSB0" or "/dev/ttyUSB0"; 0 for a device outside the rule.
    static int portForDevice(const QString& device);
    // "COM33 (ttyUSB0)" for a mapped kernel name, the name itself otherwise.
    static QString displayName(const QString& device);
    // The port list of the settings page: "COM%i (%s)" for every serial port the system has
    // that the rule can name, by number, plus the configured ComDevice under ComPort. Every
    // text starts with "COM" and the number.
    static QStringList availablePorts(const BoardConfig& config);

    // Opens the device of port (or ComDevice when set) with the mapped line settings. Returns
    // false when the device is missing, busy or refuses a setting; the port is then closed.
    // Flow control and the handshake lines stay as the system has them.
    bool OpenPort(int port, int speed, int stopBitsCode, int dataBits, char parityLetter);
    // Discards what the port holds in its input buffer and unsent output, and closes it.
    void ClosePort();

    // Opening the serial link: OpenPort(ComPort, ComSpeed, 1, 8, 'n'), statusText(0, "COM%i,
    // %i Open OK." / "... Open Error.") with the configured numbers, then opened(ok). The
    // caller resets the ChannelState on opened(), whatever the result.
    bool OpenLink();
    // After a change of ComPort or ComSpeed: close, then open again.
    bool ReopenLink();

    // The device path in use or last tried (for messages and tests).
    QString devicePath() const { return m_device; }
    // Bytes handed to send() that the device has not taken yet.
    qint64 pendingBytes() const;
    // Received bytes waiting for the tick's poll.
    qint64 bytesWaiting() const;

    bool isReady() const override;
    bool send(const QByteArray& bytes) override;
    bool isPolled() const override { return true; }
    QByteArray takeReceived() override;

signals:
    void opened(bool ok);
    // The open port failed for good (the device went away). The port is already closed; name
    // is the kernel name of the device behind the configured path ("ttyUSB0", "pts/3"). The main
    // window shows the removal message (SerialDeviceWatcher::removalMessage) once;
    // SerialDeviceWatcher::noteLost joins this report with the system's own removal notice.
    void portLost(const QString& name);

private:
    // How often an open port is looked at for a hang-up (ms); see checkHangUp().
    static constexpr int HangUpCheckMs = 500;

    void onErrorOccurred(QSerialPort::SerialPortError error);
    // Newer Qt versions (6.8) no longer report a device that hung up under an open port until
    // something is written to it, and keep waking up for it meanwhile; the device's own poll
    // state (hang-up, error) shows the loss on every version.
    void checkHangUp();
    // Closes the port and reports the loss, once.
    void loseDevice();

    const BoardConfig& m_config;
    QSerialPort* m_port = nullptr;   // child; open while the link is up
    QTimer* m_hangUpCheck = nullptr; // child; runs while the port is open
    QString m_device;
    QString m_kernelName; // "ttyUSB0", "pts/3": what portLost() reports
};
