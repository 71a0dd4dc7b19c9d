/*
 * Checks the memory viewer window, built over an AppCore whose home is a temporary folder holding
 * only a minimal config file. It first checks the window's title, its named edits and button, and
 * the grid with its two column headers. Then it checks that a click on the read button queues one
 * request made from the two edit texts. It also checks that no further read can be sent while that
 * request is pending.
 */
#include "app/appcore.h"
#include "protocol/memoryviewer.h"
#include "ui/tfrmmem.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The memory viewer window: its controls, the request it queues, the grid it shows.
class TestTfrmMem : public QObject
{
    Q_OBJECT
private slots:
    void readQueuesTheTypedRequest();
};

void TestTfrmMem::readQueuesTheTypedRequest()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("Info"));
    QFile config(home.filePath("Info/config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[SYSTEM]\r\nTxMode=7\r\n"); // no link
    config.close();
    // FormCreate runs before the window is built, so the window works over a core that has already
    // read the config.
    AppCore core(home.path());
    core.FormCreate();
    TfrmMem window(core);

    QCOMPARE(window.windowTitle(), QStringLiteral("메모리 읽기"));
    QCOMPARE(window.findChild<QLineEdit*>("edtStartAddr"), window.edtStartAddr());
    QCOMPARE(window.findChild<QLineEdit*>("edtReadCnt"), window.edtReadCnt());
    QCOMPARE(window.btnRead()->text(), QStringLiteral("읽기"));
    QTableView* grid = window.findChild<QTableView*>("grdMemList");
    QVERIFY(grid);
    QVERIFY(!grid->accessibleName().isEmpty());
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("주소"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("값"));

    window.edtStartAddr()->setText(QStringLiteral("41"));
    // The count is given with a leading blank and a trailing letter, to show that the texts reach
    // the request exactly as typed.
    window.edtReadCnt()->setText(QStringLiteral(" 2x"));
    QTest::mouseClick(window.btnRead(), Qt::LeftButton);
    QCOMPARE(core.comm().txEntries(), QStringList{"r,41, 2x"});
    QVERIFY(core.memoryViewer().readPending());
    // While it waits, a second request cannot be made.
    QVERIFY(!window.btnRead()->isEnabled());
    // The button is disabled, so this click sends nothing and the queue still holds only the first
    // entry.
    QTest::mouseClick(window.btnRead(), Qt::LeftButton);
    QCOMPARE(core.comm().txEntries(), QStringList{"r,41, 2x"});
}

QTEST_MAIN(TestTfrmMem)
#include "tst_tfrmmem.moc"
