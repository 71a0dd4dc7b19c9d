// What the operator can observe of a start, in the order it happens: the workspace files read,
// the messages shown, the link coming up (its log line and status texts) and the first paint
// of the main window. Pages and windows that are not visible at the first show are built
// later; none of that may move anything in this sequence, and a page built late must still
// show what the first activation would have put in it.
#include "app/appcore.h"
#include "core/dialogs.h"
#include "ui/backgroundtab.h"
#include "ui/controltag.h"
#include "ui/displaytab.h"
#include "ui/hiddenwindows.h"
#include "ui/settingstab.h"
#include "ui/tfrmmain.h"
#include "ui/tfrmmem.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// One sequence of everything observed. Files are seen through inotify, whose kernel queue
// keeps the order of the opens; it is drained before each other event is recorded, so the
// opens land before the event they happened before.
class Observer
{
public:
    explicit Observer(const QString& home) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const char* folder : {"Sch", "Data", "Info", "Item", "Font"}) {
            const QString path = home + QLatin1Char('/') + QLatin1String(folder);
            QDir().mkpath(path);
            const int wd = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
            m_folders[wd] = QLatin1String(folder);
        }
    }
    ~Observer() { close(m_fd); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    void record(const QString& event)
    {
        drainFiles();
        events.append(event);
    }
    void drainFiles()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    events.append(QStringLiteral("read %1/%2")
                                      .arg(m_folders[event->wd], QFile::decodeName(event->name)));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    QStringList events;

private:
    int m_fd;
    std::map<int, QString> m_folders;
};

class RecordingDialogs : public Dialogs
{
public:
    explicit RecordingDialogs(Observer& observer) : m_observer(observer) {}
    void message(const QString& text, Icon, const QString&) override
    {
        m_observer.record(QStringLiteral("message ") + text.section(QLatin1Char('\n'), 0, 0));
    }
    Answer question(const QString& text, const QString&, Icon) override
    {
        m_observer.record(QStringLiteral("question ") + text);
        return Answer::No;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }

private:
    Observer& m_observer;
};

// Records the first paint of the window or any of its children.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(Observer& observer) : m_observer(observer) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            m_observer.record(QStringLiteral("first paint"));
        }
        return QObject::eventFilter(object, event);
    }

private:
    Observer& m_observer;
};

int unusedTcpPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

class TestStartupOrder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void observableOrderOfAStart();
    void pagesBuiltLateShowTheActivationsWork();
    void hiddenWindowsAreMadeWhenFirstOpened();

private:
    void start();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<PaintWatch> m_paint;
    int m_port = 0;
};

void TestStartupOrder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString home = m_dir->path();
    m_observer = std::make_unique<Observer>(home);
    m_dialogs = std::make_unique<RecordingDialogs>(*m_observer);
    m_port = unusedTcpPort();
    // Server mode (its link comes up at once), a malformed timetable entry (one message at
    // creation), a schedule file and the files of data screen 1.
    QFile config(home + QStringLiteral("/Info/config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("[SYSTEM]\r\nTxMode=2\r\nPort=%1\r\n[Bright]\r\n1=a,b,c,d\r\n"
                                "[Sch]\r\nFile=week.sch\r\n")
                     .arg(m_port)
                     .toLatin1());
    config.close();
    QFile schedule(home + QStringLiteral("/Sch/week.sch"));
    QVERIFY(schedule.open(QIODevice::WriteOnly));
    schedule.write(
        "[Sch_1]\r\nGubun=1\r\nItem=0\r\nFile=a.bmp\r\nFunc=0\r\nSpeed=5\r\nDelay=30\r\n");
    schedule.close();
    const QString screen1 = home + QStringLiteral("/Item/데이타_1");
    for (const char* suffix : {".ini", "_str.ini"}) {
        QFile file(screen1 + QLatin1String(suffix));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Element_1]\r\nTEXT=안전\r\n");
    }
    QImage rendered(256, 48, QImage::Format_RGB32);
    rendered.fill(Qt::black);
    QVERIFY(rendered.save(screen1 + QStringLiteral(".bmp"), "BMP"));
    // What the set-up itself wrote is not part of the start.
    m_observer->drainFiles();
    m_observer->events.clear();
}

void TestStartupOrder::cleanup()
{
    m_window.reset();
    m_core.reset();
    m_paint.reset();
    m_dialogs.reset();
    m_observer.reset();
    m_dir.reset();
}

