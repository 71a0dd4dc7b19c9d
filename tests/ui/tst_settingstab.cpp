// The settings page as the operator meets it: its numbered controls, what ShowSettings puts in
// them, and the handlers reading them back.
#include "app/appcore.h"
#include "scripteddialogs.h"
#include "settings/boardsettings.h"
#include "ui/imageview.h"
#include "ui/settingstab.h"
#include "ui/tfrmmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Registering ControlKind as a metatype lets QTest::addColumn and QFETCH carry the enum through
// the data table of everyNumberedControlIsFound.
Q_DECLARE_METATYPE(ControlKind)

class TestSettingsTab : public QObject
{
    Q_OBJECT
private slots:
    // Each test function gets an empty temporary workspace and a fresh dialog script, so recorded
    // calls and queued file names from one test never reach the `calls.last()` checks of the next.
    void init();
    // Tears down in reverse order of building: the window is built over the core and the dialogs,
    // so it goes first, and the workspace folder is removed last.
    void cleanup();

    void everyNumberedControlIsFound_data();
    void everyNumberedControlIsFound();
    void setUpLeavesItemsAndFirstPages();
    void showSettingsFillsThePage();
    void saveReadsTheControls();
    void sensorCheckPanel();
    void counterApplyTakesThePickersDate();
    void fontSlotShowsDigitsAsTheBoardDraws();

private:
    // Writes the given ini text (CRLF lines, as the tests pass it) to Info/config.ini, then builds
    // the core, then the window, then runs FormActivate. Every check below reads controls as that
    // activation left them.
    TfrmMain& makeWindow(const QByteArray& config);
    // Looks a control up by its kind and tag number and casts it to the widget class the test
    // expects; the result is null when nothing carries that tag or the control is not a T.
    template <typename T> T* tagged(ControlKind kind, int number) const
    {
        return qobject_cast<T*>(m_window->FindControlByTag(kind, number));
    }

    // Recreated in init, so each makeWindow writes into an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records every message shown, so tests can read `calls.last().text`. It also hands out the
    // names queued in `fileNames` when a file dialog is asked for.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<TfrmMain> m_window;
};

void TestSettingsTab::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = ScriptedDialogs();
}

void TestSettingsTab::cleanup()
{
    m_window.reset();
    m_core.reset();
    m_dir.reset();
}

TfrmMain& TestSettingsTab::makeWindow(const QByteArray& config)
{
    // The temporary folder starts empty, so Info must be made before the file can be opened. If
    // the open fails, the write is skipped and the core starts without a configuration file.
    QDir(m_dir->path()).mkpath(QStringLiteral("Info"));
    QFile file(m_dir->filePath(QStringLiteral("Info/config.ini")));
    if (file.open(QIODevice::WriteOnly))
        file.write(config);
    file.close();
    // The core is made only after the file is on disk; a core made earlier would not see the
    // configuration.
    m_core = std::make_unique<AppCore>(m_dir->path());
    m_window = std::make_unique<TfrmMain>(*m_core, m_dialogs);
    // FormActivate is what fills the settings page; without it the controls would still hold their
    // built defaults.
    m_window->FormActivate();
    return *m_window;
}

// One row per control group, each giving the kind, every tag number expected and the caption its
// buttons must show. An empty caption skips the caption check. Tags group by slot: 1–5 in-use
// boxes, 11–15 hours, 21–25 minutes, 31–35 levels, 351–355 font widths, 361–365 font gaps.
void TestSettingsTab::everyNumberedControlIsFound_data()
{
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("caption");
    QTest::newRow("slot in use") << ControlKind::CheckBox << QList<int>{1, 2, 3, 4, 5} << "사용";
    QTest::newRow("hour, minute, gap")
        << ControlKind::SpinEdit
        << QList<int>{11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 361, 362, 363, 364, 365} << "";
    QTest::newRow("level, width") << ControlKind::ComboBox
                                  << QList<int>{31, 32, 33, 34, 35, 351, 352, 353, 354, 355} << "";
    // Among these, 101–103 are the counters' target days, 261 shows a sensor's OnDo_Disp_Min and
    // 311–315 the font image file names, as showSettingsFillsThePage reads them.
    QTest::newRow("edits") << ControlKind::Edit
                           << QList<int>{101, 102, 103, 231, 241, 251, 261, 271, 431,
                                         441, 451, 461, 471, 311, 312, 313, 314, 315}
                           << "";
    QTest::newRow("date pickers") << ControlKind::DatePicker << QList<int>{121, 122, 123} << "";
    QTest::newRow("sensor sources") << ControlKind::RadioButton << QList<int>{201, 211, 221} << "";
    QTest::newRow("counter apply") << ControlKind::Button << QList<int>{131, 132, 133} << "적용";
    QTest::newRow("sensor apply") << ControlKind::Button << QList<int>{301} << "적용";
    QTest::newRow("sensor check") << ControlKind::Button << QList<int>{371} << "센서 점검 시작";
    QTest::newRow("font save") << ControlKind::Button << QList<int>{321, 322, 323, 324, 325}
                               << "저장";
    QTest::newRow("font find") << ControlKind::Button << QList<int>{341, 342, 343, 344, 345}
                               << "파일 찾기";
    QTest::newRow("font preview") << ControlKind::Image << QList<int>{331, 332, 333, 334, 335}
                                  << "";
}

