// A program killed (kill -9) while the board reports leaves a play log that opens and holds
// every record but possibly the last one handed over.
#include "playlog/playlogdatabase.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestPlayLogCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedWriterLosesAtMostTheLastRecord();
};

void TestPlayLogCrash::killedWriterLosesAtMostTheLastRecord()
{
    QTemporaryDir dir;
    int expectedTotal = 0;
    // Killed three times into the same file: each run adds to what the last one left.
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(QStringLiteral(SORVAK_BIN_DIR "/playlogchild"), {dir.path()});
        QVERIFY(child.waitForStarted());
        const int target = 20 + int(QRandomGenerator::global()->bounded(200));
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += child.readAllStandardOutput()).count('\n') >= target,
                                 20000);
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());
        out += child.readAllStandardOutput();
        const QList<QByteArray> lines = out.trimmed().split('\n');
        const int handedOver = lines.last().toInt();
        QVERIFY(handedOver >= target);

        PlayLogDatabase db;
        QString error;
        QVERIFY2(db.open(dir.filePath("playlog.sqlite"), &error), qPrintable(error));
        const QList<PlayLogEvent> events = db.all(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // This run's records: 1, 2, … without a gap, and at most the last one missing.
        const QList<PlayLogEvent> runEvents = events.mid(expectedTotal);
        for (int i = 0; i < runEvents.size(); ++i)
            QCOMPARE(runEvents[i].note.toInt(), i + 1);
        QVERIFY2(runEvents.size() >= handedOver - 1,
                 qPrintable(QStringLiteral("%1 of %2 kept").arg(runEvents.size()).arg(handedOver)));
        expectedTotal = int(events.size());
    }
    // The file itself is sound.
    const QString name = QStringLiteral("check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath("playlog.sqlite"));
        QVERIFY(db.open());
        QSqlQuery check(db);
        QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    }
    QSqlDatabase::removeDatabase(name);
}

QTEST_GUILESS_MAIN(TestPlayLogCrash)
#include "tst_playlogcrash.moc"
