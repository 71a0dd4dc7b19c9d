// A schedule sent from the schedule tab to the virtual board over TCP, with the program's own
// tick thread: what the board holds afterwards, the sent schedule file, and the rows' states.
#include "app/appcore.h"
#include "boardtcplistener.h"
#include "protocol/picturefile.h"
#include "schedule/scheduleeditor.h"
#include "schedule/schedulefile.h"
#include "schedule/scheduletablemodel.h"
#include "scripteddialogs.h"
#include "ui/scheduletab.h"
#include "ui/tfrmmain.h"
#include "virtualboard.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A board picture in the four colours the board lights, different for each seed.
QImage boardImage(int seed)
{
    // Index (x / (seed + 1) + y * seed) % 4 picks the colour; for seed 1 at x 3, y 2 that is (1 +
    // 2) % 4 = 3, yellow, and for seed 2 at the same pixel (1 + 4) % 4 = 1, red.
    static const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0),
                                   qRgb(255, 255, 0)};
    // Format_RGB32 matches what the board's stored pictures are compared in, so a read-back image
    // compares equal with QImage's == without conversion.
    QImage image(256, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, colours[(x / (seed + 1) + y * seed) % 4]);
    return image;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so comparing a missing tx.sch gives a
    // plain mismatch rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One board on a loopback listener, a workspace in a temporary directory, and the main window over
// a core built from that directory; start() must run before tab() or rowState() are used.
struct Site
{
    QTemporaryDir dir;
    VirtualBoard board;
    // Declared after board so it is built after, and destroyed before, the board it points to;
    // window follows core for the same reason.
    BoardTcpListener listener{&board, 0, QHostAddress::LocalHost};
    ScriptedDialogs dialogs;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TfrmMain> window;

    // Faults go to the board before the listener starts, so the board misbehaves from its very
    // first frame.
    bool start(const BoardFaults& faults = {})
    {
        board.setFaults(faults);
        if (!listener.start())
            return false;
        QDir(dir.path()).mkpath(QStringLiteral("Info"));
        QFile config(dir.filePath(QStringLiteral("Info/config.ini")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // TxMode 1 with IP and Port is the TCP client link, the same three settings the play-log
        // test sets by hand; the port is the one the listener got from port 0.
        config.write(QStringLiteral("[SYSTEM]\r\nTxMode=1\r\nIP=127.0.0.1\r\nPort=%1\r\n")
                         .arg(listener.port())
                         .toLatin1());
        config.close();
        // The config file is complete before the core is built from the directory.
        core = std::make_unique<AppCore>(dir.path());
        window = std::make_unique<TfrmMain>(*core, dialogs);
        QString error;
        // Items 1 to 3 get seeds 1 to 3 and the data screen seed 4, so each item number equals its
        // seed and the board's picture n can be checked against boardImage(n).
        for (int i = 1; i <= 3; ++i)
            if (!PictureFile::save(boardImage(i),
                                   dir.filePath(QStringLiteral("Data/p%1.bmp").arg(i)), 24, &error))
                return false;
        if (!PictureFile::save(boardImage(4), dir.filePath(QStringLiteral("Item/데이타_1.bmp")), 24,
                               &error))
            return false;
        window->show(); // first activation: the link and the tick thread
        ScheduleEditor& editor = core->scheduleEditor();
        for (int i = 1; i <= 3; ++i)
            editor.InsertLineFromList(i, ScheduleEditor::ListKind::Images,
                                      QStringLiteral("p%1.bmp").arg(i));
        editor.InsertLineFromList(4, ScheduleEditor::ListKind::DataScreens,
                                  QStringLiteral("데이타_1.bmp"));
        return true;
    }
    ScheduleTab* tab() const { return window->scheduleTab(); }
    // Rows are 1-based here; the state is the tooltip of column 0 and is empty for a row with no
    // state from a send.
    QString rowState(int row) const
    {
        return tab()->grdSch()->model()->index(row - 1, 0).data(Qt::ToolTipRole).toString();
    }
};

} // namespace

class TstScheduleEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void boardHoldsExactlyTheSentSchedule();
    void silentBoardCancelsEveryRow();
    void editsDuringASendKeepBoardAndSentFileInStep_data();
    void editsDuringASendKeepBoardAndSentFileInStep();
};