// A control passes when it is found, lies inside the settings tab and, if the row names a caption,
// shows exactly that text.
void TestSettingsTab::everyNumberedControlIsFound()
{
    QFETCH(ControlKind, kind);
    QFETCH(QList<int>, numbers);
    QFETCH(QString, caption);
    // A configuration holding only TxMode, so every other control shows what the page gives
    // without a section of its own.
    TfrmMain& w = makeWindow("[SYSTEM]\r\nTxMode=7\r\n");
    for (const int number : numbers) {
        QWidget* control = w.FindControlByTag(kind, number);
        QVERIFY2(control, qPrintable(QString::number(number)));
        QVERIFY(w.settingsTab()->isAncestorOf(control));
        if (const auto* button = qobject_cast<QAbstractButton*>(control); !caption.isEmpty())
            QCOMPARE(button->text(), caption);
        // Controls without a visible label of their own carry a name for assistive tools.
        if (!qobject_cast<QAbstractButton*>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(QString::number(number)));
    }
}

void TestSettingsTab::setUpLeavesItemsAndFirstPages()
{
    // The [Bright] entries read as in-use, hour, minute, level. Slot 1 asks for level 10 and slot
    // 2 for level 0.
    makeWindow("[SYSTEM]\r\nTxMode=7\r\n[Bright]\r\n1=0,0,0,10\r\n2=1,6,0,0\r\n");
    SettingsTab* tab = m_window->settingsTab();
    for (int n = 1; n <= 5; ++n) {
        auto* level = tagged<QComboBox>(ControlKind::ComboBox, 30 + n);
        QStringList items;
        for (int i = 0; i < level->count(); ++i)
            items << level->itemText(i);
        QCOMPARE(items, SettingsTab::LevelItems);
        // Level boxes hold the shared LevelItems list; width boxes hold five choices.
        QCOMPARE(tagged<QComboBox>(ControlKind::ComboBox, 350 + n)->count(), 5);
    }
    // Index 0 is "off", so a stored level 0 (slot 2) selects it, and level 10 (slot 1) selects the
    // last item, "가장밝게".
    QCOMPARE(SettingsTab::LevelItems.first(), QStringLiteral("0 (꺼짐)"));
    QCOMPARE(tagged<QComboBox>(ControlKind::ComboBox, 31)->currentText(),
             QStringLiteral("가장밝게"));
    QCOMPARE(tagged<QComboBox>(ControlKind::ComboBox, 32)->currentText(),
             QStringLiteral("0 (꺼짐)"));
    // Slot 1 is fixed.
    QVERIFY(tagged<QCheckBox>(ControlKind::CheckBox, 1)->isChecked());
    QVERIFY(!tagged<QCheckBox>(ControlKind::CheckBox, 1)->isEnabled());
    // Slot 1's time cannot be edited either, matching its fixed in-use box.
    QVERIFY(!tagged<QSpinBox>(ControlKind::SpinEdit, 11)->isEnabled());

    // The check panel stays hidden until a sensor check is started. Every page set opens on its
    // first tab, and the second and third counter and sensor tabs are hidden with this
    // configuration.
    QVERIFY(tab->sensorCheckPanel()->isHidden());
    for (QTabWidget* pages : {tab->counterPages(), tab->sensorPages(), tab->fontPages()})
        QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!tab->counterPages()->isTabVisible(1) && !tab->counterPages()->isTabVisible(2));
    QVERIFY(!tab->sensorPages()->isTabVisible(1) && !tab->sensorPages()->isTabVisible(2));
    QCOMPARE(tab->counterPages()->tabText(0), QStringLiteral("무재해"));
    QCOMPARE(tab->fontPages()->tabText(4), QStringLiteral("폰트 #5"));
    auto* picker = tagged<QDateEdit>(ControlKind::DatePicker, 121);
    QVERIFY(picker->calendarPopup());
    QCOMPARE(picker->locale().language(), QLocale::Korean);
    QVERIFY(tab->findChild<QPushButton*>(QStringLiteral("btnMemoryRead"))->isHidden());
    QCOMPARE(tab->findChild<QPushButton*>(QStringLiteral("btnMemoryRead"))->text(),
             QStringLiteral("메모리 읽기 테스트"));
    // Captions are compared exactly, including the double space in this one.
    QCOMPARE(tab->findChild<QPushButton*>(QStringLiteral("btnTxAllData"))->text(),
             QStringLiteral("데이터 전체  전송"));
    QCOMPARE(tab->findChild<QPushButton*>(QStringLiteral("btnMemView"))->text(),
             QStringLiteral("메모리 읽기"));
}

