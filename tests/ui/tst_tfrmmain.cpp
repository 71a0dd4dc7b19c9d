/*
 * Builds the main window over an AppCore whose workspace is a temporary folder holding
 * Info/config.ini, and checks its frame, status area, activation and closing. makeWindow writes
 * the SYSTEM keys, then creates the core and the window over it; it must be called anew in each
 * test, and cleanup destroys the window before the core it refers to and the core before its
 * folder. ScriptedDialogs records each dialog and answers questions from its answers list. Link
 * behaviour is driven through real sockets, a pseudo-terminal and direct calls on the core's comm
 * object.
 */
#include "app/appcore.h"
#include "link/serialdevicewatcher.h"
#include "link/tcompcomm.h"
#include "scripteddialogs.h"
#include "ui/imageview.h"
#include "ui/scheduletab.h"
#include "ui/statusarea.h"
#include "ui/tfrmmain.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A workspace whose config.ini holds the given SYSTEM keys.
void writeConfig(const QString& home, const QByteArray& systemKeys)
{
    QDir(home).mkpath(QStringLiteral("Info"));
    QFile file(home + QStringLiteral("/Info/config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Keys are appended after the section header as given, so callers end each with CRLF.
    file.write("[SYSTEM]\r\n" + systemKeys);
}

int unusedTcpPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe stops listening when it goes out of
    // scope, so the number is free for the window to use, or 0 if listening failed.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool isBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return false;
    // A null image has no pixels to fail the loop, so it is reported as not black.
    return !image.isNull();
}

// Records what the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Registered by name as the handler for file URLs, so QDesktopServices calls this slot instead
    // of the desktop.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

class TestTfrmMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frameCaptionAndTabs();
    void statusAreaShowsCoreState();
    void statusBarPanels();
    void creationErrorsAreShown();
    void activationRunsOnce();
    void conWaitOnlyInServerMode_data();
    void conWaitOnlyInServerMode();
    void closeQuestion_data();
    void closeQuestion();
    void declinedCloseKeepsEverything();
    void imageFolderButtonOpensData();
    void serialRemovalAsksBeforeClosing();

private:
    // TxMode=7 is the default used by most tests.
    TfrmMain& makeWindow(const QByteArray& systemKeys = "TxMode=7\r\n");

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<TfrmMain> m_window;
};

void TestTfrmMain::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The dialogs object is replaced so calls and answers start empty for each test.
    m_dialogs = ScriptedDialogs();
}

void TestTfrmMain::cleanup()
{
    // The window holds a reference to the core, so it goes first, then the core, then the folder.
    m_window.reset();
    m_core.reset();
    m_dir.reset();
}

TfrmMain& TestTfrmMain::makeWindow(const QByteArray& systemKeys)
{
    writeConfig(m_dir->path(), systemKeys);
    m_core = std::make_unique<AppCore>(m_dir->path());
    m_window = std::make_unique<TfrmMain>(*m_core, m_dialogs);
    return *m_window;
}

void TestTfrmMain::frameCaptionAndTabs()
{
    TfrmMain& w = makeWindow();
    QCOMPARE(w.windowTitle(), QStringLiteral("전광판 운영 [16x3][Ver.1709_2001]"));
    // Equal minimum and maximum sizes fix the window at 1274 × 742; it may be minimized but not
    // maximized.
    QCOMPARE(w.minimumSize(), QSize(1274, 742));
    QCOMPARE(w.maximumSize(), QSize(1274, 742));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));

    QTabWidget* pages = w.findChild<QTabWidget*>(QStringLiteral("pgMain"));
    QVERIFY(pages);
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    QCOMPARE(captions,
             QStringList({QStringLiteral("스케줄 편집"), QStringLiteral("데이타 배경 편집"),
                          QStringLiteral("데이터 표출 편집"), QStringLiteral("환경설정"),
                          QStringLiteral("표출 기록")}));

    // The status area's two halves and the image group, by their captions.
    QStringList groups;
    for (const QGroupBox* group : w.statusArea()->findChildren<QGroupBox*>())
        groups << group->title();
    QVERIFY(groups.contains(QStringLiteral("전광판 표출 현황")));
    QVERIFY(groups.contains(QStringLiteral("전광판 전송 현황")));
    QVERIFY(groups.contains(QStringLiteral("전송 이미지")));
    QCOMPARE(w.statusArea()->height(), 164);
}

