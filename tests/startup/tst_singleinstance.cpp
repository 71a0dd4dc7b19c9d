#include "app/singleinstance.h"

#include <QTemporaryDir>
#include <QTest>

// Two locks in one process stand for two copies: a flock belongs to the open file, not to the
// process, so the second open of the file conflicts just as another program's would.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("SORVAK_LOCK_DIR", m_runtime.path().toUtf8());
    }
    void secondHolderIsRefusedUntilRelease();
    void unwritableFolderIsNotAnotherCopy();

private:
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
    QVERIFY(second.heldElsewhere());
    QVERIFY(second.error().isEmpty());

    first.release();
    QVERIFY(second.tryLock());
    QVERIFY(!second.heldElsewhere());
    {
        SingleInstanceLock third(QStringLiteral("Sorvak"));
        QVERIFY(!third.tryLock());
    }
    // Another name is another lock.
    SingleInstanceLock other(QStringLiteral("Other"));
    QVERIFY(other.tryLock());
}

void TestSingleInstance::unwritableFolderIsNotAnotherCopy()
{
    qputenv("SORVAK_LOCK_DIR", QByteArray("/nonexistent/runtime"));
    SingleInstanceLock lock(QStringLiteral("Sorvak"));
    QVERIFY(!lock.tryLock());
    QVERIFY(!lock.heldElsewhere());
    QVERIFY(!lock.error().isEmpty());
    qputenv("SORVAK_LOCK_DIR", m_runtime.path().toUtf8());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
