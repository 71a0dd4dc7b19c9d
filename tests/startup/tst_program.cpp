#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

// Starts the real program. The dialogs answer themselves (SORVAK_AUTO_ANSWER) and report on
// standard error; the lock lives in a private folder so that a copy the operator runs
// on this machine does not interfere.
class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void secondCopyIsRefusedUntilTheFirstEnds();
    void screenshotQuitsWithoutTheCloseQuestion();
    void signalsEndInOrderWithoutAsking_data();
    void signalsEndInOrderWithoutAsking();

private:
    QProcessEnvironment environment(const QString& home) const;
    QString workspace(const QString& name) const;

    QTemporaryDir m_dir;
    QString m_program;
};

static const QString AlreadyRunning = QStringLiteral("프로그램이 이미 실행중입니다.");

void TestProgram::initTestCase()
{
    m_program = QStringLiteral(SORVAK_BIN_DIR "/sorvak");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("runtime")));
    QFile::setPermissions(m_dir.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TestProgram::workspace(const QString& name) const
{
    // A workspace whose configuration opens no link, so no serial device is touched.
    const QString home = m_dir.filePath(name);
    QDir().mkpath(home + QStringLiteral("/Info"));
    QFile config(home + QStringLiteral("/Info/config.ini"));
    if (config.open(QIODevice::WriteOnly))
        config.write("[SYSTEM]\r\nTxMode=9\r\n");
    return home;
}

QProcessEnvironment TestProgram::environment(const QString& home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORVAK_HOME"), home);
    env.insert(QStringLiteral("SORVAK_AUTO_ANSWER"), QStringLiteral("no"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SORVAK_LOCK_DIR"), m_dir.filePath("runtime"));
    return env;
}

void TestProgram::secondCopyIsRefusedUntilTheFirstEnds()
{
    const QString firstHome = workspace(QStringLiteral("first"));
    QProcess first;
    first.setProcessEnvironment(environment(firstHome));
    first.start(m_program, {});
    QVERIFY(first.waitForStarted());
    // The workspace folders appear once the copy holds the lock and its window was created.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(firstHome + QStringLiteral("/Font")).isDir(), 20000);

    // The refused copy must not touch its workspace: it gets one that does not exist.
    const QString secondHome = m_dir.filePath(QStringLiteral("second"));
    QProcess second;
    second.setProcessEnvironment(environment(secondHome));
    second.start(m_program, {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    QCOMPARE(err.count(QStringLiteral("SORVAK_DIALOG message error: ") + AlreadyRunning), 1);
    QCOMPARE(err.count(QStringLiteral("SORVAK_DIALOG")), 1);
    QVERIFY(!QFileInfo::exists(secondHome));
    QCOMPARE(first.state(), QProcess::Running);

    // A killed copy does not hold the lock any more: the next one starts normally.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    const QString thirdHome = workspace(QStringLiteral("third"));
    QProcess third;
    third.setProcessEnvironment(environment(thirdHome));
    third.start(m_program, {});
    QVERIFY(third.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(thirdHome + QStringLiteral("/Font")).isDir(), 20000);
    QTest::qWait(300);
    QCOMPARE(third.state(), QProcess::Running);
    third.kill();
    third.waitForFinished(10000);
    QVERIFY(!QString::fromUtf8(third.readAllStandardError()).contains(AlreadyRunning));
}

void TestProgram::screenshotQuitsWithoutTheCloseQuestion()
{
    // The documentation's picture: the window, set up, saved, and the program gone at once.
    const QString home = workspace(QStringLiteral("screenshot"));
    const QString file = m_dir.filePath(QStringLiteral("main-window.png"));
    QProcess program;
    program.setProcessEnvironment(environment(home));
    program.start(m_program, {QStringLiteral("--screenshot"), file});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QImage(file).size(), QSize(1274, 742));
    QVERIFY(!program.readAllStandardError().contains("SORVAK_DIALOG"));
}

void TestProgram::signalsEndInOrderWithoutAsking_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("dialogOpen");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGTERM while a message box waits") << SIGTERM << true;
}

void TestProgram::signalsEndInOrderWithoutAsking()
{
    // A shutdown or a script ends the program: nobody answers a question then. Questions are
    // answered No here, which would keep the program running.
    QFETCH(int, signal);
    QFETCH(bool, dialogOpen);
    QTcpServer board;
    QVERIFY(board.listen(QHostAddress::LocalHost));
    const QString home = m_dir.filePath(QStringLiteral("close-%1-%2").arg(signal).arg(dialogOpen));
    QDir().mkpath(home + QStringLiteral("/Info"));
    QProcessEnvironment env = environment(home);
    if (dialogOpen) {
        // A config.ini that cannot be read is said in a real message box at start.
        QDir().mkpath(home + QStringLiteral("/Info/config.ini"));
        env.remove(QStringLiteral("SORVAK_AUTO_ANSWER"));
    } else {
        QFile config(home + QStringLiteral("/Info/config.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[SYSTEM]\r\nTxMode=1\r\nIP=127.0.0.1\r\nPort=" +
                     QByteArray::number(board.serverPort()) + "\r\n");
        config.close();
    }
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(m_program, {});
    QVERIFY(program.waitForStarted());
    std::unique_ptr<QTcpSocket> link;
    if (dialogOpen) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(home + QStringLiteral("/Font")).isDir(), 20000);
        QTest::qWait(1500); // the message box is up
        QCOMPARE(program.state(), QProcess::Running);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(board.hasPendingConnections(), 20000);
        link.reset(board.nextPendingConnection());
        link->setParent(nullptr);
    }

    QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(!err.contains(QStringLiteral("SORVAK_DIALOG question")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("sorvak: signal %1, closing").arg(signal)),
             qPrintable(err));
    if (link)
        QTRY_COMPARE_WITH_TIMEOUT(link->state(), QAbstractSocket::UnconnectedState, 5000);

    // The lock went with it: the next copy starts.
    const QString nextHome = workspace(QStringLiteral("after-%1-%2").arg(signal).arg(dialogOpen));
    QProcess next;
    next.setProcessEnvironment(environment(nextHome));
    next.start(m_program, {});
    QVERIFY(next.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(nextHome + QStringLiteral("/Font")).isDir(), 20000);
    QTest::qWait(300);
    QCOMPARE(next.state(), QProcess::Running);
    next.kill();
    next.waitForFinished(10000);
    QVERIFY(!QString::fromUtf8(next.readAllStandardError()).contains(AlreadyRunning));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
