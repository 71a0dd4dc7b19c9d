#pragma once

// Real endpoints for the link tests: a free loopback port and a pseudo-terminal pair made by
// socat (two linked ptys; what one end writes, the other reads).

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// What a link's readyChanged() said, in order.
inline QList<bool> readinessSaid(const QList<QList<QVariant>>& spy)
{
    QList<bool> said;
    for (const QList<QVariant>& arguments : spy)
        said.append(arguments.at(0).toBool());
    return said;
}

inline int freeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

class PtyPair
{
public:
    enum StartMode
    {
        Start,
        DoNotStart
    };

    // Starts socat; ok() tells whether both ends came up.
    explicit PtyPair(StartMode start = Start)
    {
        if (start == DoNotStart)
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            return;
        m_near = m_dir.filePath(QStringLiteral("near"));
        m_far = m_dir.filePath(QStringLiteral("far"));
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,rawer,link=%1").arg(m_near),
                                                QStringLiteral("pty,rawer,link=%1").arg(m_far)});
        if (!m_socat.waitForStarted(5000))
            return;
        for (int i = 0; i < 100 && !(QFileInfo::exists(m_near) && QFileInfo::exists(m_far)); ++i)
            QTest::qWait(50);
    }
    ~PtyPair()
    {
        closeFar();
        stop();
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    static bool socatInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
    }
    bool ok() const { return QFileInfo::exists(m_near) && QFileInfo::exists(m_far); }
    // The end the link opens.
    QString nearPath() const { return m_near; }
    // The other end, for a peer that opens it itself (the virtual board).
    QString farPath() const { return m_far; }

    // The other end, opened raw and non-blocking by the test itself.
    bool openFar()
    {
        m_farFd = ::open(QFile::encodeName(m_far).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_farFd < 0)
            return false;
        termios tio{};
        ::tcgetattr(m_farFd, &tio);
        ::cfmakeraw(&tio);
        return ::tcsetattr(m_farFd, TCSANOW, &tio) == 0;
    }
    void closeFar()
    {
        if (m_farFd >= 0)
            ::close(m_farFd);
        m_farFd = -1;
    }
    bool writeFar(const QByteArray& bytes)
    {
        return ::write(m_farFd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Whatever waits at the far end now.
    QByteArray readFar()
    {
        QByteArray all;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_farFd, buffer, sizeof buffer);
            if (n <= 0)
                return all;
            all.append(buffer, n);
        }
    }
    // Ends socat: both pseudo-terminals go away.
    void stop()
    {
        if (m_socat.state() == QProcess::NotRunning)
            return;
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000)) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_near;
    QString m_far;
    int m_farFd = -1;
};

#define SKIP_WITHOUT_SOCAT(pair)                                                                   \
    do {                                                                                           \
        if (!PtyPair::socatInstalled())                                                            \
            QSKIP("socat is not installed: no pseudo-terminal pair for the serial link");          \
        if (!(pair).ok())                                                                          \
            QSKIP("socat did not create the pseudo-terminal pair");                                \
    } while (false)
