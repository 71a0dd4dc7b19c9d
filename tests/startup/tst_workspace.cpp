/*
 * Tests how the workspace is laid out and where its home goes. MakeWorkspace must create the Sch,
 * Data, Info, Item and Font folders under a given home and drop a trailing separator. It must
 * leave existing files alone on a second run and carry on past a folder it cannot make.
 * ChooseWorkspaceHome must prefer an override path, then the executable's folder if it is
 * writable, then the fallback.
 */
#include "app/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void createsTheFiveFolders();
    void trailingSeparator();
    void folderThatCannotBeMadeIsSkipped();
    void chooseHome_data();
    void chooseHome();
};

void TestWorkspace::createsTheFiveFolders()
{
    QTemporaryDir dir;
    // A non-Latin name with a space checks that such paths pass through unchanged.
    const QString home = dir.filePath(QStringLiteral("운영 프로그램")); // not created by us
    QVERIFY(QDir().mkpath(home));
    const WorkspacePaths paths = MakeWorkspace(home);
    QCOMPARE(paths.home, home);
    const QStringList expected{home + "/Sch", home + "/Data", home + "/Info", home + "/Item",
                               home + "/Font"};
    QCOMPARE(QStringList({paths.Sch, paths.Data, paths.Info, paths.Item, paths.Font}), expected);
    for (const QString& folder : expected)
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    // Exactly five entries: nothing else is created at the top level of home.
    QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5);

    // A second start finds everything in place and changes nothing.
    QFile keep(paths.Info + "/config.ini");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("[SYSTEM]\r\n");
    keep.close();
    MakeWorkspace(home);
    // Ten bytes are the eight characters plus CR LF; any rewrite or truncation by the second call
    // would change the size.
    QCOMPARE(QFileInfo(keep).size(), qint64(10));
}

void TestWorkspace::trailingSeparator()
{
    QTemporaryDir dir;
    // The home comes back without the trailing slash, so the folder paths carry no double
    // separator.
    const WorkspacePaths paths = MakeWorkspace(dir.path() + "/");
    QCOMPARE(paths.home, dir.path());
    QCOMPARE(paths.Sch, dir.path() + "/Sch");
}

void TestWorkspace::folderThatCannotBeMadeIsSkipped()
{
    QTemporaryDir dir;
    // A file where the Data folder belongs: that folder fails, the others are still made.
    QFile blocker(dir.filePath("Data"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const WorkspacePaths paths = MakeWorkspace(dir.path());
    QVERIFY(!QFileInfo(paths.Data).isDir());
    // The folders on either side of Data are still created.
    for (const QString& folder : {paths.Sch, paths.Info, paths.Item, paths.Font})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
}

void TestWorkspace::chooseHome_data()
{
    QTest::addColumn<QString>("override");
    QTest::addColumn<bool>("exeWritable");
    QTest::addColumn<QString>("expected"); // "exe", "fallback" or "override"

    // Rows combine an optional override with an executable folder that is writable or not.
    QTest::newRow("beside the executable") << QString() << true << "exe";
    QTest::newRow("read-only install") << QString() << false << "fallback";
    QTest::newRow("SORVAK_HOME wins") << QStringLiteral("override") << true << "override";
    QTest::newRow("SORVAK_HOME over read-only")
        << QStringLiteral("override") << false << "override";
}

void TestWorkspace::chooseHome()
{
    QFETCH(QString, override);
    QFETCH(bool, exeWritable);
    QFETCH(QString, expected);
    // Permission bits do not stop root, so the read-only rows would find the executable folder
    // writable.
    if (!exeWritable && ::geteuid() == 0)
        QSKIP("root may write into any folder");
    QTemporaryDir dir;
    const QString exe = dir.filePath("bin");
    const QString fallback = dir.filePath("share/Sorvak");
    // An empty override means none; the override folder is never created, yet it is still expected
    // to be chosen.
    const QString over = override.isEmpty() ? QString() : dir.filePath(override);
    QVERIFY(QDir().mkpath(exe));
    if (!exeWritable)
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner));
    const QString home = ChooseWorkspaceHome(over, exe, fallback);
    // Write permission comes back before the comparison, so QTemporaryDir can remove the folder
    // even if the check fails.
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString want = expected == "exe" ? exe : expected == "fallback" ? fallback : over;
    QCOMPARE(home, want);
}

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
