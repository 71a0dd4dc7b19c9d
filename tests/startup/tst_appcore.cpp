/*
 * Drives AppCore through its start and stop sequence inside a temporary home folder. Each test
 * writes an Info/config.ini, and sometimes schedules, screen files or pictures, then constructs
 * AppCore on that folder and calls FormCreate. Some then call OpenLink or StartTick, check the
 * resulting state and finish with FormDestroy. The tests cover default settings and folder
 * creation, schedule and data-screen loading, a serial link on a pseudo-terminal, and TCP client
 * and server links against local sockets. They also cover the tick thread, removal of leftover
 * temporary files, a config that cannot be read, and keeping picture names inside their folder.
 */
#include "app/appcore.h"
#include "link/tcompcomm.h"
#include "link/tcompserver.h"
#include "link/tcompsocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Keys are appended raw after the [SYSTEM] header, so callers pass CRLF-terminated lines and may
// open further sections. A failing QVERIFY here returns only from this helper.
void writeSystem(const QString& home, const QByteArray& keys)
{
    QDir(home).mkpath(QStringLiteral("Info"));
    QFile file(home + QStringLiteral("/Info/config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[SYSTEM]\r\n" + keys);
}

// The alpha byte is masked off, so only colour counts. An image with no pixels, such as a null
// one, counts as black.
bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return false;
    return true;
}

// The near end of a pseudo-terminal: a serial device that exists while the test holds it.
class Pty
{
public:
    // If opening, granting or unlocking fails, m_device stays empty. serialLink checks for that
    // before using the device.
    Pty() : m_master(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_device = ptsname(m_master);
    }
    ~Pty()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QByteArray device() const { return m_device; }

private:
    // Negative when posix_openpt failed, which the destructor checks before closing.
    int m_master;
    QByteArray m_device;
};

} // namespace

class TestAppCore : public QObject
{
    Q_OBJECT
private slots:
    void firstStartInEmptyFolder();
    void schedulesLoadAtCreation();
    void dataScreensLoadAtCreation();
    void serialLink_data();
    void serialLink();
    void clientLinkConnectsAndDrops();
    void serverLinkListensAndCloses();
    void otherModeOpensNoLink();
    void tickRunsUntilDestroy();
    void staleTemporaryFilesAreRemovedAtStart();
    void unreadableConfigIsReportedAndLogged();
    void pictureNamesFromFilesStayInTheirFolder();
};

// The glyph images exist only between FormCreate and FormDestroy: null before, black 32x32 cell
// and 600x64 sheet during, null again after.
void TestAppCore::firstStartInEmptyFolder()
{
    QTemporaryDir dir;
    AppCore core(dir.path());
    QVERIFY(core.glyphCell().isNull());
    core.FormCreate();

    // FormCreate creates all five work folders when they are missing, without reporting an error.
    for (const char* folder : {"Sch", "Data", "Info", "Item", "Font"})
        QVERIFY2(QFileInfo(dir.filePath(QString::fromLatin1(folder))).isDir(), folder);
    QCOMPARE(core.paths().Info, dir.path() + QStringLiteral("/Info"));
    QVERIFY(core.errors().isEmpty());
    // The defaults: serial COM1 at 9600, the empty schedule "noname.sch".
    QCOMPARE(core.config().TxMode, 0);
    QCOMPARE(core.config().ComPort, 1);
    QCOMPARE(core.config().ComSpeed, 9600);
    QCOMPARE(core.config().Port, 3001);
    QCOMPARE(core.CurrentSchFile(), QStringLiteral("noname.sch"));

    QCOMPARE(core.glyphCell().size(), QSize(32, 32));
    QCOMPARE(core.fontSheet().size(), QSize(600, 64));
    QVERIFY(allBlack(core.glyphCell()) && allBlack(core.fontSheet()));
    core.FormDestroy();
    QVERIFY(core.glyphCell().isNull() && core.fontSheet().isNull());
}