void TestSettingsTab::showSettingsFillsThePage()
{
    // Worked example: Bright 3=1,19,30,4 checks box 3, puts 19 in hour 13 and 30 in minute 23, and
    // selects "40" (item 4) in level 33. In this configuration a stored font Width of 4 appears as
    // "32" in box 352.
    makeWindow("[SYSTEM]\r\nTxMode=7\r\nBrightMode=1\r\n[Bright]\r\n3=1,19,30,4\r\n"
               "[Mujae_1]\r\nTargetDay=365\r\nStart=2017-01-01 14:00:00\r\n"
               "[Sensor_1]\r\nGetMode=1\r\nOnDo_Disp_Min=-10.5\r\n"
               "[Font_2]\r\nWidth=4\r\nGap=3\r\nImage=none.bmp\r\n");
    SettingsTab* tab = m_window->settingsTab();
    QVERIFY(tab->findChild<QRadioButton*>(QStringLiteral("rbtBrightOn"))->isChecked());
    QVERIFY(tagged<QCheckBox>(ControlKind::CheckBox, 3)->isChecked());
    QCOMPARE(tagged<QSpinBox>(ControlKind::SpinEdit, 13)->value(), 19);
    QCOMPARE(tagged<QSpinBox>(ControlKind::SpinEdit, 23)->value(), 30);
    QCOMPARE(tagged<QComboBox>(ControlKind::ComboBox, 33)->currentText(), QStringLiteral("40"));
    QCOMPARE(tagged<QLineEdit>(ControlKind::Edit, 101)->text(), QStringLiteral("365"));
    QCOMPARE(tagged<QDateEdit>(ControlKind::DatePicker, 121)->date(), QDate(2017, 1, 1));
    // GetMode=1 selects the second of the source buttons 201, 211, 221.
    QVERIFY(tagged<QRadioButton>(ControlKind::RadioButton, 211)->isChecked());
    QCOMPARE(tagged<QLineEdit>(ControlKind::Edit, 261)->text(), QStringLiteral("-10.5"));
    QCOMPARE(tagged<QLineEdit>(ControlKind::Edit, 441)->text(), QStringLiteral("1098"));
    QCOMPARE(tagged<QLineEdit>(ControlKind::Edit, 312)->text(), QStringLiteral("none.bmp"));
    QCOMPARE(tagged<QComboBox>(ControlKind::ComboBox, 352)->currentText(), QStringLiteral("32"));
    QCOMPARE(tagged<QSpinBox>(ControlKind::SpinEdit, 362)->value(), 3);
    // An image that is not in the Font folder shows black.
    const QImage preview = tagged<ImageView>(ControlKind::Image, 332)->image();
    QVERIFY(!preview.isNull());
    // The named image is missing from the Font folder, so the preview is filled black rather than
    // left null.
    QCOMPARE(preview.pixel(0, 0), qRgb(0, 0, 0));
}

