#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/types.h>

// Saves of config.ini and of a schedule file, killed at random moments: the file is always
// the old or the new one, whole. The saves run in a helper process through the program's own
// savers, so that SIGKILL cuts them anywhere.
namespace {

const QString Writer = QStringLiteral(SORVAK_BIN_DIR "/savewriter");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool runOnce(const QString& kind, const QString& path, const char* state)
{
    return QProcess::execute(Writer,
                             {QStringLiteral("once"), kind, path, QString::fromLatin1(state)}) == 0;
}

} // namespace

class TstCrashSafeSave : public QObject
{
    Q_OBJECT
private slots:
    void killedDuringSave_data();
    void killedDuringSave();
    void fullFileSystem_data();
    void fullFileSystem();
};

void TstCrashSafeSave::killedDuringSave_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("config.ini") << "config"
                                << "config.ini";
    QTest::newRow("schedule") << "schedule"
                              << "현장.sch";
}

void TstCrashSafeSave::killedDuringSave()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // The two complete files a save can leave: A over B and B over A.
    QVERIFY(runOnce(kind, path, "B"));
    QVERIFY(runOnce(kind, path, "A"));
    const QByteArray stateA = readAll(path);
    QVERIFY(runOnce(kind, path, "B"));
    const QByteArray stateB = readAll(path);
    QVERIFY(stateA != stateB);

    constexpr int Kills = 150;
    int cutMidSave = 0; // kills that left a temporary file: the save was cut inside
    QRandomGenerator random(20261212);
    for (int i = 0; i < Kills; ++i) {
        QProcess writer;
        writer.start(Writer, {QStringLiteral("loop"), kind, path});
        QVERIFY(writer.waitForStarted());
        QVERIFY2(writer.waitForReadyRead(30'000), qPrintable(writer.readAllStandardError()));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
        // Anywhere in the next few saves.
        QThread::usleep(random.bounded(4000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());

        const QByteArray now = readAll(path);
        QVERIFY2(now == stateA || now == stateB, qPrintable(QStringLiteral("kill %1").arg(i)));
        // At most the one temporary file of the save that was cut; the next save removes it.
        const QStringList left = entries(dir.path());
        QVERIFY2(left.size() <= 2, qPrintable(left.join(QLatin1Char(' '))));
        cutMidSave += left.size() - 1;
    }
    QVERIFY(runOnce(kind, path, "A"));
    QCOMPARE(readAll(path), stateA);
    QCOMPARE(entries(dir.path()), QStringList(file));
    qInfo("%d kills, %d inside a save's write", Kills, cutMidSave);
}

void TstCrashSafeSave::fullFileSystem_data()
{
    killedDuringSave_data();
}

void TstCrashSafeSave::fullFileSystem()
{
    QFETCH(QString, kind);
    QProcess writer;
    writer.start(Writer, {QStringLiteral("fullfs"), kind});
    QVERIFY(writer.waitForFinished(60'000));
    const QString output = QString::fromLocal8Bit(writer.readAllStandardOutput()).trimmed();
    if (writer.exitCode() == 77)
        QSKIP(qPrintable(output));
    QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
             qPrintable(output + QString::fromLocal8Bit(writer.readAllStandardError())));
    qInfo("%s", qPrintable(output));
}

QTEST_GUILESS_MAIN(TstCrashSafeSave)
#include "tst_crashsafesave.moc"