void TestAppCore::schedulesLoadAtCreation()
{
    // The schedule named by the configuration is opened, then Info/tx.sch as the sent one.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Sch"));
    writeSystem(dir.path(), "[Sch]\r\nFile=week.sch\r\n");
    const auto write = [&](const char* path, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(path)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // A failed QVERIFY inside the lambda returns only from the lambda.
    write("Sch/week.sch", "[Sch_2]\r\nGubun=1\r\nFile=monday.bmp\r\n");
    write("Info/tx.sch", "[Sch_1]\r\nGubun=1\r\nFile=sent.bmp\r\n");

    AppCore core(dir.path());
    core.FormCreate();
    QVERIFY(core.errors().isEmpty());
    QCOMPARE(core.CurrentSchFile(), QStringLiteral("week.sch"));
    // The number in a section name is used as the slot index: [Sch_2] fills at(2), and slot 1
    // stays empty.
    QCOMPARE(core.schedules().WorkingSchedule().at(2).File, QStringLiteral("monday.bmp"));
    QVERIFY(core.schedules().WorkingSchedule().at(1).isEmpty());
    QCOMPARE(core.schedules().SentSchedule().at(1).File, QStringLiteral("sent.bmp"));
    core.FormDestroy();
}

void TestAppCore::dataScreensLoadAtCreation()
{
    // The display fields of all nine screens and the digit fonts of the configuration.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Item"));
    // Font_1 is digitFonts()[0]. Its missing image leaves it unusable without adding a startup
    // error, but LoadFontImage(0) fails with a message. Slot 5 has no font configured, and there
    // the error pointer may be omitted.
    writeSystem(dir.path(), "[Font_1]\r\nImage=missing.bmp\r\n");
    for (int screen = 1; screen <= 9; ++screen) {
        // Screen files are numbered 1 to 9 and Element_17 is field index 16: file n lands in
        // fields(n - 1)[16] with X = n.
        QFile file(dir.filePath(QStringLiteral("Item/데이타_%1_str.ini").arg(screen)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Element_17]\r\nUse=1\r\nX=%1\r\n").arg(screen).toLatin1());
    }
    AppCore core(dir.path());
    core.FormCreate();
    QVERIFY(core.errors().isEmpty());
    for (int screen = 0; screen < 9; ++screen) {
        QVERIFY(core.dataScreens().fields(screen)[16].Use);
        QCOMPARE(core.dataScreens().fields(screen)[16].X, screen + 1);
    }
    QVERIFY(!core.digitFonts()[0].isUsable());
    QString error;
    QVERIFY(!core.LoadFontImage(0, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!core.LoadFontImage(5));
    // No rendered background: the preview is black at the board's size.
    QImage preview;
    core.RenderDataScreen(0, preview);
    // With no background picture, the preview still has the board size of 256x48.
    QCOMPARE(preview.size(), QSize(256, 48));
    QVERIFY(allBlack(preview));
    core.FormDestroy();
}

void TestAppCore::serialLink_data()
{
    QTest::addColumn<bool>("deviceExists");
    QTest::addColumn<QString>("status");
    // The status text is built from ComPort and ComSpeed, not from the device path, so both rows
    // read "COM3, 19200".
    QTest::newRow("opens") << true << QStringLiteral("COM3, 19200 Open OK.");
    QTest::newRow("missing device") << false << QStringLiteral("COM3, 19200 Open Error.");
}

void TestAppCore::serialLink()
{
    QFETCH(bool, deviceExists);
    QFETCH(QString, status);
    Pty pty;
    QVERIFY(!pty.device().isEmpty());
    QTemporaryDir dir;
    // ComDevice points the link either at the pseudo-terminal or at a path in the temporary folder
    // that does not exist.
    const QByteArray device = deviceExists ? pty.device() : dir.filePath("ttyNone").toUtf8();
    writeSystem(dir.path(),
                "TxMode=0\r\nComPort=3\r\nComSpeed=19200\r\nComDevice=" + device + "\r\n");
    AppCore core(dir.path());
    core.FormCreate();
    // Starting from a value other than 500 makes the reset done by OpenLink visible.
    core.comm().channel().tickCount = 7;
    core.OpenLink();

    QCOMPARE(core.link(), static_cast<BoardLink*>(&core.compComm()));
    QCOMPARE(core.comm().statusText(0), status);
    QCOMPARE(core.compComm().isReady(), deviceExists);
    // Reset whatever the result: the very next tick takes an entry.
    QCOMPARE(core.comm().channel().tickCount, 500);
    QVERIFY(!core.comm().isConWaitVisible());
}

void TestAppCore::clientLinkConnectsAndDrops()
{
    QTcpServer board;
    // Port 0 lets the system choose a free port, which is then written into the config.
    QVERIFY(board.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    writeSystem(dir.path(), "TxMode=1\r\nIP=127.0.0.1\r\nPort=" +
                                QByteArray::number(board.serverPort()) + "\r\n");
    AppCore core(dir.path());
    core.FormCreate();
    core.OpenLink();
    QCOMPARE(core.link(), static_cast<BoardLink*>(&core.compSocket()));
    QTRY_VERIFY_WITH_TIMEOUT(board.hasPendingConnections(), 5000);
    QTcpSocket* peer = board.nextPendingConnection();
    QTRY_VERIFY(core.link()->isReady());

    // FormDestroy closes the client link, and the board side sees the disconnect.
    core.FormDestroy();
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
}

void TestAppCore::serverLinkListensAndCloses()
{
    // Listening on port 0 and closing again yields a port number that was free just before AppCore
    // binds it.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QTemporaryDir dir;
    writeSystem(dir.path(), "TxMode=2\r\nPort=" + QByteArray::number(port) + "\r\n");
    AppCore core(dir.path());
    core.FormCreate();
    core.OpenLink();
    QCOMPARE(core.link(), static_cast<BoardLink*>(&core.compServer()));
    // In server mode the connection-wait indicator is shown, and the status gives the listening
    // port as "Port:n".
    QVERIFY(core.comm().isConWaitVisible());
    QCOMPARE(core.comm().statusText(0), QStringLiteral("Port:%1").arg(port));

    QTcpSocket board;
    board.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(board.waitForConnected(3000));
    QTRY_VERIFY(core.link()->isReady());

    core.FormDestroy();
    QTRY_COMPARE(board.state(), QAbstractSocket::UnconnectedState);
    // After FormDestroy the server no longer accepts, so a new connection must fail within a
    // second.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!late.waitForConnected(1000));
}

void TestAppCore::otherModeOpensNoLink()
{
    QTemporaryDir dir;
    writeSystem(dir.path(), "TxMode=3\r\n");
    AppCore core(dir.path());
    core.FormCreate();
    core.OpenLink();
    // TxMode 3 selects no link: link() is null and neither the serial nor the wait indicator is
    // touched.
    QCOMPARE(core.link(), nullptr);
    QVERIFY(!core.compComm().isReady());
    QVERIFY(!core.comm().isConWaitVisible());
    core.FormDestroy();
}

void TestAppCore::tickRunsUntilDestroy()
{
    QTemporaryDir dir;
    // TxMode 9 opens no link, so only the tick thread is exercised.
    writeSystem(dir.path(), "TxMode=9\r\n");
    AppCore core(dir.path());
    core.FormCreate();
    core.OpenLink();
    QVERIFY(!core.isTickRunning());
    core.StartTick();
    core.StartTick(); // already runs: no second thread
    QVERIFY(core.isTickRunning());
    // Ticks arrive on this thread through the event loop and count up the channel.
    const int before = core.comm().channel().tickCount;
    // QTRY_VERIFY polls the event loop for up to five seconds, which lets queued ticks be
    // delivered.
    QTRY_VERIFY(core.comm().channel().tickCount > before + 2);
    core.FormDestroy();
    QVERIFY(!core.isTickRunning());
}

void TestAppCore::staleTemporaryFilesAreRemovedAtStart()
{
    // What a save killed midway leaves goes; anything else of a similar name stays.
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    QFile(outside).open(QIODevice::WriteOnly);
    // Removed names follow ".<name>.<eight lowercase hex digits>.tmp" inside the five work
    // folders. The kept list varies one part each: no hex, no leading dot, capital hex, seven or
    // nine digits, or another suffix.
    const QStringList stale = {"Info/.config.ini.0a1b2c3d.tmp", "Sch/.주간 일정.sch.deadbeef.tmp",
                               "Data/.그림.bmp.00000000.tmp", "Font/.f.bmp.ffffffff.tmp",
                               "Item/.데이타_1.bmp.12345678.tmp"};
    const QStringList kept = {"Info/.config.ini.tmp",     "Info/config.ini.0a1b2c3d.tmp",
                              "Sch/.x.sch.0A1B2C3D.tmp",  "Sch/.x.sch.0a1b2c3.tmp",
                              "Data/notes.tmp",           "Data/.a.bmp.0a1b2c3d.tmp.bak",
                              "Item/.a.bmp.0a1b2c3d0.tmp"};
    for (const char* folder : {"Sch", "Data", "Info", "Item", "Font"})
        QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
    for (const QString& name : stale + kept) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("partial");
    }
    // A folder and a symbolic link with matching names are left alone, and the file the link
    // points to survives.
    const QString folderLike = dir.filePath(QStringLiteral("Data/.d.bmp.01234567.tmp"));
    QVERIFY(QDir().mkdir(folderLike));
    const QString linkLike = dir.filePath(QStringLiteral("Data/.l.bmp.01234567.tmp"));
    QVERIFY(QFile::link(outside, linkLike));

    AppCore core(dir.path());
    core.FormCreate();
    for (const QString& name : stale)
        QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    QVERIFY(QFileInfo(folderLike).isDir());
    QVERIFY(QFileInfo(linkLike).isSymLink());
    QVERIFY(QFileInfo::exists(outside));
    core.FormDestroy();
}

void TestAppCore::unreadableConfigIsReportedAndLogged()
{
    // A folder in the file's place cannot be read, by root either.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Info/config.ini"));
    // mkpath makes config.ini itself a folder.
    QVERIFY(QDir().mkpath(path));
    AppCore core(dir.path());
    core.FormCreate();
    // The failure yields exactly one error, tagged with step "LoadConfig" and naming the path. It
    // is written once to the log, and loading continues with defaults such as ComSpeed 9600.
    QCOMPARE(core.errors().size(), 1);
    QCOMPARE(core.errors().first().step, QStringLiteral("LoadConfig"));
    QVERIFY2(core.errors().first().message.contains(path),
             qPrintable(core.errors().first().message));
    const QStringList log = core.comm().logLines();
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().endsWith(core.errors().first().message));
    QCOMPARE(core.config().ComSpeed, 9600);
    core.FormDestroy();
}

void TestAppCore::pictureNamesFromFilesStayInTheirFolder()
{
    // Names in a schedule or config.ini are bare file names: "../" and absolute paths do not
    // leave the folder, and a device is never read (a refused file is an unreadable one).
    QTemporaryDir dir;
    // "../../Sch/week.sch" reduces to the bare name week.sch in Sch. A font image of /dev/zero is
    // refused without adding a startup error.
    writeSystem(dir.path(), "TxMode=9\r\n[Sch]\r\nFile=../../Sch/week.sch\r\n"
                            "[Font_1]\r\nImage=/dev/zero\r\n");
    QDir(dir.path()).mkpath(QStringLiteral("Sch"));
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    QFile schedule(dir.filePath(QStringLiteral("Sch/week.sch")));
    QVERIFY(schedule.open(QIODevice::WriteOnly));
    schedule.write("[Sch_1]\r\nGubun=1\r\nFile=../../../../dev/zero\r\n"
                   "[Sch_2]\r\nGubun=1\r\nFile=../Info/secret.bmp\r\n"
                   "[Sch_3]\r\nGubun=1\r\nFile=white.bmp\r\n");
    schedule.close();
    QImage white(256, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(dir.filePath(QStringLiteral("Info/secret.bmp")), "BMP"));
    QVERIFY(white.save(dir.filePath(QStringLiteral("Data/white.bmp")), "BMP"));

    AppCore core(dir.path());
    core.FormCreate();
    QVERIFY(core.errors().isEmpty());
    QCOMPARE(core.CurrentSchFile(), QStringLiteral("week.sch"));
    // Each call builds a fresh ChannelState for command 'A' with the given line number and returns
    // the image PrepareImage produced.
    const auto prepare = [&core](int number) {
        ChannelState channel;
        channel.cmdLetter = 'A';
        channel.cmdNumber = number;
        core.imageCommand().PrepareImage(channel);
        return core.imageCommand().imgTx();
    };
    for (const int refused : {1, 2, 50}) {
        QVERIFY(!allBlack(prepare(3)));
        QVERIFY2(allBlack(prepare(refused)), qPrintable(QString::number(refused)));
    }
    core.FormDestroy();
}

QTEST_MAIN(TestAppCore)
#include "tst_appcore.moc"
