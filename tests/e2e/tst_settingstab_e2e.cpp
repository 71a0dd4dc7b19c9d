// The settings page against the virtual board over TCP: a counter written and read back, and
// the sensor check showing the board's live values, across a lost link, until it is stopped.
#include "app/appcore.h"
#include "boardtcplistener.h"
#include "link/tcompsocket.h"
#include "scripteddialogs.h"
#include "ui/settingstab.h"
#include "ui/tfrmmain.h"
#include "virtualboard.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestSettingsTabEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void counterIsWrittenAndReadBack();
    void sensorCheckShowsTheBoardsValues();

private:
    // The window in TCP client mode, connected to the board and past the tick's first wait.
    bool start(const QByteArray& moreConfig = {});
    template <typename T> T* tagged(ControlKind kind, int number) const
    {
        return qobject_cast<T*>(m_window->FindControlByTag(kind, number));
    }
    QStringList checkTexts() const
    {
        QStringList texts;
        for (const char* name : {"lblChkTemp1", "lblChkTemp2", "lblChkTemp3", "lblChkHum1",
                                 "lblChkHum2", "lblChkHum3"})
            texts << m_window->settingsTab()->findChild<QLabel*>(QString::fromLatin1(name))->text();
        return texts;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VirtualBoard> m_board;
    std::unique_ptr<BoardTcpListener> m_listener;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<TfrmMain> m_window;
};

void TestSettingsTabEndToEnd::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_board = std::make_unique<VirtualBoard>();
    m_listener = std::make_unique<BoardTcpListener>(m_board.get(), 0, QHostAddress::LocalHost);
    m_dialogs = ScriptedDialogs();
}

void TestSettingsTabEndToEnd::cleanup()
{
    m_window.reset();
    m_core.reset();
    m_listener.reset();
    m_board.reset();
    m_dir.reset();
}

bool TestSettingsTabEndToEnd::start(const QByteArray& moreConfig)
{
    if (!m_listener->start())
        return false;
    QDir(m_dir->path()).mkpath(QStringLiteral("Info"));
    QFile file(m_dir->filePath(QStringLiteral("Info/config.ini")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[SYSTEM]\r\nTxMode=1\r\nIP=127.0.0.1\r\nPort=" +
               QByteArray::number(m_listener->port()) + "\r\n" + moreConfig);
    file.close();
    m_core = std::make_unique<AppCore>(m_dir->path());
    m_window = std::make_unique<TfrmMain>(*m_core, m_dialogs);
    m_window->FormActivate();
    // Connected, and the tick ready to take an entry at once.
    return QTest::qWaitFor(
        [this] {
            return m_core->compSocket().isReady() &&
                   m_core->comm().channel().tickCount >= CommCore::AnswerTimeoutTicks;
        },
        10000);
}

void TestSettingsTabEndToEnd::counterIsWrittenAndReadBack()
{
    QVERIFY(start());
    // A start date 100 days before the board's clock: 100 whole days achieved.
    const QDate start = m_board->boardTime().date().addDays(-100);
    tagged<QLineEdit>(ControlKind::Edit, 101)->setText(QStringLiteral("400"));
    tagged<QDateEdit>(ControlKind::DatePicker, 121)->setDate(start);
    QTest::mouseClick(tagged<QPushButton>(ControlKind::Button, 131), Qt::LeftButton);

    const CounterSetting& counter = m_core->config().Counters[0];
    QTRY_COMPARE_WITH_TIMEOUT(counter.AchievedDays, qint64(100), 10000);
    QCOMPARE(counter.AchievementRate, 25); // 100 of 400 days
    // What the board holds: the start date and the target, as written.
    QCOMPARE(m_board->memory().value(1), float(start.year()));
    QCOMPARE(m_board->memory().value(2), float(start.month()));
    QCOMPARE(m_board->memory().value(3), float(start.day()));
    QCOMPARE(m_board->memory().value(4), 400.0f);
}

void TestSettingsTabEndToEnd::sensorCheckShowsTheBoardsValues()
{
    QVERIFY(start("[Sensor_1]\r\nGetMode=2\r\n"));
    // The check cells of sensor 1: temperature input, corrected, valid time, then humidity.
    const QList<float> values{612.5f, 23.5f, 30.0f, 700.0f, 55.0f, 30.0f};
    m_board->memory().write(54, values);

    SettingsTab* tab = m_window->settingsTab();
    QTest::mouseClick(tagged<QPushButton>(ControlKind::Button, 371), Qt::LeftButton);
    QVERIFY(!tab->sensorCheckPanel()->isHidden());
    QCOMPARE(checkTexts(), QStringList(6, SettingsTab::WaitingText));
    const QStringList expected{QStringLiteral("612.5"), QStringLiteral("23.5"),
                               QStringLiteral("30"),    QStringLiteral("700"),
                               QStringLiteral("55"),    QStringLiteral("30")};
    QTRY_COMPARE_WITH_TIMEOUT(checkTexts(), expected, 2000);

    // The values follow the board.
    m_board->memory().setValue(55, 24.0f);
    QTRY_COMPARE_WITH_TIMEOUT(checkTexts().value(1), QStringLiteral("24"), 3000);

    // The board goes away for a while: the check runs on, and at most one read waits for it.
    const quint16 port = m_listener->port();
    m_listener->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!m_core->compSocket().isReady(), 5000);
    int mostReads = 0;
    for (int i = 0; i < 25; ++i) {
        QTest::qWait(100);
        mostReads =
            qMax(mostReads, int(m_core->comm().txEntries().count(QStringLiteral("r,54,6"))));
    }
    QCOMPARE(mostReads, 1);
    QVERIFY(m_core->comm().isSensorCheckOn());
    QVERIFY(!tab->sensorCheckPanel()->isHidden());
    QCOMPARE(tagged<QPushButton>(ControlKind::Button, 371)->text(), QStringLiteral("센서 점검 중"));

    // The board is back on its port: the link reconnects by itself and the values follow again.
    m_listener = std::make_unique<BoardTcpListener>(m_board.get(), port, QHostAddress::LocalHost);
    QVERIFY(m_listener->start());
    m_board->memory().setValue(55, 25.5f);
    QTRY_COMPARE_WITH_TIMEOUT(checkTexts().value(1), QStringLiteral("25.5"), 20000);
    QVERIFY(m_core->comm().txEntries().count(QStringLiteral("r,54,6")) <= 1);

    // Another source applied while the check runs: the check button still stops it.
    tagged<QRadioButton>(ControlKind::RadioButton, 211)->setChecked(true);
    QTest::mouseClick(tagged<QPushButton>(ControlKind::Button, 301), Qt::LeftButton);
    QCOMPARE(m_core->config().Sensor[0].GetMode, 1);
    QTest::mouseClick(tagged<QPushButton>(ControlKind::Button, 371), Qt::LeftButton);
    QVERIFY(tab->sensorCheckPanel()->isHidden());
    QCOMPARE(tab->sensorStateLabel()->text(), QStringLiteral("작업 준비 중"));
    QCOMPARE(tagged<QPushButton>(ControlKind::Button, 371)->text(),
             QStringLiteral("센서 점검 시작"));
    QVERIFY(!m_core->comm().isSensorCheckOn());
    // No read is asked for afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(m_core->comm().txEntries().isEmpty(), 10000);
    QTest::qWait(1500);
    QVERIFY(!m_core->comm().txEntries().contains(QStringLiteral("r,54,6")));
}

QTEST_MAIN(TestSettingsTabEndToEnd)
#include "tst_settingstab_e2e.moc"
