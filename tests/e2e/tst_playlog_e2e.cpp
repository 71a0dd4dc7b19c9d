// The play log and the board clock check against the virtual board over TCP: a schedule of
// three items is sent and played, and the log holds the transmission and what the board
// showed for as long as it showed it; a board whose clock has drifted is set right.
#include "app/appcore.h"
#include "app/boardrecords.h"
#include "boardshow.h"
#include "boardtcplistener.h"
#include "core/inifile.h"
#include "link/tcompsocket.h"
#include "playlog/playlogdatabase.h"
#include "virtualboard.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writePicture(const QString& path, QRgb color)
{
    QImage image(256, 48, QImage::Format_RGB888);
    image.fill(color);
    if (!image.save(path, "BMP"))
        qWarning("cannot write %s", qPrintable(path));
}

ScheduleLine imageLine(const QString& file, int delay)
{
    ScheduleLine l;
    l.Gubun = 1;
    l.File = file;
    l.Func = 0; // 정지
    l.Speed = 1;
    l.Delay = delay;
    return l;
}

void connectTo(AppCore& core, const BoardTcpListener& listener)
{
    core.config().TxMode = 1;
    core.config().IP = QStringLiteral("127.0.0.1");
    core.config().Port = listener.port();
    core.OpenLink();
    core.StartTick();
}

// The board's hour and minute as the program reads them (cells 35, 36).
int boardMinuteOfDay(const VirtualBoard& board)
{
    const QList<float> cells = board.memory().read(35, 2, board.boardTime());
    return int(cells.value(0)) * 60 + int(cells.value(1));
}

QString text(const QList<int>& items)
{
    QStringList parts;
    for (int item : items)
        parts.append(QString::number(item));
    return parts.join(QLatin1Char(' '));
}

int minuteOfDay(const QDateTime& t)
{
    return t.time().hour() * 60 + t.time().minute();
}

} // namespace

class TestPlayLogEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void threeItemsAreRecordedWithTheirTimeOnShow();
    void driftedBoardClockIsCorrected();
    void clockCheckOffSendsNothing();
};

void TestPlayLogEndToEnd::threeItemsAreRecordedWithTheirTimeOnShow()
{
    QTemporaryDir home;
    AppCore core(home.path());
    core.FormCreate();
    // Clock check off: this test is about the schedule alone.
    core.records().clockCheck().setEnabled(false);
    const auto& paths = core.paths();
    const QList<std::pair<QString, int>> items{
        {"red.bmp", 10}, {"green.bmp", 15}, {"yellow.bmp", 20}};
    const QList<QRgb> colors{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)};
    for (int i = 0; i < 3; ++i) {
        writePicture(paths.Data + "/" + items[i].first, colors[i]);
        core.schedules().WorkingSchedule().at(i + 1) = imageLine(items[i].first, items[i].second);
    }
    QVERIFY(core.schedules().SaveSchedule(false));

    VirtualBoard board;
    BoardTcpListener listener(&board, 0, QHostAddress::LocalHost);
    QVERIFY(listener.start());
    BoardShow show(&board);
    // What the board played: each change of item with the wall-clock time.
    QList<std::pair<qint64, int>> played;
    connect(&show, &BoardShow::itemShown, this, [&played](int item) {
        played.append({QDateTime::currentMSecsSinceEpoch(), item});
    });
    show.start(20);
    connectTo(core, listener);
    QTRY_VERIFY_WITH_TIMEOUT(core.compSocket().isReady(), 5000);
    QElapsedTimer clock;
    clock.start();
    for (const char* entry :
         {"L,3,초기화", "A,1,red.bmp", "A,2,green.bmp", "A,3,yellow.bmp", "S,3,저장"})
        core.comm().EnqueueCommand(QString::fromUtf8(entry));
    QTRY_VERIFY_WITH_TIMEOUT(board.storedSchedule() == (QList<int>{1, 2, 3}), 20000);
    QTest::qWait(int(std::max<qint64>(0, 20000 - clock.elapsed())));

    const QDateTime now = QDateTime::currentDateTime();
    core.records().playLog().flush();
    QString error;
    const PlayLogDay day = core.records().playLog().day(now.date(), now, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The transmission, all three items confirmed.
    QList<PlayLogDay::Transfer> schedules;
    for (const auto& t : day.transfers)
        if (t.what == QStringLiteral("스케줄 전송"))
            schedules.append(t);
    QCOMPARE(schedules.size(), 1);
    QCOMPARE(schedules[0].verdict, QStringLiteral("3/3 확인"));
    QCOMPARE(schedules[0].items, QStringLiteral("1 확인 · 2 확인 · 3 확인"));

    // Every change the board made is recorded, in order.
    QList<int> recorded;
    for (const PlayLogEvent& e : day.events)
        if (e.kind == PlayLogEvent::Kind::Show)
            recorded.append(e.item);
    QList<int> changes;
    for (const auto& p : played)
        changes.append(p.second);
    QVERIFY2(played.size() >= 6, "the board played less than two rounds");
    // The last change may still be on its way when the test looks.
    QVERIFY2(
        recorded == changes || recorded == changes.mid(0, changes.size() - 1),
        qPrintable(QStringLiteral("recorded %1, played %2").arg(text(recorded), text(changes))));

    // Time on show per item, as the day view adds it up, within 10 % of what the board played.
    const qint64 endMs = now.toMSecsSinceEpoch();
    QMap<int, qint64> truth;
    for (int i = 0; i < played.size(); ++i) {
        const qint64 to = i + 1 < played.size() ? played[i + 1].first : endMs;
        truth[played[i].second] += std::min(to, endMs) - played[i].first;
    }
    QCOMPARE(day.items.size(), 3);
    for (const PlayLogDay::ItemTotal& total : day.items) {
        QCOMPARE(total.file, items[total.item - 1].first);
        const double expected = double(truth.value(total.item));
        QVERIFY2(std::abs(double(total.totalMs) - expected) <= 0.1 * expected,
                 qPrintable(QStringLiteral("item %1: %2 ms recorded, %3 ms played")
                                .arg(total.item)
                                .arg(total.totalMs)
                                .arg(expected)));
    }
    core.FormDestroy();
}

