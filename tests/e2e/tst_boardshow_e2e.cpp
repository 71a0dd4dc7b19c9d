// The program sends a schedule of two images and a data screen to the virtual board over TCP;
// the board plays it in its window (offscreen), and the monitor messages it sends make the
// program's board monitor show the same item, picture and effect.
#include "app/appcore.h"
#include "app/boardmonitor.h"
#include "boardshow.h"
#include "boardtcplistener.h"
#include "boardwindow.h"
#include "link/tcompsocket.h"
#include "virtualboard.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A 256 × 48 picture: colour over the columns from x0 on, saved as a 24-bit BMP.
QImage writePicture(const QString& path, QRgb color, int x0)
{
    QImage image(256, 48, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 4; y < 44; ++y)
        for (int x = x0; x < 256; ++x)
            image.setPixel(x, y, color);
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP"))
        qWarning("cannot write %s", qPrintable(path));
    return image;
}

ScheduleLine line(int gubun, int item, const QString& file, int func, int speed, int delay)
{
    ScheduleLine l;
    l.Gubun = gubun;
    l.Item = item;
    l.File = file;
    l.Func = func;
    l.Speed = speed;
    l.Delay = delay;
    return l;
}

} // namespace

class TestBoardShowEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void boardPlaysWhatTheProgramSentAndTheMonitorFollows();
};

void TestBoardShowEndToEnd::boardPlaysWhatTheProgramSentAndTheMonitorFollows()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    AppCore core(home.path());
    core.FormCreate();
    const auto& paths = core.paths();
    const QString screenFile = QStringLiteral("데이타_1.bmp");
    const QList<QImage> pictures = {
        writePicture(paths.Data + "/red.bmp", qRgb(255, 0, 0), 0),
        writePicture(paths.Item + "/" + screenFile, qRgb(255, 255, 0), 128),
        writePicture(paths.Data + "/green.bmp", qRgb(0, 255, 0), 200)};
    Schedule& schedule = core.schedules().WorkingSchedule();
    schedule.at(1) = line(1, 0, "red.bmp", 1, 1, 10);    // 왼쪽흐름 0.25 s, held 1.0 s
    schedule.at(2) = line(2, 1, screenFile, 0, 5, 10);   // 정지, held 1.0 s
    schedule.at(3) = line(1, 0, "green.bmp", 15, 1, 12); // 오른쪽으로표출 0.25 s, held 1.2 s
    QVERIFY(core.schedules().SaveSchedule(false));

    VirtualBoard board;
    BoardTcpListener listener(&board, 0, QHostAddress::LocalHost);
    QVERIFY(listener.start());
    BoardShow show(&board);
    qint64 ms = 0;
    show.setClock([&ms] { return ms; });
    // Like the board, it repeats its monitor message now and then besides each change.
    show.setMonitorRepeatMs(500);
    BoardWindow window(&show, 2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    core.config().TxMode = 1;
    core.config().IP = QStringLiteral("127.0.0.1");
    core.config().Port = listener.port();
    core.OpenLink();
    QTRY_VERIFY_WITH_TIMEOUT(core.compSocket().isReady(), 5000);
    core.StartTick();
    // The entries the schedule transmission queues.
    for (const char* entry :
         {"L,3,초기화", "A,1,red.bmp", "A,2,데이타_1.bmp", "A,3,green.bmp", "S,3,저장"})
        core.comm().EnqueueCommand(QString::fromUtf8(entry));
    QTRY_VERIFY_WITH_TIMEOUT(core.comm().txEntries().isEmpty() && board.stores().contains(3),
                             20000);
    QCOMPARE(board.storedSchedule(), (QList<int>{1, 2, 3}));
    // The program takes the schedule as sent once the board confirmed it.
    QTRY_COMPARE(core.schedules().SentSchedule().at(3).File, QStringLiteral("green.bmp"));
    QCOMPARE(show.playback().cycleMs(), 250 + 1000 + 1000 + 250 + 1200);

    struct Expect
    {
        qint64 ms;
        int item;
        QString func;
    };
    const QList<Expect> expected = {
        {800, 1, QStringLiteral("표출 기능 : 왼쪽흐름(1.0초)")},
        {1800, 2, QStringLiteral("표출 기능 : 정지(1.0초)")},
        {3000, 3, QStringLiteral("표출 기능 : 오른쪽으로표출(1.2초)")},
        {3700 + 800, 1, QStringLiteral("표출 기능 : 왼쪽흐름(1.0초)")}, // round again
    };
    QSignalSpy shown(&core.monitor(), &BoardMonitor::changed);
    for (const auto& step : expected) {
        shown.clear();
        ms = step.ms;
        show.tick();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 5000);
        QCOMPARE(window.shownFrame(), pictures.at(step.item - 1));
        QVERIFY2(window.statusText().contains(QStringLiteral("item: %1 ").arg(step.item)),
                 qPrintable(window.statusText()));
        QCOMPARE(core.monitor().schNoText(), QStringLiteral("표출 번호 : %1").arg(step.item));
        QCOMPARE(core.monitor().funcText(), step.func);
        QCOMPARE(core.monitor().picture().convertToFormat(QImage::Format_RGB32),
                 window.shownFrame());
    }
    // The window draws the board it shows.
    QCOMPARE(window.grabView().size(), window.size());
    core.FormDestroy();
}

QTEST_MAIN(TestBoardShowEndToEnd)
#include "tst_boardshow_e2e.moc"