void TestSettingsTab::saveReadsTheControls()
{
    // TxMode=1 shows the second link panel, the one holding edtLedPort.
    makeWindow("[SYSTEM]\r\nTxMode=1\r\nIP=127.0.0.1\r\nPort=1\r\n");
    SettingsTab* tab = m_window->settingsTab();
    QCOMPARE(tab->linkPanels()->currentIndex(), 1);
    auto* port = tab->findChild<QLineEdit*>(QStringLiteral("edtLedPort"));
    QCOMPARE(port->text(), QStringLiteral("1"));
    // Emptying the port before saving checks the fallback: the save writes 1470 into both the
    // field and the configuration.
    port->clear();
    // Slot 2 sits at index 1 of Bright, so box 32 and spin 12 land in Bright[1] as Level 7 and
    // Hour 8.
    tagged<QComboBox>(ControlKind::ComboBox, 32)->setCurrentIndex(7);
    tagged<QCheckBox>(ControlKind::CheckBox, 2)->setChecked(true);
    tagged<QSpinBox>(ControlKind::SpinEdit, 12)->setValue(8);

    // One save stores the configuration, queues one "B,0,Bright" transmission and ends with
    // SavedMessage.
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("btnSetupSave")), Qt::LeftButton);
    QCOMPARE(port->text(), QStringLiteral("1470"));
    QCOMPARE(m_core->config().Port, 1470);
    QCOMPARE(m_core->config().Bright[1].Level, 7);
    QCOMPARE(m_core->config().Bright[1].Hour, 8);
    QCOMPARE(m_core->comm().txEntries(), QStringList{QStringLiteral("B,0,Bright")});
    QCOMPARE(m_dialogs.calls.last().text, BoardSettings::SavedMessage);
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Info/config.ini"))));
}

void TestSettingsTab::sensorCheckPanel()
{
    // GetMode=2 is the source the check accepts, so the first click opens the panel.
    makeWindow("[SYSTEM]\r\nTxMode=7\r\n[Sensor_1]\r\nGetMode=2\r\n");
    SettingsTab* tab = m_window->settingsTab();
    auto* check = tagged<QPushButton>(ControlKind::Button, 371);
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!tab->sensorCheckPanel()->isHidden());
    QCOMPARE(check->text(), QStringLiteral("센서 점검 중"));
    QCOMPARE(tab->sensorStateLabel()->text(), QStringLiteral("온습도 #1 센서 점검 중입니다"));
    for (const char* name :
         {"lblChkTemp1", "lblChkTemp2", "lblChkTemp3", "lblChkHum1", "lblChkHum2", "lblChkHum3"})
        QCOMPARE(tab->findChild<QLabel*>(QString::fromLatin1(name))->text(),
                 SettingsTab::WaitingText);

    // The same button toggles: a second click ends the check, hides the panel and restores both
    // texts.
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(tab->sensorCheckPanel()->isHidden());
    QCOMPARE(check->text(), QStringLiteral("센서 점검 시작"));
    QCOMPARE(tab->sensorStateLabel()->text(), QStringLiteral("작업 준비 중"));

    // Choosing the current loop on screen without applying it does not allow a check when the
    // applied source is another one.
    m_core->config().Sensor[0].GetMode = 0;
    // Only the on-screen button changes here; the applied GetMode, set to 0 just above, is what
    // the click judges.
    tagged<QRadioButton>(ControlKind::RadioButton, 221)->setChecked(true);
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(m_dialogs.calls.last().text, BoardSettings::NotSupportedMessage);
    QVERIFY(tab->sensorCheckPanel()->isHidden());
}

void TestSettingsTab::counterApplyTakesThePickersDate()
{
    // The file gives 14:00 as the start time, which must survive a change of date.
    makeWindow("[SYSTEM]\r\nTxMode=7\r\n[Mujae_1]\r\nStart=2017-01-01 14:00:00\r\n");
    tagged<QLineEdit>(ControlKind::Edit, 101)->setText(QStringLiteral("500"));
    tagged<QDateEdit>(ControlKind::DatePicker, 121)->setDate(QDate(2018, 5, 6));
    // Button 131 applies counter 1: it sets Counters[0] and queues exactly the two transmissions
    // compared below.
    QTest::mouseClick(tagged<QPushButton>(ControlKind::Button, 131), Qt::LeftButton);
    const CounterSetting& counter = m_core->config().Counters[0];
    QCOMPARE(counter.TargetDay, 500);
    // The date from the picker, the time of day the file held.
    QCOMPARE(counter.Start, QDateTime(QDate(2018, 5, 6), QTime(14, 0)));
    QCOMPARE(m_core->comm().txEntries(),
             (QStringList{QStringLiteral("w,1,무재해_1"), QStringLiteral("r,5,2")}));

    // Called without a numbered button (a shortcut, a script): nothing is applied.
    const qsizetype calls = m_dialogs.calls.size();
    m_window->settingsTab()->btnMujaeSaveClick();
    QCOMPARE(m_dialogs.calls.size(), calls);
    QCOMPARE(m_core->comm().txEntries().size(), 2);
}