void TestPlayLogEndToEnd::driftedBoardClockIsCorrected()
{
    QTemporaryDir home;
    AppCore core(home.path());
    core.FormCreate();
    VirtualBoard board;
    board.setClockOffsetMs(300 * 1000);
    BoardTcpListener listener(&board, 0, QHostAddress::LocalHost);
    QVERIFY(listener.start());
    QList<char> letters;
    connect(&board, &VirtualBoard::frameReceived, this,
            [&letters](const BoardFrameRecord& frame) { letters.append(frame.letter); });
    QVERIFY(boardMinuteOfDay(board) != minuteOfDay(QDateTime::currentDateTime()));
    QElapsedTimer connected;
    connectTo(core, listener);
    QTRY_VERIFY_WITH_TIMEOUT(core.compSocket().isReady(), 5000);
    connected.start();
    QTRY_VERIFY_WITH_TIMEOUT(board.clockSet(), 60000);
    QVERIFY(connected.elapsed() < 60000);
    QCOMPARE(letters.mid(0, 2), (QList<char>{'r', 'T'}));
    const int pc = minuteOfDay(QDateTime::currentDateTime());
    QVERIFY(std::abs(BoardClockCheck::minutesApart(boardMinuteOfDay(board), pc)) == 0);

    core.records().playLog().flush();
    PlayLogDatabase db;
    QString error;
    QVERIFY(db.open(core.records().playLog().path(), &error));
    QStringList notes;
    for (const PlayLogEvent& e : db.all(&error))
        if (e.kind == PlayLogEvent::Kind::Clock)
            notes.append(e.note);
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].contains(QStringLiteral("(+5분)")) ||
                 notes[0].contains(QStringLiteral("(+4분)")) ||
                 notes[0].contains(QStringLiteral("(+6분)")),
             qPrintable(notes[0]));
    core.FormDestroy();
}

void TestPlayLogEndToEnd::clockCheckOffSendsNothing()
{
    QTemporaryDir home;
    QDir(home.path()).mkpath("Info");
    IniFile ini;
    ini.writeInteger(u"Sorvak", u"ClockCheck", 0);
    QString error;
    QVERIFY(ini.save(home.filePath("Info/config.ini"), &error));
    AppCore core(home.path());
    core.FormCreate();
    QVERIFY(!core.records().clockCheck().isEnabled());
    VirtualBoard board;
    board.setClockOffsetMs(300 * 1000);
    BoardTcpListener listener(&board, 0, QHostAddress::LocalHost);
    QVERIFY(listener.start());
    connectTo(core, listener);
    QTRY_VERIFY_WITH_TIMEOUT(core.compSocket().isReady(), 5000);
    // The first entry would go after five seconds of waiting; a brightness entry shows that
    // the queue moves, and nothing else goes with it.
    core.comm().EnqueueCommand(QStringLiteral("B,0,Bright"));
    QTRY_VERIFY_WITH_TIMEOUT(!board.frames().isEmpty(), 10000);
    QTest::qWait(3000);
    QCOMPARE(board.frames().size(), 1);
    QCOMPARE(board.frames().first().letter, 'B');
    QVERIFY(!board.clockSet());
    core.FormDestroy();
}

QTEST_MAIN(TestPlayLogEndToEnd)
#include "tst_playlog_e2e.moc"