void TestTfrmMain::statusAreaShowsCoreState()
{
    TfrmMain& w = makeWindow();
    // Activation must leave both images black at 256 × 48 and both labels waiting.
    w.FormActivate();
    CommCore& comm = m_core->comm();

    for (const char* name : {"imgMon", "imgTx"}) {
        auto* image = w.findChild<ImageView*>(QString::fromLatin1(name));
        QVERIFY2(image, name);
        QCOMPARE(image->geometry(), QRect(7, 27, 256, 48));
        QVERIFY2(isBlack(image->image()) && image->image().size() == QSize(256, 48), name);
    }
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblMonSchNo"))->text(),
             QStringLiteral("표출 번호 : 수신 대기 중"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblMonFunc"))->text(),
             QStringLiteral("표출 기능 : 수신 대기 중"));

    auto* lstTx = w.findChild<QListView*>(QStringLiteral("lstTx"));
    auto* lstTxDat = w.findChild<QListView*>(QStringLiteral("lstTxDat"));
    auto* lstLog = w.findChild<QListView*>(QStringLiteral("lstLog"));
    QVERIFY(lstTx && lstTxDat && lstLog);
    comm.EnqueueCommand(QStringLiteral("T,0,시간"));
    comm.EnqueueData(QStringLiteral("S,4,Font & 데이터 저장"));
    comm.AddLog(QStringLiteral("Listen"));
    QCOMPARE(lstTx->model()->index(0, 0).data().toString(), QStringLiteral("T,0,시간"));
    QCOMPARE(lstTxDat->model()->rowCount(), 1);
    QVERIFY(lstLog->model()->index(0, 0).data().toString().endsWith(QStringLiteral("] Listen")));

    // With no link the entry gets no answer: after the time-out the red label shows.
    auto* lblNoReply = w.findChild<QLabel*>(QStringLiteral("lblNoReply"));
    QVERIFY(lblNoReply && lblNoReply->isHidden());
    QCOMPARE(lblNoReply->text(), QStringLiteral("전광판 응답 없음!!"));
    // Ticks at most three answer time-outs and stops as soon as the label shows; by then the
    // unanswered entry has left the command list.
    for (int tick = 0; tick < 3 * CommCore::AnswerTimeoutTicks && lblNoReply->isHidden(); ++tick)
        comm.RunTick();
    QVERIFY(!lblNoReply->isHidden());
    QCOMPARE(lblNoReply->text(), comm.noReplyText());
    QCOMPARE(lstTx->model()->rowCount(), 0);
}

void TestTfrmMain::statusBarPanels()
{
    TfrmMain& w = makeWindow();
    CommCore& comm = m_core->comm();
    // Panels 0 to 3 are filled before activation so the test can see which ones it clears.
    for (int panel = 0; panel < 4; ++panel)
        comm.SetStatusText(panel, QStringLiteral("before %1").arg(panel));

    QList<int> widths;
    for (int panel = 0; panel < 6; ++panel)
        widths << w.statusPanel(panel)->width();
    // Six panels with fixed widths, children of the window's status bar.
    QCOMPARE(widths, QList<int>({180, 100, 500, 150, 250, 50}));
    QVERIFY(w.statusPanel(0)->parent() == w.statusBar());

    // The set-up empties panels 0 to 2 and leaves the others.
    w.FormActivate();
    QCOMPARE(w.statusPanel(0)->text(), QString());
    QCOMPARE(w.statusPanel(2)->text(), QString());
    QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("before 3"));
    comm.SetStatusText(5, QStringLiteral("V1.0"));
    QCOMPARE(w.statusPanel(5)->text(), QStringLiteral("V1.0"));
}

