#include "app/appcore.h"
#include "app/boardmonitor.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The monitor from the board's unasked messages: the line of the sent schedule it names.
class TestBoardMonitor : public QObject
{
    Q_OBJECT
private slots:
    void showsTheReportedLine();
};

namespace {
// The 50-byte answer buffer of a monitor message for item, lit digits at 21 and 22.
QByteArray monitorFrame(int item, const char lit[2])
{
    QByteArray frame(50, '\0');
    frame[6] = 'm';
    frame[7] = char(item);
    frame[21] = lit[0];
    frame[22] = lit[1];
    return frame;
}
} // namespace

void TestBoardMonitor::showsTheReportedLine()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("Info") && QDir(home.path()).mkpath("Data"));
    QFile tx(home.filePath("Info/tx.sch"));
    QVERIFY(tx.open(QIODevice::WriteOnly));
    tx.write("[Sch_1]\r\nGubun=1\r\nFile=green.bmp\r\nFunc=3\r\nDelay=125\r\n"
             "[Sch_2]\r\nGubun=1\r\nFile=missing.bmp\r\nFunc=0\r\nDelay=30\r\n");
    tx.close();
    QImage green(256, 48, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    QString error;
    QVERIFY(PictureFile::save(green, home.filePath("Data/green.bmp"), 24, &error));

    AppCore core(home.path());
    core.FormCreate();
    BoardMonitor& monitor = core.monitor();
    QCOMPARE(monitor.schNoText(), QStringLiteral("표출 번호 : 수신 대기 중"));
    QSignalSpy changed(&monitor, &BoardMonitor::changed);

    monitor.ShowMonitor(monitorFrame(1, "05"));
    QCOMPARE(monitor.schNoText(), QStringLiteral("표출 번호 : 1"));
    QVERIFY(monitor.funcText().startsWith(QStringLiteral("표출 기능 : ")));
    QVERIFY(monitor.funcText().endsWith(QStringLiteral("(12.5초)")));
    QCOMPARE(monitor.picture().pixel(100, 20), qRgb(0, 255, 0));
    QCOMPARE(changed.size(), 1);

    // An item above 40 names no line: the picture stays, the number is shown.
    monitor.ShowMonitor(monitorFrame(45, "01"));
    QCOMPARE(monitor.schNoText(), QStringLiteral("표출 번호 : 45"));
    QCOMPARE(monitor.picture().pixel(100, 20), qRgb(0, 255, 0));

    // A picture that cannot be loaded leaves the monitor black, without a message.
    monitor.ShowMonitor(monitorFrame(2, "1x"));
    QCOMPARE(monitor.schNoText(), QStringLiteral("표출 번호 : 2"));
    QCOMPARE(monitor.funcText(), QStringLiteral("표출 기능 : 정지(3.0초)"));
    QCOMPARE(monitor.picture().pixel(100, 20), qRgb(0, 0, 0));

    // "00" (and anything without leading digits) is the dark board.
    monitor.ShowMonitor(monitorFrame(1, "00"));
    QCOMPARE(monitor.schNoText(), QStringLiteral("전광판 꺼짐 상태"));
    QVERIFY(monitor.funcText().isEmpty());
    QCOMPARE(monitor.picture().pixel(100, 20), qRgb(0, 0, 0));
    monitor.ShowMonitor(monitorFrame(1, "05"));
    monitor.ShowMonitor(monitorFrame(1, "x5"));
    QCOMPARE(monitor.schNoText(), QStringLiteral("전광판 꺼짐 상태"));

    // A frame too short to hold the lit digits changes nothing.
    const int before = int(changed.size());
    monitor.ShowMonitor(QByteArray(10, '\0'));
    QCOMPARE(int(changed.size()), before);
    core.FormDestroy();
}

QTEST_GUILESS_MAIN(TestBoardMonitor)
#include "tst_boardmonitor.moc"
