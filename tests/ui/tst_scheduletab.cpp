// The schedule tab as the operator uses it: the grid, the file list, the preview, the line
// buttons, the drop-down lists, the check before sending and the progress of a transmission.
#include "app/appcore.h"
#include "datascreens/datascreens.h"
#include "protocol/picturefile.h"
#include "schedule/paintlauncher.h"
#include "schedule/schedulefile.h"
#include "schedule/scheduletablemodel.h"
#include "scripteddialogs.h"
#include "ui/imageview.h"
#include "ui/scheduletab.h"
#include "ui/tfrmmain.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Red in every fourth column and black elsewhere, so a scaled preview shows which source column
// each pixel came from. At double size, x 0 and 1 come from column 0 (red), x 2 from column 1
// (black), and x 9 from column 4 (red).
QImage stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x % 4 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
    return image;
}

} // namespace

// init and cleanup run around every test, so each test gets a fresh folder, core, window and
// dialog script.
class TstScheduleTab : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsAndGrid();
    void doubleClicksAddInOrderAtTheCurrentRow();
    void lineButtonsActOnTheCurrentRow();
    void dropDownChoiceIsStoredAtOnce();
    void previewShowsTheClickedItem();
    void dataScreenPreviewDrawsLiveFields();
    void sendingAsksAboutPicturesTheBoardCannotShow();
    void rowsAndStatusBarShowTheTransmission();
    void deleteAsksAndTakesSideFiles();
    void newScheduleAsksFirst();
    void imageEditorFailureIsSaid();
    void listFollowsTheCheckedRadioButton_data();
    void listFollowsTheCheckedRadioButton();
    void namesTheFileWouldChangeAreRefusedWithAMessage();

private:
    // By default writes a 256 × 48 stripes picture as a 24-bit file. A failure is reported with
    // the error text PictureFile returns.
    void writeImage(const QString& relative, const QImage& image = stripes(256, 48));
    void clickFile(const QString& name, bool twice);
    QPushButton* button(const char* name) const;

    // cleanup resets these explicitly: first the window, then the core it refers to, then the
    // folder their files live in.
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<TfrmMain> m_window;
    // Owned by m_window, so it is never deleted on its own.
    ScheduleTab* m_tab = nullptr;
};