void TestTfrmMain::creationErrorsAreShown()
{
    // A malformed timetable entry is reported; the steps after it still ran.
    QDir(m_dir->path()).mkpath(QStringLiteral("Info"));
    QFile file(m_dir->path() + QStringLiteral("/Info/config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The [Bright] entry cannot be read; the [Sch] entry after it must still be applied.
    file.write("[SYSTEM]\r\nTxMode=7\r\n[Bright]\r\n1=a,b,c,d\r\n[Sch]\r\nFile=week.sch\r\n");
    file.close();
    m_core = std::make_unique<AppCore>(m_dir->path());
    m_window = std::make_unique<TfrmMain>(*m_core, m_dialogs);

    // Exactly one dialog: an error whose text contains the bad entry.
    QCOMPARE(m_dialogs.calls.size(), 1);
    QCOMPARE(m_dialogs.calls[0].kind, QStringLiteral("message"));
    QCOMPARE(m_dialogs.calls[0].icon, Dialogs::Icon::Error);
    QVERIFY(m_dialogs.calls[0].text.contains(QStringLiteral("a,b,c,d")));
    QCOMPARE(m_core->CurrentSchFile(), QStringLiteral("week.sch"));
    // The glyph cell reaching 32 × 32 shows that creation went on after the error.
    QCOMPARE(m_core->glyphCell().size(), QSize(32, 32));
}

void TestTfrmMain::activationRunsOnce()
{
    TfrmMain& w = makeWindow();
    // Showing the window activates it and starts the tick.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(m_core->isTickRunning());
    m_core->comm().SetStatusText(0, QStringLiteral("kept"));
    w.hide();
    w.show();
    // A second showing and an explicit FormActivate must not repeat the set-up, so panel 0 keeps
    // its text, unlike the first activation in statusBarPanels.
    w.FormActivate();
    QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("kept"));
}

void TestTfrmMain::conWaitOnlyInServerMode_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("visible");
    // One free port serves both the client and the server rows.
    const QByteArray port = QByteArray::number(unusedTcpPort());
    QTest::newRow("serial") << QByteArray("TxMode=0\r\nComDevice=/nonexistent/tty\r\n") << false;
    QTest::newRow("client") << ("TxMode=1\r\nIP=127.0.0.1\r\nPort=" + port + "\r\n") << false;
    QTest::newRow("server") << ("TxMode=2\r\nPort=" + port + "\r\n") << true;
    QTest::newRow("no link") << QByteArray("TxMode=5\r\n") << false;
}

void TestTfrmMain::conWaitOnlyInServerMode()
{
    QFETCH(QByteArray, keys);
    QFETCH(bool, visible);
    TfrmMain& w = makeWindow(keys);
    auto* label = w.findChild<QLabel*>(QStringLiteral("lblConWait"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("전광판 접속을 기다리는 중.."));
    w.FormActivate();
    // Only TxMode=2, the listening mode, shows the waiting label after activation.
    QCOMPARE(!label->isHidden(), visible);
    // The label follows the core: the first answer of the board hides it.
    m_core->comm().setConWaitVisible(false);
    QVERIFY(label->isHidden());
}

void TestTfrmMain::closeQuestion_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<QString>("question");
    const QString plain = QStringLiteral("종료하시겠습니까?");
    const QString sending = QStringLiteral("전송 중입니다.\n종료하시겠습니까?");
    QTest::newRow("both empty") << QStringList() << QStringList() << plain;
    // Only a queued command changes the question; queued data alone leaves the plain one.
    QTest::newRow("command queued")
        << QStringList{QStringLiteral("T,0,시간")} << QStringList() << sending;
    QTest::newRow("only data queued")
        << QStringList() << QStringList{QStringLiteral("A,50,font1.bmp")} << plain;
    QTest::newRow("both queued") << QStringList{QStringLiteral("L,3,초기화")}
                                 << QStringList{QStringLiteral("A,41,back.bmp")} << sending;
}

