/*
 * Checks the single-instance lock. With SORVAK_LOCK_DIR pointing at a temporary folder, a second
 * SingleInstanceLock of the same name is refused until the first releases. A missing folder is
 * reported through error() instead of as another copy. A lock path that is a link, a folder or a
 * FIFO is refused without blocking and without touching anything behind the link. Tests that point
 * the variable elsewhere set it back to the shared folder at their end, because later tests look
 * there.
 */
#include "../fifoguard.h"
#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Two locks in one process stand for two copies: a flock belongs to the open file, not to the
// process, so the second open of the file conflicts just as another program's would.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Every lock in these tests looks in this folder; the first test expects a lock path to be
        // this folder plus "/<name>.lock".
        qputenv("SORVAK_LOCK_DIR", m_runtime.path().toUtf8());
    }
    void secondHolderIsRefusedUntilRelease();
    void unwritableFolderIsNotAnotherCopy();
    void lockPathThatIsNotARegularFileIsRefused_data();
    void lockPathThatIsNotARegularFileIsRefused();

private:
    // One lock folder for the whole run, removed with the test object.
    QTemporaryDir m_runtime;
};

void TestSingleInstance::secondHolderIsRefusedUntilRelease()
{
    SingleInstanceLock first(QStringLiteral("Sorvak"));
    QCOMPARE(first.path(), m_runtime.path() + QStringLiteral("/Sorvak.lock"));
    QVERIFY(first.tryLock());
    QVERIFY(!first.heldElsewhere());

    SingleInstanceLock second(QStringLiteral("Sorvak"));
    QVERIFY(!second.tryLock());
    // Refusal because another holder has the file is kept apart from failure: heldElsewhere is set
    // and error stays empty, unlike the missing-folder case below.
    QVERIFY(second.heldElsewhere());
    QVERIFY(second.error().isEmpty());

    // Release frees the file, so the second object's next tryLock succeeds.
    first.release();
    QVERIFY(second.tryLock());
    QVERIFY(!second.heldElsewhere());
    {
        SingleInstanceLock third(QStringLiteral("Sorvak"));
        // While second holds the lock, a third object of the same name is refused; the block ends
        // its lifetime before the next check.
        QVERIFY(!third.tryLock());
    }
    // Another name is another lock.
    SingleInstanceLock other(QStringLiteral("Other"));
    QVERIFY(other.tryLock());
}

void TestSingleInstance::unwritableFolderIsNotAnotherCopy()
{
    // A folder that does not exist: tryLock fails, yet heldElsewhere stays false and error()
    // carries a message.
    qputenv("SORVAK_LOCK_DIR", QByteArray("/nonexistent/runtime"));
    SingleInstanceLock lock(QStringLiteral("Sorvak"));
    QVERIFY(!lock.tryLock());
    QVERIFY(!lock.heldElsewhere());
    QVERIFY(!lock.error().isEmpty());
    // Restore the shared folder for the tests that follow.
    qputenv("SORVAK_LOCK_DIR", m_runtime.path().toUtf8());
}

void TestSingleInstance::lockPathThatIsNotARegularFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("dangling link") << QStringLiteral("dangling link");
    QTest::newRow("link to a file") << QStringLiteral("link to a file");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("fifo") << QStringLiteral("fifo");
}

void TestSingleInstance::lockPathThatIsNotARegularFileIsRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // A fresh folder per row, so the special entry never clashes with the shared lock file.
    qputenv("SORVAK_LOCK_DIR", dir.path().toUtf8());
    const QString lockPath = dir.filePath(QStringLiteral("Sorvak.lock"));
    const QString victim = dir.filePath(QStringLiteral("victim"));
    if (kind == u"dangling link") {
        // The link's target does not exist, so following it would create the victim file.
        QVERIFY(QFile::link(victim, lockPath));
    } else if (kind == u"link to a file") {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Mode 0600 on the victim, so any permission change made through the link shows in the
        // comparison below.
        QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(victim, lockPath));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(lockPath));
    } else {
        // makeFifo and returnsWithoutBlocking come from the shared fifoguard header.
        QVERIFY(makeFifo(lockPath));
    }

    SingleInstanceLock lock(QStringLiteral("Sorvak"));
    // Starts true, so the check below proves that tryLock ran and returned false.
    bool locked = true;
    // A FIFO must not hold up the start (opened for reading, it waits for a writer).
    QVERIFY(returnsWithoutBlocking(lockPath, [&] { locked = lock.tryLock(); }));
    QVERIFY(!locked);
    QVERIFY(!lock.heldElsewhere());
    QVERIFY(!lock.error().isEmpty());
    // Nothing was created or changed through the link.
    if (kind == u"dangling link")
        QVERIFY(!QFileInfo::exists(victim));
    // When the test owns the file, Qt reports the User flags alongside the Owner ones, so this set
    // is the unchanged 0600 mode.
    if (kind == u"link to a file")
        QCOMPARE(QFile::permissions(victim),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Restore the shared folder for the tests that follow.
    qputenv("SORVAK_LOCK_DIR", m_runtime.path().toUtf8());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
