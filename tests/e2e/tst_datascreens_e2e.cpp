// A data screen from the program's files to the board's lights, over TCP on loopback: the
// application core sends the fonts, the background, the display coordinates and the memory
// writes to the virtual board; the board's own picture of the screen must equal the program's
// preview pixel for pixel. Then the memory viewer and the monitor, against the same board.
#include "app/appcore.h"
#include "app/boardmonitor.h"
#include "boardtcplistener.h"
#include "databench.h"
#include "datascreens/datascreenfiles.h"
#include "datascreens/datascreenrenderer.h"
#include "link/tcompsocket.h"
#include "protocol/bulkcommands.h"
#include "protocol/memoryviewer.h"
#include "protocol/picturefile.h"
#include "schedule/schedulefile.h"
#include "virtualboard.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Bench
{
    QTemporaryDir home;
    VirtualBoard board;
    BoardTcpListener listener{&board, 0, QHostAddress::LocalHost};
    std::unique_ptr<AppCore> core;

    QString why; // the step of prepare() that failed

    bool fail(const QString& step)
    {
        why = step;
        return false;
    }

    // Writes the workspace: config.ini for the TCP client link to the board, a digit font,
    // the rendered background of screen 1, its display fields and a sent schedule whose line 3
    // shows screen 1.
    bool prepare()
    {
        if (!home.isValid() || !listener.start())
            return fail("listener");
        const WorkspacePaths paths = MakeWorkspace(home.path());

        if (const QString why = DataBench::writeDigitFont(DATASCREEN_FIXTURES, paths.Font);
            !why.isEmpty())
            return fail("font " + why);
        QString error;
        if (!QFile::copy(DATASCREEN_FIXTURES "/background.bmp",
                         DataScreenFiles::renderedBackgroundPath(paths.Item, 0)))
            return fail("background");

        BoardConfig config = DataBench::tcpClientConfig(listener.port());
        config.Fonts[1] = {1, 8, 9, QStringLiteral("digits.bmp")};
        config.Counters[0].TargetDay = 1000;
        if (!SaveConfig(config, QDir(paths.Info).filePath("config.ini"), &error))
            return fail("config " + error);

        DisplayFields fields{};
        fields[0] = {true, 11, 6, 1, ColorCodes::Red, 5, 5, 0};       // days achieved
        fields[1] = {true, 201, 6, 1, ColorCodes::Green, 6, 3, 0};    // rate
        fields[2] = {true, 101, 6, 2, ColorCodes::Green, 35, 2, 0};   // hour
        fields[3] = {true, 119, 6, 2, ColorCodes::Green, 39, 1, 0};   // ":"
        fields[4] = {true, 128, 6, 2, ColorCodes::Green, 36, 2, 0};   // minute
        fields[6] = {true, 181, 31, 1, ColorCodes::Yellow, 41, 5, 1}; // temperature
        fields[11] = {true, 11, 31, 2, ColorCodes::Red, 42, 3, 0};    // humidity
        fields[12] = {true, 60, 31, 1, ColorCodes::Yellow, 1, 4, 0};  // start year
        if (!DataScreenFiles::writeDisplayFieldFile(
                DataScreenFiles::displayFieldFilePath(paths.Item, 0), fields, &error))
            return fail("fields " + error);

        Schedule sent;
        sent.at(3) = {2, 1, QStringLiteral("데이타_1.bmp"), 0, 5, 30};
        if (!ScheduleFile::write(sent, QDir(paths.Info).filePath("tx.sch"), &error))
            return fail("tx.sch " + error);

        board.setTemperature(1, 23.5f);
        board.setHumidity(1, 61.0f);
        core = std::make_unique<AppCore>(home.path());
        core->FormCreate();
        core->OpenLink();
        if (!core->errors().isEmpty())
            return fail(core->errors().first().step + ": " + core->errors().first().message);
        auto* client = &core->compSocket();
        return QTest::qWaitFor([client] { return client->isReady(); }, 5000) || fail("connect");
    }

    bool runQueues() { return DataBench::runQueues(core->comm()); }

    // The board's picture of screen 1 and the program's preview.
    std::pair<QImage, QImage> bothPictures()
    {
        return DataBench::bothPictures(board, [this] {
            QImage preview;
            core->RenderDataScreen(0, preview);
            return preview;
        });
    }
};

int litPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
}

} // namespace

class TestDataScreensEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void boardDrawsWhatThePreviewShows();
};

void TestDataScreensEndToEnd::boardDrawsWhatThePreviewShows()
{
    Bench bench;
    QVERIFY2(bench.prepare(), qPrintable(bench.why));
    CommCore& comm = bench.core->comm();

    // Fonts (A,50..54; the four without an image are dropped), the counters, the sensor and the
    // display coordinates, then the background of screen 1.
    btnTxAllDataClick(comm);
    comm.EnqueueData(QStringLiteral("A,41,데이타_1.bmp"));
    QVERIFY2(bench.runQueues(), qPrintable(comm.logLines().join('\n')));
    for (int item : {41, 50})
        QVERIFY2(bench.board.picture(item), qPrintable(QString::number(item)));
    QVERIFY(bench.board.stores().contains(4));
    QCOMPARE(bench.board.displayFields(1).size(), 8);
    QCOMPARE(bench.board.memory().value(1), 2017.0f);
    QCOMPARE(bench.board.memory().value(4), 1000.0f);

    // Before the program has read the board, the preview shows its placeholders and differs.
    auto [onBoard, preview] = bench.bothPictures();
    QCOMPARE(onBoard.size(), QSize(256, 48));
    QVERIFY(onBoard != preview);

    // After reading the counter and the sensor, both draw the same picture.
    comm.EnqueueCommand(QStringLiteral("r,5,2"));
    comm.EnqueueCommand(QStringLiteral("r,41,2"));
    QVERIFY(bench.runQueues());
    QCOMPARE(bench.core->config().Sensor[0].CurTemp, 23.5f);
    std::tie(onBoard, preview) = bench.bothPictures();
    QCOMPARE(onBoard, preview);
    QVERIFY(litPixels(onBoard, QRect(180, 30, 40, 8)) > 0); // the temperature is drawn
    QVERIFY(litPixels(onBoard, QRect(10, 5, 40, 8)) > 0);   // the days achieved

    // The memory viewer shows the board's two values for cells 41 and 42.
    MemoryViewer& viewer = bench.core->memoryViewer();
    viewer.btnReadClick(QStringLiteral("41"), QStringLiteral("2"));
    QVERIFY(bench.runQueues());
    QVERIFY(!viewer.readPending());
    QCOMPARE(viewer.model()->rowCount(), 2);
    QCOMPARE(viewer.model()->item(0, 0)->text(), QStringLiteral("41"));
    QCOMPARE(viewer.model()->item(0, 1)->text(), QStringLiteral("23.5"));
    QCOMPARE(viewer.model()->item(1, 0)->text(), QStringLiteral("42"));
    QCOMPARE(viewer.model()->item(1, 1)->text(), QStringLiteral("61"));

    // The board reports line 3, a data screen: the monitor shows it with its live fields.
    BoardMonitor& monitor = bench.core->monitor();
    bench.board.sendMonitor(3);
    QTRY_COMPARE(monitor.schNoText(), QStringLiteral("표출 번호 : 3"));
    QCOMPARE(monitor.funcText(), QStringLiteral("표출 기능 : 정지(3.0초)"));
    QImage expected;
    bench.core->RenderDataScreen(0, expected);
    if (monitor.picture() != expected) { // the minute turned in between: once more
        bench.board.sendMonitor(3);
        QTest::qWait(200);
        bench.core->RenderDataScreen(0, expected);
    }
    QCOMPARE(monitor.picture(), expected);

    bench.board.sendMonitor(0, false);
    QTRY_COMPARE(monitor.schNoText(), QStringLiteral("전광판 꺼짐 상태"));
    QCOMPARE(litPixels(monitor.picture(), monitor.picture().rect()), 0);

    // A display coordinate entry for a screen that does not exist is refused with a log line.
    comm.EnqueueCommand(QStringLiteral("d,10,표출좌표_10"));
    QVERIFY(bench.runQueues());
    QVERIFY(comm.logLines().first().contains(QStringLiteral("표출 정보 : 화면 번호 ERROR (10)")));
}

QTEST_GUILESS_MAIN(TestDataScreensEndToEnd)
#include "tst_datascreens_e2e.moc"