void TstScheduleEndToEnd::boardHoldsExactlyTheSentSchedule()
{
    Site site;
    QVERIFY(site.start());
    // Clicking the real button runs the whole send path of the tab, not just the editor.
    site.tab()->findChild<QPushButton*>(QStringLiteral("btnTxSch"))->click();
    QVERIFY(site.dialogs.calls.isEmpty()); // every picture is fine: no question
    // The first row shows its waiting state at once, before any answer from the board.
    QCOMPARE(site.rowState(1), QStringLiteral("대기"));

    const QString sent = site.dir.filePath(QStringLiteral("Info/tx.sch"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sent), 30000);
    // The tx.sch file appears before the queue has emptied, so both are waited for separately.
    QTRY_COMPARE(site.core->comm().txEntries(), QStringList());
    QCOMPARE(site.board.pictureItems(), (QList<int>{1, 2, 3, 4}));
    for (int item = 1; item <= 4; ++item)
        QCOMPARE(site.board.picture(item)->image, boardImage(item));
    QCOMPARE(site.board.picture(4)->header.at(9), char(0x80)); // a data screen item
    QCOMPARE(site.board.storedSchedule(), (QList<int>{1, 2, 3, 4}));
    // The sent file is byte for byte the working file on disk.
    QCOMPARE(contents(sent), contents(site.core->schedules().workingPath()));
    QCOMPARE(site.core->schedules().SentSchedule(), site.core->schedules().WorkingSchedule());

    // Row 4's confirmation can lag the others, so it alone is waited for before all rows are
    // checked.
    QTRY_COMPARE(site.rowState(4), QStringLiteral("확인"));
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(site.rowState(row), QStringLiteral("확인"));
    // Row 5 holds no line, so it shows no state.
    QCOMPARE(site.rowState(5), QString());
    QCOMPARE(site.tab()->transferProgress()->text(), QStringLiteral("4 / 4"));
}

void TstScheduleEndToEnd::silentBoardCancelsEveryRow()
{
    Site site;
    BoardFaults faults;
    // The board receives frames but never answers.
    faults.noAnswer = true;
    QVERIFY(site.start(faults));
    site.tab()->findChild<QPushButton*>(QStringLiteral("btnTxSch"))->click();
    // The connect wait, then five seconds without an answer to the clear entry.
    QTRY_VERIFY_WITH_TIMEOUT(site.core->comm().txEntries().isEmpty(), 30000);
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(site.rowState(row), QStringLiteral("취소"));
    // No row was confirmed, and the progress bar says so.
    QCOMPARE(site.core->scheduleTransfer().confirmed(), 0);
    QCOMPARE(site.tab()->transferProgress()->text(), QStringLiteral("0 / 4"));
    // With no confirmed send, no sent-schedule file is written.
    QVERIFY(!QFile::exists(site.dir.filePath(QStringLiteral("Info/tx.sch"))));
    QVERIFY(site.board.pictureItems().isEmpty());
}

// The test definitions below still belong to the class declared above, so placing them after the
// main macro and the moc include changes nothing.
QTEST_MAIN(TstScheduleEndToEnd)
#include "tst_schedule_e2e.moc"

void TstScheduleEndToEnd::editsDuringASendKeepBoardAndSentFileInStep_data()
{
    QTest::addColumn<QString>("edit");
    // Two ways the working schedule changes while a send is in flight: a row deleted in the grid,
    // or another file opened.
    QTest::newRow("line 1 deleted") << "delete";
    QTest::newRow("another schedule opened") << "open";
}

