/*
 * Tests the atomic file writers: writeFileAtomically for one file, copyFileAtomically for a copy,
 * and writeFilesAtomically for a group of files. A successful replace keeps the file's permission
 * bits, writes through a symbolic link and leaves no temporary file in the folder. Every failure
 * returns false with an error that names the path or cause. After a failure the old file keeps its
 * bytes and the folder lists the same entries as before. Setup and checks use QFile directly, so
 * only the call under test goes through the code under test.
 */
#include "core/atomicwrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Returns the marker "<unreadable>" rather than empty bytes, so a file that vanished can never
// equal expected contents, not even empty ones.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE return only from this helper, so the calling test carries on after a failed
// setup and then fails on its own checks.
void writePlain(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden entries are listed too, sorted by name, so a temporary left behind under any name changes
// the list the tests compare.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

class TestAtomicWrite : public QObject
{
    Q_OBJECT

private slots:
    void replacesAndKeepsPermissions();
    void writesThroughSymlink();
    void refusedPaths_data();
    void refusedPaths();
    void failedWriteLeavesOldFile();
    void readOnlyFolder();
    void copies();
    void groupIsWrittenWholeOrNotAtAll();
};

// The old text is longer than the new one, so a write that overwrote in place without truncating
// would leave a tail behind "new".
void TestAtomicWrite::replacesAndKeepsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    writePlain(path, "old contents that are longer than the new ones");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    QString error;
    QVERIFY2(writeFileAtomically(path, "new", &error), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("new"));
    // Owner, group and other bits; the "user" bits depend on who runs the test.
    QCOMPARE(QFile::permissions(path) & QFileDevice::Permissions::fromInt(0x7077),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(entries(dir.path()), QStringList(QStringLiteral("config.ini"))); // no temp left
}

void TestAtomicWrite::writesThroughSymlink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    writePlain(target, "old");
    QVERIFY(QFile::link(target, link));
    QString error;
    QVERIFY2(writeFileAtomically(link, "new", &error), qPrintable(error));
    // If the link itself were replaced by a regular file, isSymLink would fail even though reading
    // through the link would still show "new".
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(target), QByteArray("new"));
}

void TestAtomicWrite::refusedPaths_data()
{
    QTest::addColumn<QString>("relativePath");
    // A missing parent folder, a parent that is a regular file, and a target that is itself a
    // folder.
    QTest::newRow("folder missing") << QStringLiteral("Info/config.ini");
    QTest::newRow("path under a file") << QStringLiteral("plain/config.ini");
    QTest::newRow("path is a folder") << QStringLiteral("folder");
}

// These refusals hold for root too, unlike file permissions.
void TestAtomicWrite::refusedPaths()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    writePlain(dir.filePath(QStringLiteral("plain")), "untouched");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QStringList before = entries(dir.path());

    QString error;
    const QString path = dir.filePath(relativePath);
    // In each case the call must fail, name the full path, create nothing in the folder and leave
    // the plain file alone.
    QVERIFY(!writeFileAtomically(path, "bytes", &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("plain"))), QByteArray("untouched"));
}

// A disk that fills up half-way: the file size limit makes write() fail like a full disk does,
// and it stops root as well.
void TestAtomicWrite::failedWriteLeavesOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    writePlain(path, "old");

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, which ends the process by default. With it
    // ignored, write() fails with EFBIG instead, whose text is "File too large". The 4096 bytes
    // exceed the 1024-byte limit.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool written = writeFileAtomically(path, QByteArray(4096, 'x'), &error);
    // The limit and handler are restored before any check, because a failing QVERIFY returns at
    // once and would leave them in force for the later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY2(error.contains(QStringLiteral("File too large")), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList(QStringLiteral("config.ini")));
}

void TestAtomicWrite::readOnlyFolder()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Info"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Info")));
    const QString path = folder + QStringLiteral("/config.ini");
    writePlain(path, "old");
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    const bool written = writeFileAtomically(path, "new", &error);
    // Write access comes back before the checks so QTemporaryDir can still remove the folder when
    // a check fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QVERIFY2(error.contains(QStringLiteral("Permission denied")), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("old"));
}

void TestAtomicWrite::copies()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("edit.sch"));
    const QString to = dir.filePath(QStringLiteral("tx.sch"));
    // The explicit length of 17 keeps the bytes after the embedded NUL, which checks that the copy
    // is byte-exact.
    writePlain(from, QByteArray("schedule\0with nul", 17));
    writePlain(to, "previous");
    QString error;
    QVERIFY2(copyFileAtomically(from, to, &error), qPrintable(error));
    QCOMPARE(readAll(to), readAll(from));

    // A failed copy names the missing source, and the target still holds the earlier copy.
    QVERIFY(!copyFileAtomically(dir.filePath(QStringLiteral("missing.sch")), to, &error));
    QVERIFY2(error.contains(QStringLiteral("missing.sch")), qPrintable(error));
    QCOMPARE(readAll(to), readAll(from));
}

void TestAtomicWrite::groupIsWrittenWholeOrNotAtAll()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("데이타_1.ini"));
    const QString bmp = dir.filePath(QStringLiteral("데이타_1.bmp"));
    const auto content = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    QString error;
    QVERIFY(writeFilesAtomically({{ini, "old ini"}, {bmp, "old bmp"}}, &error));
    QVERIFY(writeFilesAtomically({{ini, "new ini"}, {bmp, "new bmp"}}, &error));
    QCOMPARE(content(ini), QByteArray("new ini"));
    QCOMPARE(content(bmp), QByteArray("new bmp"));

    // The second cannot be written: the first keeps its old bytes, nothing is left behind.
    const QString blocked = dir.filePath(QStringLiteral("blocked.bmp"));
    // A folder named blocked.bmp means the second member cannot be replaced, so the whole group
    // must fail.
    QVERIFY(QDir().mkpath(blocked));
    QVERIFY(!writeFilesAtomically({{ini, "newer ini"}, {blocked, "x"}}, &error));
    QVERIFY(error.contains(QStringLiteral("blocked.bmp")));
    QCOMPARE(content(ini), QByteArray("new ini"));
    const QStringList left =
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // QDir::Files leaves out the blocked.bmp folder, so only the two data files may remain, with
    // no temporaries beside them.
    QCOMPARE(left, (QStringList{QStringLiteral("데이타_1.bmp"), QStringLiteral("데이타_1.ini")}));
}

QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
