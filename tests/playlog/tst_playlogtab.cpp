// The fifth tab, "표출 기록": the timeline picture of a fixed day against its golden picture,
// the item and transmission tables, the CSV export, and the tab's place in the main window.
#include "app/appcore.h"
#include "app/boardrecords.h"
#include "playlog/playlogtimeline.h"
#include "playlogfixture.h"
#include "scripteddialogs.h"
#include "ui/imageview.h"
#include "ui/playlogtab.h"
#include "ui/tfrmmain.h"

#include <QFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

class TestPlayLogTab : public QObject
{
    Q_OBJECT
private slots:
    void timelineOfAFixedDayMatchesGolden();
    void tabShowsTheDayAndExportsIt();
    void tabIsFifthAndBuiltWhenFirstShown();
};

void TestPlayLogTab::timelineOfAFixedDayMatchesGolden()
{
    const QList<PlayLogEvent> events = fixedDay();
    const QDateTime midnight(QDate(2026, 3, 2), QTime(0, 0), QTimeZone(9 * 3600));
    const PlayLogDay day = PlayLogDay::build(midnight.date(), events, midnight.toMSecsSinceEpoch(),
                                             midnight.addDays(1).toMSecsSinceEpoch(),
                                             midnight.addDays(2).toMSecsSinceEpoch());
    const QImage picture = PlayLogTimeline::draw(day);
    const QString golden = QStringLiteral(SORVAK_TEST_DATA "/timeline-day.png");
    if (qEnvironmentVariableIsSet("SORVAK_UPDATE_GOLDEN"))
        QVERIFY(picture.save(golden));
    QCOMPARE(picture, QImage(golden).convertToFormat(QImage::Format_RGB32));
}

void TestPlayLogTab::tabShowsTheDayAndExportsIt()
{
    QTemporaryDir home;
    AppCore core(home.path());
    // The tab's "now" and the records share one time zone: the machine's.
    const QDateTime now(QDate(2026, 3, 2), QTime(21, 0));
    core.comm().setClock([now] { return now; });
    core.FormCreate();
    PlayLog& log = core.records().playLog();
    for (PlayLogEvent e : fixedDay()) {
        // The fixture's clock times, in this machine's zone.
        const QDateTime t = e.time();
        e = [&] {
            PlayLogEvent local = e;
            const QDateTime here(t.date(), t.time());
            local.atMs = here.toMSecsSinceEpoch();
            local.utcOffset = here.offsetFromUtc();
            return local;
        }();
        log.record(e);
    }
    log.flush();

    ScriptedDialogs dialogs;
    PlayLogTab tab(core, dialogs);
    tab.setDay(now.date());
    const PlayLogDay& day = tab.shownDay();
    QCOMPARE(tab.timeline()->image(), PlayLogTimeline::draw(day));

    // One row per item: 1, 2 and 3 of the schedule and the unknown 7.
    QTableWidget* items = tab.itemsTable();
    QCOMPARE(items->rowCount(), 4);
    QStringList rows;
    qint64 sum = 0;
    for (int row = 0; row < items->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < items->columnCount(); ++column)
            cells << items->item(row, column)->text();
        rows << cells.join(QLatin1Char('|'));
        sum += day.items[row].totalMs;
    }
    QCOMPARE(rows[3], QStringLiteral("7|(스케줄에 없음)||1|0:20:00.0"));
    QVERIFY2(rows[0].startsWith(QStringLiteral("1|item1.bmp|정지|")), qPrintable(rows[0]));
    // 06:02 to 20:00 less 62 minutes dark (12:00 to 13:02), 30 offline and 12 with nothing
    // reported after the link came back (15:30 to 15:42).
    QCOMPARE(sum, qint64((13 * 60 + 58 - 62 - 30 - 12) * 60000));

    QTableWidget* transfers = tab.transfersTable();
    QCOMPARE(transfers->rowCount(), 2);
    QCOMPARE(transfers->item(0, 1)->text(), QStringLiteral("스케줄 전송"));
    QCOMPARE(transfers->item(0, 2)->text(), QStringLiteral("3/3 확인"));
    QCOMPARE(transfers->item(0, 3)->text(), QStringLiteral("1 확인 · 2 확인 · 3 확인"));
    QCOMPARE(transfers->item(1, 1)->text(), QStringLiteral("시계 보정"));
    // The README's picture of the tab: SORVAK_PLAYLOG_SCREENSHOT=docs/playlog-tab.png.
    if (const QString shot = qEnvironmentVariable("SORVAK_PLAYLOG_SCREENSHOT"); !shot.isEmpty()) {
        tab.resize(1260, 600);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY(tab.grab().save(shot));
        tab.hide();
    }

    // CSV of the day: a header and one row per record of the day.
    const QString csv = home.filePath("day.csv");
    dialogs.fileNames << csv;
    tab.btnPlayLogCsvClick();
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The header, the fixture's records and the program's own start.
    QCOMPARE(bytes.count("\r\n"), qsizetype(fixedDay().size() + 2));
    // A day without records shows empty tables.
    tab.setDay(now.date().addDays(-1));
    QCOMPARE(tab.itemsTable()->rowCount(), 0);
    core.FormDestroy();
}

void TestPlayLogTab::tabIsFifthAndBuiltWhenFirstShown()
{
    QTemporaryDir home;
    QDir(home.path()).mkpath("Info");
    QFile config(home.filePath("Info/config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[SYSTEM]\r\nTxMode=7\r\n");
    config.close();
    AppCore core(home.path());
    ScriptedDialogs dialogs;
    TfrmMain window(core, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTabWidget* pages = window.pgMain();
    QCOMPARE(pages->tabText(4), QStringLiteral("표출 기록"));
    QVERIFY(!window.findChild<PlayLogTab*>());
    pages->setCurrentIndex(4);
    QTRY_VERIFY(window.findChild<PlayLogTab*>());
    auto* tab = window.findChild<PlayLogTab*>();
    QVERIFY(tab->isVisible());

    // Today on show follows new records; hidden, it catches up when shown again.
    PlayLog& log = core.records().playLog();
    QVERIFY(log.isOpen());
    const qsizetype before = tab->shownDay().events.size();
    log.record(PlayLogEvent::at(core.comm().now(), PlayLogEvent::Kind::Start));
    QTRY_COMPARE(tab->shownDay().events.size(), before + 1);
    pages->setCurrentIndex(0);
    log.record(PlayLogEvent::at(core.comm().now(), PlayLogEvent::Kind::Start));
    log.flush();
    pages->setCurrentIndex(4);
    QTRY_COMPARE(tab->shownDay().events.size(), before + 2);
}

QTEST_MAIN(TestPlayLogTab)
#include "tst_playlogtab.moc"