void TstScheduleEndToEnd::editsDuringASendKeepBoardAndSentFileInStep()
{
    // A board that answers late keeps item 2 in flight long enough for the operator to change
    // the schedule under it. Afterwards every item the board holds is the picture and effect of
    // the same line of tx.sch, and the grid shows the working file.
    QFETCH(QString, edit);
    Site site;
    BoardFaults faults;
    faults.lateMs = 700;
    QVERIFY(site.start(faults));
    ScheduleEditor& editor = site.core->scheduleEditor();
    for (int i = 4; i <= 5; ++i) {
        QString error;
        QVERIFY(PictureFile::save(
            boardImage(i), site.dir.filePath(QStringLiteral("Data/p%1.bmp").arg(i)), 24, &error));
    }
    editor.DeleteLine(4); // the data screen line of start()
    for (int i = 4; i <= 5; ++i)
        editor.InsertLineFromList(i, ScheduleEditor::ListKind::Images,
                                  QStringLiteral("p%1.bmp").arg(i));
    // Line p gets effect p, so an item whose picture and effect come from different lines shows up
    // in the check of each board item below.
    for (int p = 1; p <= 5; ++p)
        editor.setChoice(p, ScheduleEditor::EffectColumn, p); // a different effect each
    // A copy taken before the send; the edits later change the working schedule, not this
    // snapshot.
    const Schedule queued = site.core->schedules().WorkingSchedule();
    QCOMPARE(queued.usedCount(), 5);
    if (edit == "open") {
        QDir(site.dir.path()).mkpath(QStringLiteral("usb"));
        const QString other = site.dir.filePath(QStringLiteral("usb/other.sch"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // other.sch lists p5 then p4 with effects 9 and 8, none equal to the queued lines' effects
        // at those positions.
        file.write("[Sch_1]\r\nGubun=1\r\nFile=p5.bmp\r\nFunc=9\r\n"
                   "[Sch_2]\r\nGubun=1\r\nFile=p4.bmp\r\nFunc=8\r\n");
        file.close();
        site.dialogs.fileNames = {other};
    }

    site.tab()->findChild<QPushButton*>(QStringLiteral("btnTxSch"))->click();
    const ChannelState& channel = site.core->comm().channel();
    // Waits until item 2's picture frame is sent and awaiting its answer, which the 700 ms delay
    // holds open for the edit.
    QTRY_VERIFY_WITH_TIMEOUT(channel.cmdLetter == 'A' && channel.cmdNumber == 2 &&
                                 channel.txState == TxState::Waiting,
                             30000);
    if (edit == "delete") {
        site.tab()->setCurrentRow(1);
        site.tab()->findChild<QPushButton*>(QStringLiteral("btnSchDelete"))->click();
    } else {
        site.tab()->findChild<QPushButton*>(QStringLiteral("btnOpenSch"))->click();
    }
    // Confirms the edit happened while item 2 was still unanswered.
    QVERIFY(channel.cmdNumber == 2 && channel.txState == TxState::Waiting); // still in flight

    QTRY_VERIFY_WITH_TIMEOUT(site.core->comm().txEntries().isEmpty(), 30000);
    const Schedule sent = ScheduleFile::read(site.dir.filePath(QStringLiteral("Info/tx.sch")));
    // Both the file and the in-memory sent schedule hold the snapshot, not the edited schedule.
    QCOMPARE(sent, queued);
    QCOMPARE(site.core->schedules().SentSchedule(), queued);
    QCOMPARE(site.board.storedSchedule(), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(site.board.pictureItems(), (QList<int>{1, 2, 3, 4, 5}));
    for (int item = 1; item <= 5; ++item) {
        const PictureFile::Loaded picture =
            PictureFile::load(site.dir.filePath(QStringLiteral("Data/") + sent.at(item).File));
        QVERIFY(picture.ok());
        // PictureFile::load may give another format, so it is converted to RGB32 before comparing.
        QCOMPARE(site.board.picture(item)->image,
                 picture.image.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(site.board.picture(item)->effect(), sent.at(item).Func);
    }
    // The next start opens the schedule sent, and it exists.
    QCOMPARE(site.core->config().SchFile, QStringLiteral("noname.sch"));

    // The grid shows the working schedule, and rows that no longer hold what was sent there
    // show no state of that send.
    const Schedule& working = site.core->schedules().WorkingSchedule();
    const QString first = edit == "delete" ? QStringLiteral("p2.bmp") : QStringLiteral("p5.bmp");
    QCOMPARE(working.at(1).File, first);
    QCOMPARE(site.tab()->grdSch()->model()->index(0, 2).data().toString(), first);
    QCOMPARE(site.rowState(1), QString());
    QCOMPARE(site.tab()->grpSch()->title(), edit == "delete"
                                                ? QStringLiteral("스케줄 [ noname.sch ]")
                                                : QStringLiteral("스케줄 [ other.sch ]"));
    // After the delete the working file on disk matches the grid; after the open it is expected
    // not to.
    QCOMPARE(ScheduleFile::read(site.core->schedules().workingPath()) == working, edit == "delete");
}