void TestTfrmMain::closeQuestion()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, data);
    QFETCH(QString, question);
    TfrmMain& w = makeWindow();
    w.show();
    for (const QString& entry : commands)
        m_core->comm().EnqueueCommand(entry);
    for (const QString& entry : data)
        m_core->comm().EnqueueData(entry);
    QSignalSpy closed(&w, &TfrmMain::closed);

    // Answered Yes, close succeeds, emits closed once and asks exactly one question.
    m_dialogs.answers = {Dialogs::Answer::Yes};
    QVERIFY(w.close());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(m_dialogs.calls.size(), 1);
    QCOMPARE(m_dialogs.calls[0].kind, QStringLiteral("question"));
    QCOMPARE(m_dialogs.calls[0].text, question);
    QCOMPARE(m_dialogs.calls[0].title, QStringLiteral("프로그램 종료"));
    QCOMPARE(m_dialogs.calls[0].icon, Dialogs::Icon::Question);
}

void TestTfrmMain::declinedCloseKeepsEverything()
{
    const int port = unusedTcpPort();
    TfrmMain& w = makeWindow("TxMode=2\r\nPort=" + QByteArray::number(port) + "\r\n");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    CommCore& comm = m_core->comm();
    comm.EnqueueCommand(QStringLiteral("B,0,Bright"));
    comm.EnqueueData(QStringLiteral("A,41,back.bmp"));
    BoardLink* link = m_core->link();
    QVERIFY(link);

    QSignalSpy closed(&w, &TfrmMain::closed);
    // Answered No, close fails and the window, both queues, the link object and the tick all stay
    // as they were.
    m_dialogs.answers = {Dialogs::Answer::No};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(comm.txEntries(), QStringList{QStringLiteral("B,0,Bright")});
    QCOMPARE(comm.txDatEntries(), QStringList{QStringLiteral("A,41,back.bmp")});
    QCOMPARE(m_core->link(), link);
    QVERIFY(m_core->isTickRunning());
    // Still listening: a board can connect.
    QTcpSocket board;
    // The server is still listening on the chosen port, so a connection makes the link ready
    // within QTRY's wait.
    board.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(board.waitForConnected(3000));
    QTRY_VERIFY(link->isReady());
}

void TestTfrmMain::imageFolderButtonOpensData()
{
    TfrmMain& w = makeWindow();
    UrlRecorder recorder;
    // The handler is removed right after the click, before the test can fail, so later tests open
    // URLs normally.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    auto* button = w.findChild<QPushButton*>(QStringLiteral("btnImgDirOpen"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("이미지 폴더 열기"));
    button->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The button must open the Data folder inside the workspace.
    QCOMPARE(recorder.urls,
             QList<QUrl>{QUrl::fromLocalFile(m_dir->path() + QStringLiteral("/Data"))});
}

void TestTfrmMain::serialRemovalAsksBeforeClosing()
{
    // A pseudo-terminal stands in for the serial adapter the program has open.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
    // ptsname returns a static buffer, so its text is copied at once.
    const QByteArray device = ptsname(master);
    TfrmMain& w = makeWindow("TxMode=0\r\nComDevice=" + device + "\r\n");
    w.show();
    QVERIFY(m_core->compComm().isReady());

    m_dialogs.answers = {Dialogs::Answer::No};
    // A lost device brings a removal message and then the quit question, answered No.
    m_core->serialWatcher().noteLost(QStringLiteral("ttyUSB0"));
    QCOMPARE(m_dialogs.calls.size(), 2);
    QCOMPARE(m_dialogs.calls[0].kind, QStringLiteral("message"));
    QCOMPARE(m_dialogs.calls[0].text,
             SerialDeviceWatcher::removalMessage(QStringLiteral("ttyUSB0")));
    QVERIFY(m_dialogs.calls[0].text.endsWith(QStringLiteral(
        "] Port가 연결 해제 되었습니다.\nPort를 점검하신 후, 프로그램을 다시 실행하세요.")));
    QCOMPARE(m_dialogs.calls[1].text, QStringLiteral("종료하시겠습니까?"));
    // Declined: the program goes on without its serial port.
    QVERIFY(w.isVisible());
    // The port is closed although the window stays open.
    QVERIFY(!m_core->compComm().isReady());
    ::close(master);
}

QTEST_MAIN(TestTfrmMain)
#include "tst_tfrmmain.moc"