void TstScheduleTab::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Clears the answers and calls left by the previous test.
    m_dialogs = ScriptedDialogs();
    QDir(m_dir->path()).mkpath(QStringLiteral("Info"));
    QFile config(m_dir->filePath(QStringLiteral("Info/config.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // Only the transmit mode is set. The Windows-style line ends match the ini format the core
    // reads.
    config.write("[SYSTEM]\r\nTxMode=7\r\n"); // no link: nothing leaves the queue by itself
    config.close();
    m_core = std::make_unique<AppCore>(m_dir->path());
    m_window = std::make_unique<TfrmMain>(*m_core, m_dialogs);
    m_tab = m_window->scheduleTab();
    // Three pictures in Data, one with an upper-case extension, plus one data-screen picture in
    // Item. fillOnActivation fills the list as the first showing of the tab would.
    for (const char* name : {"a.bmp", "b.BMP", "c.bmp"})
        writeImage(QStringLiteral("Data/") + QLatin1String(name));
    writeImage(QStringLiteral("Item/데이타_2.bmp"));
    m_tab->fillOnActivation();
}

void TstScheduleTab::cleanup()
{
    m_window.reset();
    m_core.reset();
    m_dir.reset();
}

void TstScheduleTab::writeImage(const QString& relative, const QImage& image)
{
    QString error;
    QVERIFY2(PictureFile::save(image, m_dir->filePath(relative), 24, &error), qPrintable(error));
}

// Matches the display text exactly, starting from row 0 and taking the first hit. The list's
// signals are emitted directly, so the handlers run without a visible window. A missing name fails
// inside this helper; the failure is recorded, but the calling test keeps running.
void TstScheduleTab::clickFile(const QString& name, bool twice)
{
    QListView* list = m_tab->flbList();
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                       name, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    list->setCurrentIndex(found.first());
    if (twice)
        emit list->doubleClicked(found.first());
    else
        emit list->clicked(found.first());
}

// Returns null when there is no such button; controlsAndGrid checks for that before reading
// captions.
QPushButton* TstScheduleTab::button(const char* name) const
{
    return m_tab->findChild<QPushButton*>(QLatin1String(name));
}

void TstScheduleTab::controlsAndGrid()
{
    QStringList captions;
    for (const char* name : {"btnNewSch", "btnOpenSch", "btnSaveSch", "btnTxTime", "btnTxSch",
                             "btnMoveUp", "btnMoveDown", "btnSchDelete", "btnListUpdate",
                             "btnFileDelete", "btnEditBmp", "btnEditText", "btnImgDirOpen"}) {
        QVERIFY2(button(name), name);
        captions << button(name)->text();
    }
    QCOMPARE(captions,
             (QStringList{"새 스케줄", "스케줄 열기", "스케줄 저장", "시간 전송", "스케줄 전송",
                          "위로 이동", "아래로 이동", "라인 삭제", "목록 갱신", "파일 삭제",
                          "이미지 편집", "텍스트 편집", "이미지 폴더 열기"}));
    QCOMPARE(m_tab->grpSch()->title(), QStringLiteral("스케줄 [ noname.sch ]"));
    QTableView* grid = m_tab->grdSch();
    // The grid always shows forty rows, whether or not they are used.
    QCOMPARE(grid->model()->rowCount(), 40);
    QList<int> widths;
    for (int c = 0; c < 6; ++c)
        widths << grid->columnWidth(c);
    QCOMPARE(widths, (QList<int>{50, 60, 400, 200, 100, 100}));
    QVERIFY(!grid->accessibleName().isEmpty());
    QVERIFY(!m_tab->flbList()->accessibleName().isEmpty());
    QVERIFY(!m_tab->imgSch()->accessibleName().isEmpty());
    QCOMPARE(m_tab->imgSch()->image().size(), QSize(512, 96));

    // The image list is shown first, ".BMP" included; the data screen list on its button.
    QCOMPARE(m_tab->flbList()->model()->rowCount(), 3);
    auto* rbtData = m_tab->findChild<QRadioButton*>(QStringLiteral("rbtData"));
    QCOMPARE(rbtData->text(), QStringLiteral("데이타(*.bmp)"));
    // Switching to data screens lists the pictures in Item instead of those in Data.
    rbtData->click();
    QCOMPARE(m_tab->flbList()->model()->index(0, 0).data().toString(),
             QStringLiteral("데이타_2.bmp"));
}

// Grid rows are one-based. Each double-click places the file at the current row and moves one row
// down, so three files starting at row 1 leave the current row at 4.
void TstScheduleTab::doubleClicksAddInOrderAtTheCurrentRow()
{
    m_tab->setCurrentRow(1);
    for (const char* name : {"c.bmp", "a.bmp", "b.BMP"})
        clickFile(QLatin1String(name), true);
    QCOMPARE(m_tab->currentRow(), 4);
    m_tab->findChild<QRadioButton*>(QStringLiteral("rbtData"))->click();
    clickFile(QStringLiteral("데이타_2.bmp"), true);

    QTableView* grid = m_tab->grdSch();
    // Converts a one-based grid row into the model's zero-based row.
    const auto cell = [grid](int row, int column) {
        return grid->model()->index(row - 1, column).data().toString();
    };
    QCOMPARE(cell(1, 2), QStringLiteral("c.bmp"));
    QCOMPARE(cell(3, 2), QStringLiteral("b.BMP"));
    QCOMPARE(cell(4, 1), QStringLiteral("데이터"));
    QCOMPARE(cell(4, 2), QStringLiteral("[2] 데이타_2.bmp"));
    QCOMPARE(m_tab->currentRow(), 5);
    // The silent save wrote every edit.
    QCOMPARE(ScheduleFile::read(m_core->schedules().workingPath()),
             m_core->schedules().WorkingSchedule());
}

// After the additions, rows 1 to 3 hold a, b and c, and schedule refers to the live working copy.
// Move up on row 1 stays at 1. Move down swaps a into row 2 and follows it. Deleting row 2 then
// pulls c up into it and leaves two lines in use.
void TstScheduleTab::lineButtonsActOnTheCurrentRow()
{
    m_tab->setCurrentRow(1);
    for (const char* name : {"a.bmp", "b.BMP", "c.bmp"})
        clickFile(QLatin1String(name), true);
    const Schedule& schedule = m_core->schedules().WorkingSchedule();

    m_tab->setCurrentRow(1);
    button("btnMoveUp")->click();
    QCOMPARE(m_tab->currentRow(), 1);
    button("btnMoveDown")->click();
    QCOMPARE(m_tab->currentRow(), 2);
    QCOMPARE(schedule.at(2).File, QStringLiteral("a.bmp"));
    button("btnSchDelete")->click();
    QCOMPARE(m_tab->currentRow(), 2);
    QCOMPARE(schedule.at(2).File, QStringLiteral("c.bmp"));
    QCOMPARE(schedule.usedCount(), 2);
    QCOMPARE(ScheduleFile::read(m_core->schedules().workingPath()), schedule);
}

// Column 4 of model row 0 is the speed of grid row 1. Opening its editor gives a fixed list of
// nine choices that opens on the current 5.
void TstScheduleTab::dropDownChoiceIsStoredAtOnce()
{
    m_tab->setCurrentRow(1);
    clickFile(QStringLiteral("a.bmp"), true);
    QTableView* grid = m_tab->grdSch();
    const QModelIndex speed = grid->model()->index(0, 4);
    grid->setCurrentIndex(speed);
    grid->edit(speed);
    auto* combo = grid->findChild<QComboBox*>(QStringLiteral("grdSchCombo"));
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 9);
    QCOMPARE(combo->currentText(), QStringLiteral("5")); // opens on the current value
    combo->setCurrentIndex(8);
    // setCurrentIndex does not emit activated, so it is emitted by hand, as a user's choice would.
    // The choice reaches the schedule, the grid and the file, with no save in between.
    emit combo->activated(8);
    QCOMPARE(m_core->schedules().WorkingSchedule().at(1).Speed, 9);
    QCOMPARE(grid->model()->index(0, 4).data().toString(), QStringLiteral("9"));
    QCOMPARE(ScheduleFile::read(m_core->schedules().workingPath()).at(1).Speed, 9);
}

// A single click only previews: the 256 × 48 stripes appear at 512 × 96, with the column pattern
// traced at stripes().
void TstScheduleTab::previewShowsTheClickedItem()
{
    clickFile(QStringLiteral("a.bmp"), false);
    const QImage shown = m_tab->imgSch()->image();
    QCOMPARE(shown.size(), QSize(512, 96));
    QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(shown.pixel(2, 0), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(9, 95), qRgb(255, 0, 0));

    // A line whose picture went missing previews black and says so.
    m_core->schedules().WorkingSchedule().at(3) = {1, 0, QStringLiteral("gone.bmp"), 0, 5, 30};
    // The line is written straight into the schedule, so the missing file is only noticed when the
    // row is clicked.
    m_tab->setCurrentRow(3);
    m_tab->grdSchClick();
    QCOMPARE(m_dialogs.calls.size(), 1);
    QCOMPARE(m_dialogs.calls[0].text, QStringLiteral("gone.bmp 파일을 읽을 수 없습니다."));
    QImage black(512, 96, QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(m_tab->imgSch()->image().convertToFormat(QImage::Format_RGB32), black);
}

void TstScheduleTab::dataScreenPreviewDrawsLiveFields()
{
    // The clock " 9:05" in the 8 × 8 fixture font over the fixture background, as screen 3.
    const QString fixtures = QStringLiteral(SORVAK_TEST_DATA "/../../datascreens/data/");
    QVERIFY(QFile::copy(fixtures + QStringLiteral("font8x8.bmp"),
                        m_dir->filePath(QStringLiteral("Font/font8x8.bmp"))));
    // QFile::copy does not overwrite an existing file, so any picture already at that name is
    // removed first.
    QFile::remove(m_dir->filePath(QStringLiteral("Item/데이타_3.bmp")));
    QVERIFY(QFile::copy(fixtures + QStringLiteral("background.bmp"),
                        m_dir->filePath(QStringLiteral("Item/데이타_3.bmp"))));
    m_core->config().Fonts[0] = {1, 8, 7, QStringLiteral("font8x8.bmp")};
    // The font slot is set and then loaded, so the preview draws with this font.
    QVERIFY(m_core->LoadFontImage(0));
    // A fixed clock keeps the drawn time the same on every run.
    m_core->comm().setClock([] { return QDateTime(QDate(2017, 9, 20), QTime(9, 5)); });
    // Index 2 is screen 3. Three fields, in red, green and yellow, are placed on one line at Y 20.
    DisplayFields* fields = m_core->dataScreens().mutableFields(2);
    QVERIFY(fields);
    (*fields)[0] = {true, 100, 20, 1, ColorCodes::Red, 35, 2, 0};
    (*fields)[1] = {true, 114, 20, 1, ColorCodes::Green, 39, 1, 0};
    (*fields)[2] = {true, 121, 20, 1, ColorCodes::Yellow, 36, 2, 0};

    // From the content list, and from a schedule line of screen 3.
    m_tab->findChild<QRadioButton*>(QStringLiteral("rbtData"))->click();
    clickFile(QStringLiteral("데이타_3.bmp"), false);
    const QImage fromList = m_tab->imgSch()->image().convertToFormat(QImage::Format_RGB32);
    const QString golden = QStringLiteral(SORVAK_TEST_DATA "/golden_schedule_datascreen.png");
    // With that environment variable set, the golden picture is rewritten from this run before the
    // comparison.
    if (qEnvironmentVariableIsSet("SORVAK_WRITE_GOLDEN"))
        fromList.save(golden);
    QCOMPARE(fromList, QImage(golden).convertToFormat(QImage::Format_RGB32));

    clickFile(QStringLiteral("데이타_3.bmp"), true);
    m_tab->setCurrentRow(1);
    // Blanking the preview first means a match can only come from the grid click drawing it anew.
    m_tab->imgSch()->setBlank(QSize(512, 96));
    m_tab->grdSchClick();
    QCOMPARE(m_tab->imgSch()->image().convertToFormat(QImage::Format_RGB32), fromList);
    QVERIFY(m_dialogs.calls.isEmpty());
}

// b.BMP is removed after it has been added, so sending finds a line whose picture is missing.
void TstScheduleTab::sendingAsksAboutPicturesTheBoardCannotShow()
{
    m_tab->setCurrentRow(1);
    clickFile(QStringLiteral("a.bmp"), true);
    clickFile(QStringLiteral("b.BMP"), true);
    QFile::remove(m_dir->filePath(QStringLiteral("Data/b.BMP")));

    // The scripted answer is what the next question receives; No leaves the queue empty.
    m_dialogs.answers = {Dialogs::Answer::No};
    button("btnTxSch")->click();
    QCOMPARE(m_dialogs.calls.size(), 1);
    QCOMPARE(m_dialogs.calls[0].kind, QStringLiteral("question"));
    QVERIFY(m_dialogs.calls[0].text.contains(QStringLiteral("2: b.BMP (파일 없음)")));
    QVERIFY(m_core->comm().txEntries().isEmpty());

    m_dialogs.answers = {Dialogs::Answer::Yes};
    button("btnTxSch")->click();
    // One clear entry, one entry per line numbered by row, and one store entry.
    QCOMPARE(m_core->comm().txEntries(),
             (QStringList{"L,3,초기화", "A,1,a.bmp", "A,2,b.BMP", "S,3,저장"}));

    // Nothing to ask about: queued at once, after what is there.
    m_tab->setCurrentRow(2);
    button("btnSchDelete")->click();
    m_dialogs.calls.clear();
    button("btnTxSch")->click();
    QVERIFY(m_dialogs.calls.isEmpty());
    // The first four entries are from the earlier send; the new ones follow them.
    QCOMPARE(m_core->comm().txEntries().mid(4),
             (QStringList{"L,3,초기화", "A,1,a.bmp", "S,3,저장"}));
    button("btnTxTime")->click();
    QCOMPARE(m_core->comm().txEntries().last(), QStringLiteral("T,0,시간"));
}

// The bar stays hidden until a send starts. It counts only schedule items, so one line reads "0 /
// 1" even though three entries are queued. Row 1 is marked with a tooltip and a background; row 2
// has neither.
void TstScheduleTab::rowsAndStatusBarShowTheTransmission()
{
    m_tab->setCurrentRow(1);
    clickFile(QStringLiteral("a.bmp"), true);
    QProgressBar* progress = m_tab->transferProgress();
    QVERIFY(progress && !progress->isVisibleTo(m_window.get()));
    button("btnTxSch")->click();
    QVERIFY(progress->isVisibleTo(m_window.get()));
    QCOMPARE(progress->text(), QStringLiteral("0 / 1")); // the items, not the clear and store
    const QModelIndex row1 = m_tab->grdSch()->model()->index(0, 2);
    QCOMPARE(row1.data(Qt::ToolTipRole).toString(), QStringLiteral("대기"));
    QVERIFY(row1.data(Qt::BackgroundRole).isValid());
    QVERIFY(!m_tab->grdSch()->model()->index(1, 2).data(Qt::ToolTipRole).isValid());

    // No link: the clear entry goes out into the void and is never answered.
    CommCore& comm = m_core->comm();
    // Capped at 200 ticks, so a queue that never empties fails the checks below instead of hanging
    // the run.
    for (int tick = 0; tick < 200 && !comm.txEntries().isEmpty(); ++tick)
        comm.RunTick();
    QCOMPARE(row1.data(Qt::ToolTipRole).toString(), QStringLiteral("취소"));
    QCOMPARE(progress->text(), QStringLiteral("0 / 1"));
    // The send has ended: the bar goes after a moment.
    QTRY_VERIFY(!progress->isVisibleTo(m_window.get()));

    // A line inserted at row 1 afterwards, or a new schedule, shows nothing of that send.
    m_tab->setCurrentRow(1);
    clickFile(QStringLiteral("b.BMP"), true);
    QVERIFY(!row1.data(Qt::ToolTipRole).isValid());
    QVERIFY(!m_tab->grdSch()->model()->index(1, 2).data(Qt::ToolTipRole).isValid());
}

// One case toggles the button through its accessibility action; the other moves to it with an
// arrow key.
void TstScheduleTab::listFollowsTheCheckedRadioButton_data()
{
    QTest::addColumn<bool>("accessible");
    QTest::newRow("assistive technology's toggle") << true;
    QTest::newRow("arrow key") << false;
}

void TstScheduleTab::listFollowsTheCheckedRadioButton()
{
    // Not only a mouse click switches the list between images and data screens.
    QFETCH(bool, accessible);
    auto* rbtBmp = m_tab->findChild<QRadioButton*>(QStringLiteral("rbtBmp"));
    auto* rbtData = m_tab->findChild<QRadioButton*>(QStringLiteral("rbtData"));
    const auto listed = [this] {
        QStringList names;
        for (int row = 0; row < m_tab->flbList()->model()->rowCount(); ++row)
            names << m_tab->flbList()->model()->index(row, 0).data().toString();
        return names;
    };
    QCOMPARE(listed(), (QStringList{"a.bmp", "b.BMP", "c.bmp"}));
    if (accessible) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(rbtData);
        QVERIFY(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    } else {
        // Keyboard input needs an active window with the schedule page current, which the
        // accessibility path does not.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->pgMain()->setCurrentWidget(m_tab);
        rbtBmp->setFocus();
        QTest::keyClick(rbtBmp, Qt::Key_Right);
    }
    QVERIFY(rbtData->isChecked());
    QCOMPARE(listed(), QStringList{"데이타_2.bmp"});
    // Checking the button in code also switches the list, so the list follows the checked state,
    // not only clicks.
    rbtBmp->setChecked(true);
    QCOMPARE(listed(), (QStringList{"a.bmp", "b.BMP", "c.bmp"}));
}

// A comma in the name or a leading space is refused. Each double-click gives one message starting
// with the name and a line break, adds no line, and leaves the current row at 1.
void TstScheduleTab::namesTheFileWouldChangeAreRefusedWithAMessage()
{
    for (const char* name : {"a,b.bmp", " lead.bmp"})
        writeImage(QStringLiteral("Data/") + QString::fromUtf8(name));
    // Refreshing the list picks up the two files written after init.
    button("btnListUpdate")->click();
    m_tab->setCurrentRow(1);
    for (const char* name : {"a,b.bmp", " lead.bmp"}) {
        m_dialogs.calls.clear();
        clickFile(QString::fromUtf8(name), true);
        QCOMPARE(m_dialogs.calls.size(), 1);
        QVERIFY(m_dialogs.calls[0].text.startsWith(QString::fromUtf8(name) + QLatin1Char('\n')));
        QCOMPARE(m_core->schedules().WorkingSchedule().usedCount(), 0);
        QCOMPARE(m_tab->currentRow(), 1);
    }
}

// Two side files share the picture's base name. With No, all of them stay. With Yes, all three go,
// and Data holds only the three pictures from init. Deleting a data-screen picture is refused with
// a message, and the file stays.
void TstScheduleTab::deleteAsksAndTakesSideFiles()
{
    for (const char* name : {"hello.rtf", "hello.rtf.ini"})
        QFile(m_dir->filePath(QStringLiteral("Data/") + QLatin1String(name)))
            .open(QIODevice::WriteOnly);
    writeImage(QStringLiteral("Data/hello.rtf.bmp"));
    button("btnListUpdate")->click();
    clickFile(QStringLiteral("hello.rtf.bmp"), false);

    m_dialogs.answers = {Dialogs::Answer::No};
    button("btnFileDelete")->click();
    QCOMPARE(m_dialogs.calls.last().text, QStringLiteral("hello.rtf.bmp 을 삭제하시겠습니까?"));
    QCOMPARE(m_dialogs.calls.last().title, QStringLiteral("파일 삭제"));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Data/hello.rtf.bmp"))));

    m_dialogs.answers = {Dialogs::Answer::Yes};
    button("btnFileDelete")->click();
    // QDir sorts its entries by name by default, so the order compared here is fixed.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("Data"))).entryList(QDir::Files),
             (QStringList{"a.bmp", "b.BMP", "c.bmp"}));
    QCOMPARE(m_tab->flbList()->model()->rowCount(), 3);

    m_tab->findChild<QRadioButton*>(QStringLiteral("rbtData"))->click();
    clickFile(QStringLiteral("데이타_2.bmp"), false);
    m_dialogs.calls.clear();
    button("btnFileDelete")->click();
    QCOMPARE(m_dialogs.calls.size(), 1);
    QCOMPARE(m_dialogs.calls[0].text, QStringLiteral("데이터 파일은 삭제할 수 없습니다"));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Item/데이타_2.bmp"))));
}

// With a named schedule and one line in it, New asks first. No keeps the line. Yes empties the
// schedule and names it noname.sch again.
void TstScheduleTab::newScheduleAsksFirst()
{
    m_core->schedules().setCurrentSchFile(QStringLiteral("site.sch"));
    clickFile(QStringLiteral("a.bmp"), true);
    m_dialogs.answers = {Dialogs::Answer::No};
    button("btnNewSch")->click();
    QCOMPARE(m_dialogs.calls.last().text, QStringLiteral("새 스케줄을 작성하시겠습니까?"));
    QCOMPARE(m_core->schedules().WorkingSchedule().usedCount(), 1);
    m_dialogs.answers = {Dialogs::Answer::Yes};
    button("btnNewSch")->click();
    QCOMPARE(m_core->schedules().WorkingSchedule().usedCount(), 0);
    QCOMPARE(m_tab->grpSch()->title(), QStringLiteral("스케줄 [ noname.sch ]"));
    QCOMPARE(m_tab->grdSch()->model()->index(0, 2).data().toString(), QString());
}

// Both launcher hooks are replaced: no program is found, so the picture goes to the desktop
// opener, which reports failure. The test checks which file was handed over and that one message
// follows.
void TstScheduleTab::imageEditorFailureIsSaid()
{
    QStringList started;
    PaintLauncher& paint = m_tab->paintLauncher();
    paint.findProgram = [](const QString&) { return QString(); };
    paint.openWithDesktop = [&started](const QString& file) {
        started << file;
        return false;
    };
    button("btnEditBmp")->click();
    QCOMPARE(started, QStringList{m_dir->filePath(QStringLiteral("Data/제목없음.bmp"))});
    QCOMPARE(m_dialogs.calls.size(), 1);
    QVERIFY(m_dialogs.calls[0].text.startsWith(QStringLiteral("이미지 편집 프로그램을")));
}

QTEST_MAIN(TstScheduleTab)
#include "tst_scheduletab.moc"