void TestSettingsTab::fontSlotShowsDigitsAsTheBoardDraws()
{
    // An 8 x 8 digit font: 16 glyph cells in one row (see tests/datascreens/data).
    const QString fixture = QStringLiteral(SORVAK_TEST_DATA "/../../datascreens/data/font8x8.bmp");
    // The fixture is copied into the workspace's Font folder, since previews are looked up there.
    QDir(m_dir->path()).mkpath(QStringLiteral("Font"));
    QVERIFY(QFile::copy(fixture, m_dir->filePath(QStringLiteral("Font/font8x8.bmp"))));
    makeWindow("[SYSTEM]\r\nTxMode=7\r\n[Font_2]\r\nWidth=1\r\nHeight=8\r\nGap=8\r\n"
               "Image=font8x8.bmp\r\n");
    SettingsTab* tab = m_window->settingsTab();
    QCOMPARE(tagged<ImageView>(ControlKind::Image, 332)->image().size(), QSize(136, 10));
    QCOMPARE(tagged<QComboBox>(ControlKind::ComboBox, 352)->currentText(), QStringLiteral("8"));

    const QImage digits = tab->fontDigits(2)->image();
    const QString golden = QStringLiteral(SORVAK_TEST_DATA "/golden_font_digits.png");
    // With SORVAK_UPDATE_GOLDEN set, the current drawing is first written as the golden picture,
    // so that run compares the drawing with itself.
    if (qEnvironmentVariableIsSet("SORVAK_UPDATE_GOLDEN"))
        QVERIFY(digits.save(golden));
    const QImage expected(golden);
    QVERIFY2(!expected.isNull(), "golden picture missing");
    // The golden picture is converted to RGB32 before comparing, so the format the PNG loads in
    // cannot decide the result.
    QCOMPARE(digits, expected.convertToFormat(QImage::Format_RGB32));

    // Choosing the same image for slot 1 shows it there at once, before anything is saved.
    m_dialogs.fileNames << m_dir->filePath(QStringLiteral("Font/font8x8.bmp"));
    QTest::mouseClick(tagged<QPushButton>(ControlKind::Button, 341), Qt::LeftButton);
    QCOMPARE(tagged<QLineEdit>(ControlKind::Edit, 311)->text(), QStringLiteral("font8x8.bmp"));
    QCOMPARE(tagged<ImageView>(ControlKind::Image, 331)->image().size(), QSize(136, 10));
    // No side file: 16 pixels wide, gap 8; the digits are drawn with that width.
    QCOMPARE(tagged<QComboBox>(ControlKind::ComboBox, 351)->currentText(), QStringLiteral("16"));
    QCOMPARE(tagged<QSpinBox>(ControlKind::SpinEdit, 361)->value(), 8);
    // Slot 1 draws with width 16, not slot 2's 8, so its digits differ from slot 2's picture.
    QVERIFY(tab->fontDigits(1)->image() != digits);

    // Slot 2 saved with a wider gap: its digits are drawn with it at once.
    tagged<QSpinBox>(ControlKind::SpinEdit, 362)->setValue(12);
    // Saving slot 2 stores the new gap and redraws its digits at once with gap 12 instead of 8.
    QTest::mouseClick(tagged<QPushButton>(ControlKind::Button, 322), Qt::LeftButton);
    QCOMPARE(m_core->config().Fonts[1].Gap, 12);
    QVERIFY(tab->fontDigits(2)->image() != digits);
}

// Supplies main with the application object the widgets need; the moc include is required because
// the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestSettingsTab)
#include "tst_settingstab.moc"