// As the program starts: the core, the window (its creation steps), then the first show.
void TestStartupOrder::start()
{
    m_core = std::make_unique<AppCore>(m_dir->path());
    CommCore& comm = m_core->comm();
    connect(&comm, &CommCore::logAdded, this, [this](const QString& line) {
        m_observer->record(QStringLiteral("log ") + line.section(QLatin1Char(' '), 1));
    });
    connect(&comm, &CommCore::statusTextChanged, this, [this](int panel, const QString& text) {
        if (!text.isEmpty())
            m_observer->record(QStringLiteral("status %1 %2").arg(panel).arg(text));
    });
    m_window = std::make_unique<TfrmMain>(*m_core, *m_dialogs);
    m_paint = std::make_unique<PaintWatch>(*m_observer);
    m_window->installEventFilter(m_paint.get());
    m_observer->record(QStringLiteral("show"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(m_paint->painted);
}

void TestStartupOrder::observableOrderOfAStart()
{
    start();
    const QStringList expected = {
        // Creation: the configuration (its error logged at once and shown once the window
        // exists), the schedule being edited (no tx.sch here), the display fields of the
        // screens there are (screen 1 only).
        QStringLiteral("read Info/config.ini"),
        QStringLiteral("log [Bright] 1=a,b,c,d: 'a' is not a valid integer value"),
        QStringLiteral("read Sch/week.sch"),
        QStringLiteral("read Item/데이타_1_str.ini"),
        // The play log's own section of the configuration ([Sorvak]), read as its records open.
        QStringLiteral("read Info/config.ini"),
        QStringLiteral("message [Bright] 1=a,b,c,d: 'a' is not a valid integer value"),
        QStringLiteral("show"),
        // First activation: screen 1 for the background editor and the display-field editor,
        // then the link (server mode: listening at once), then the first paint. The rendered
        // picture of screen 1 (데이타_1.bmp) is read for the display-field editor's preview,
        // when that page is first viewed.
        QStringLiteral("read Item/데이타_1.ini"),
        QStringLiteral("read Item/데이타_1_str.ini"),
        QStringLiteral("log Listen"),
        QStringLiteral("status 0 Port:%1").arg(m_port),
        QStringLiteral("first paint"),
    };
    QStringList seen;
    for (const QString& event : m_observer->events) {
        // The play log opens its database on its own writer thread, whenever that thread gets
        // to it: not a step of the start-up order.
        if (event.startsWith(QStringLiteral("read Info/playlog.sqlite")))
            continue;
        seen.append(event);
        if (event == QStringLiteral("first paint"))
            break;
    }
    if (seen != expected)
        qWarning().noquote() << "seen:\n " << seen.join(QStringLiteral("\n  "));
    QCOMPARE(seen, expected);
}

void TestStartupOrder::pagesBuiltLateShowTheActivationsWork()
{
    start();
    QTabWidget* pages = m_window->pgMain();
    QCOMPARE(pages->count(), 5);
    QCOMPARE(pages->tabText(3), QStringLiteral("환경설정"));
    QCOMPARE(pages->tabText(4), QStringLiteral("표출 기록"));

    // The settings page, first viewed now, holds the configuration; the slot numbers reach
    // its controls.
    pages->setCurrentIndex(3);
    auto* port = m_window->settingsTab()->findChild<QLineEdit*>(QStringLiteral("edtServerPort"));
    QVERIFY(port);
    QCOMPARE(port->text(), QString::number(m_port));
    auto* level = qobject_cast<QComboBox*>(m_window->FindControlByTag(ControlKind::ComboBox, 31));
    QVERIFY(level);
    QCOMPARE(level->count(), 11);

    // The background editor, first viewed now, is reset and shows screen 1 with the installed
    // fonts offered.
    pages->setCurrentIndex(1);
    BackgroundTab* background = m_window->backgroundTab();
    QVERIFY(background->isVisible());
    auto* screen = background->findChild<QComboBox*>(QStringLiteral("cboItem"));
    auto* fonts = background->findChild<QComboBox*>(QStringLiteral("cboFontName"));
    QVERIFY(screen && fonts);
    QCOMPARE(screen->currentIndex(), 0);
    QVERIFY(fonts->count() > 2);
    QCOMPARE(fonts->currentText(), QStringLiteral("굴림체"));

    // The display-field editor, first viewed now, draws its preview of screen 1 from the
    // rendered picture and lists the screen's cells.
    m_observer->drainFiles();
    m_observer->events.clear();
    pages->setCurrentIndex(2);
    m_observer->drainFiles();
    QVERIFY2(m_observer->events.contains(QStringLiteral("read Item/데이타_1.bmp")),
             qPrintable(m_observer->events.join(QLatin1Char(','))));
    auto* cells = m_window->displayTab()->findChild<QListWidget*>(QStringLiteral("lstElemDisp"));
    QVERIFY(cells && cells->count() > 0);

    // A page viewed again is not built again.
    pages->setCurrentIndex(0);
    pages->setCurrentIndex(1);
    QCOMPARE(m_window->backgroundTab(), background);
}

void TestStartupOrder::hiddenWindowsAreMadeWhenFirstOpened()
{
    start();
    HiddenWindows hidden(*m_core, *m_dialogs, *m_window);
    QVERIFY(!hidden.isEditorCreated() && !hidden.isMemoryViewerCreated());
    auto* memory = m_window->settingsTab()->findChild<QPushButton*>(QStringLiteral("btnMemView"));
    QVERIFY(memory);
    memory->click();
    QVERIFY(hidden.isMemoryViewerCreated());
    QVERIFY(hidden.memoryViewer().isVisible());
    QVERIFY(!hidden.isEditorCreated());
    hidden.memoryViewer().close();
}

QTEST_MAIN(TestStartupOrder)
#include "tst_startuporder.moc"
