/*
 * Drives the display-field tab of one workspace through its slots and its named child controls. It
 * then checks what lands in the core's data screens, in the field files, in the transmit queue and
 * in the scripted dialogs. Each test builds a Page, whose constructor writes screen 1's field
 * file, creates the core, runs FormCreate, builds the tab and then calls setUp and pageReset in
 * that order. Most tests then call btnReadDispStrClick before touching the list, because until
 * then the list is empty and saving is disabled. Controls are found by object name, so renaming
 * one in the tab turns these lookups into a fatal error.
 */
#include "app/appcore.h"
#include "datascreens/datascreenfiles.h"
#include "scripteddialogs.h"
#include "ui/displaytab.h"
#include "ui/imageview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The workspace with a display-field file for screen 1, the core and the page as the first
// activation leaves it: set up, reset and screen 1 read.
struct Page
{
    // Declared first so that it is destroyed last: members go in reverse order, so the tab goes
    // before the dialogs and the core it refers to, and the folder outlives both.
    QTemporaryDir home;
    std::unique_ptr<AppCore> core;
    ScriptedDialogs dialogs;
    std::unique_ptr<DisplayTab> tab;

    // Index 0 of the field files is what these tests call screen 1. A constructor cannot use
    // QVERIFY, so a failed write stops the whole run with qFatal.
    explicit Page(const DisplayFields& screen1 = {})
    {
        const WorkspacePaths paths = MakeWorkspace(home.path());
        QString error;
        // The file is written before AppCore is constructed, so it is already in place when the
        // core starts.
        if (!DataScreenFiles::writeDisplayFieldFile(
                DataScreenFiles::displayFieldFilePath(paths.Item, 0), screen1, &error))
            qFatal("fixture: %s", qPrintable(error));
        core = std::make_unique<AppCore>(home.path());
        core->FormCreate();
        tab = std::make_unique<DisplayTab>(*core, dialogs);
        tab->resize(1266, 520);
        tab->setUp();
        tab->pageReset();
    }

    // findChild searches all descendants by object name. A missing control aborts instead of
    // returning null, so callers can chain calls on the result.
    template <typename W> W* get(const char* name) const
    {
        W* w = tab->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Reads the core's copy, not the file, so it shows changes that are stored but not saved.
    const DisplayFields& fields(int screen = 0) const { return core->dataScreens().fields(screen); }
    // Setting the current row raises the list's own signals, so the tab reacts as it would to a
    // click: it loads the slot into the controls and writes the row's cell.
    void select(int row) { get<QListWidget>("lstElemDisp")->setCurrentRow(row); }
    // Keeps only the text of each recorded dialog, in call order, so a test can compare the whole
    // sequence of messages at once.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Call& call : dialogs.calls)
            texts.append(call.text);
        return texts;
    }
};

// Marks ten slots in use, 0 to 5 and 13 to 16, so slot 6 is the first row whose tick would make an
// eleventh field. The values vary by slot; for example, slot 13 gets 131 in the second position.
DisplayFields tenInUse()
{
    DisplayFields fields{};
    for (int slot : {0, 1, 2, 3, 4, 5, 13, 14, 15, 16})
        fields[size_t(slot)] = {true, 10 * slot + 1, 1, 1, ColorCodes::Red, slot + 1, 5, 0};
    return fields;
}

} // namespace

class TestDisplayTab : public QObject
{
    Q_OBJECT
private slots:
    void resetAndSetUp();
    void readWritesCellIntoSlotOne();
    void rowChoiceShowsTheSlot();
    void fieldLimit_data();
    void fieldLimit();
    void colourButtonKeepsUneditedControls();
    void scrollBarsAndFontChoiceStore();
    void saveThenTransmitQueueTwoEqualEntries();
    void saveIntoUnwritableFolder();
    void otherScreenIsReread();
    void fontFileChangesAreSeen();
};

void TestDisplayTab::resetAndSetUp()
{
    Page page;
    QVERIFY(!page.get<QPushButton>("btnSaveDispStr")->isEnabled());
    QCOMPARE(page.get<QListWidget>("lstElemDisp")->count(), 0);
    auto* fonts = page.get<QComboBox>("cboFontType");
    QCOMPARE(fonts->count(), 5);
    QCOMPARE(fonts->itemText(4), QStringLiteral("Font #5"));
    QCOMPARE(fonts->currentIndex(), 0);
    // isVisibleTo is checked against the tab because the tab is never shown, so isVisible would be
    // false for every control.
    for (const char* name : {"btnDispClr4", "btnDispClr5", "btnDispClr6", "btnDispClr7", "rbtMujae",
                             "rbtTime", "rbtSensor", "mmLog"})
        QVERIFY2(!page.get<QWidget>(name)->isVisibleTo(page.tab.get()), name);
    for (const char* name : {"btnDispR", "btnDispG", "btnDispY"})
        QVERIFY2(page.get<QWidget>(name)->isVisibleTo(page.tab.get()), name);
    QCOMPARE(page.get<QSpinBox>("edtDispXPos")->maximum(), 256);
    QCOMPARE(page.get<QSpinBox>("edtDispYPos")->maximum(), 48);
    // The stretched preview is twice the range the position boxes allow in each direction: 256 ×
    // 48 becomes 512 × 96.
    QCOMPARE(page.get<ImageView>("imgDispStrech")->image().size(), QSize(512, 96));
    QCOMPARE(page.get<ImageView>("imgFont")->image().size(), QSize(600, 64));
    // Reading the screen is what enables saving and fills the thirteen rows; row 6's text starts
    // with 35.
    page.tab->btnReadDispStrClick();
    QVERIFY(page.get<QPushButton>("btnSaveDispStr")->isEnabled());
    QCOMPARE(page.get<QListWidget>("lstElemDisp")->count(), 13);
    QCOMPARE(page.get<QListWidget>("lstElemDisp")->item(6)->text(),
             QStringLiteral("35,[현재시간] 시(24시)"));
}

// Reading selects row 0, which writes that row's cell into slot 0, replacing the file's 99 with 1.
// Slot 1 was never selected, so it keeps 0. Slot 15 lies beyond the thirteen rows and is compared
// whole to show it is left untouched.
void TestDisplayTab::readWritesCellIntoSlotOne()
{
    DisplayFields file{};
    file[0].MemAddr = 99;
    file[1].MemAddr = 0;
    file[15] = {true, 5, 6, 2, ColorCodes::Yellow, 42, 3, 1}; // beyond the list: kept
    Page page(file);
    page.tab->btnReadDispStrClick();
    QCOMPARE(page.fields()[0].MemAddr, 1);
    QCOMPARE(page.fields()[1].MemAddr, 0); // never chosen: as in the file
    QCOMPARE(page.fields()[15], file[15]);
    auto* list = page.get<QListWidget>("lstElemDisp");
    // If nothing is selected, value(0) gives a null item and row() returns -1, so the check fails
    // instead of crashing.
    QCOMPARE(list->row(list->selectedItems().value(0)), 0);
}

// Font type 3 appears as combo index 2, so the combo is one-based against the stored value. The
// colour goes to the core's workField, not to the slot. Slot 8's font 9 has no entry among five
// fonts, so the combo shows no choice (-1).
void TestDisplayTab::rowChoiceShowsTheSlot()
{
    DisplayFields file{};
    file[7] = {true, 120, 30, 3, ColorCodes::Green, 0, 2, 0};
    file[8] = {false, 1, 1, 9, ColorCodes::Red, 0, 2, 0}; // no such font slot
    Page page(file);
    page.tab->btnReadDispStrClick();
    page.select(7);
    // Selecting row 7 overwrote the file's address 0 with that row's 36.
    QCOMPARE(page.fields()[7].MemAddr, 36);
    QVERIFY(page.get<QCheckBox>("chkUse")->isChecked());
    QCOMPARE(page.get<QComboBox>("cboFontType")->currentIndex(), 2);
    QCOMPARE(page.get<QSpinBox>("edtDispXPos")->value(), 120);
    QCOMPARE(page.get<QScrollBar>("scbHorDisp")->value(), 120);
    QCOMPARE(page.get<QScrollBar>("scbVerDisp")->value(), 30);
    QCOMPARE(page.get<QSpinBox>("edtTotalLen")->value(), 2);
    QCOMPARE(page.core->dataScreens().workField.Color, ColorCodes::Green);
    page.select(8);
    QCOMPARE(page.get<QComboBox>("cboFontType")->currentIndex(), -1);
    // Choosing rows stores nothing but the cell.
    QCOMPARE(page.fields()[7].X, 120);
}

// Each case runs against tenInUse. Ticking row 6 would make an eleventh field, so it is refused
// with a message and stays unticked. Row 2 is already one of the ten, so it stays ticked without a
// message. Leaving row 6 unticked asks nothing.
void TestDisplayTab::fieldLimit_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("use");
    QTest::addColumn<bool>("storedInUse");
    QTest::newRow("eleventh field") << 6 << true << false;
    QTest::newRow("one of the ten, still ticked") << 2 << true << true;
    QTest::newRow("unused, unticked") << 6 << false << false;
}

void TestDisplayTab::fieldLimit()
{
    QFETCH(int, row);
    QFETCH(bool, use);
    QFETCH(bool, storedInUse);
    Page page(tenInUse());
    page.tab->btnReadDispStrClick();
    page.select(row);
    page.get<QCheckBox>("chkUse")->setChecked(use);
    page.get<QSpinBox>("edtDispXPos")->setValue(77);
    page.tab->btnDispModifyClick();
    // A message is due only when a tick is added to a slot that was not already in use.
    const bool message = use && !storedInUse;
    QCOMPARE(page.messages(),
             message ? QStringList{QStringLiteral("한 화면에 항목을 10개까지 표출할 수 있습니다.")}
                     : QStringList{});
    QCOMPARE(page.fields()[size_t(row)].Use, storedInUse);
    // A refused tick is also taken back in the check box, so the control and the stored slot
    // agree.
    QCOMPARE(page.get<QCheckBox>("chkUse")->isChecked(), storedInUse);
    // X is stored in all three cases, so the limit holds back only the Use flag.
    QCOMPARE(page.fields()[size_t(row)].X, 77); // the other values are stored
}

// A colour button stores only the colour, and it does so at once. The X typed as 90 stays 10 in
// the slot until Modify stores it. Modify then keeps the Yellow the button chose.
void TestDisplayTab::colourButtonKeepsUneditedControls()
{
    DisplayFields file{};
    file[0] = {true, 10, 5, 1, ColorCodes::Red, 1, 4, 0};
    Page page(file);
    page.tab->btnReadDispStrClick();
    page.get<QSpinBox>("edtDispXPos")->setValue(90);
    page.get<QPushButton>("btnDispY")->click();
    QCOMPARE(page.fields()[0].X, 10);
    QCOMPARE(page.fields()[0].Color, ColorCodes::Yellow);
    page.tab->btnDispModifyClick();
    QCOMPARE(page.fields()[0].X, 90);
    QCOMPARE(page.fields()[0].Color, ColorCodes::Yellow);
}

// Unlike Modify, these controls write straight into the slot. Slot 6 becomes an eleventh field in
// use, and no message is shown.
void TestDisplayTab::scrollBarsAndFontChoiceStore()
{
    Page page(tenInUse());
    page.tab->btnReadDispStrClick();
    page.select(6); // unused eleventh field
    page.get<QCheckBox>("chkUse")->setChecked(true);
    // The bars and the font choice store chkUse as it is, without the limit.
    page.get<QScrollBar>("scbHorDisp")->setValue(150);
    QCOMPARE(page.fields()[6].X, 150);
    QVERIFY(page.fields()[6].Use);
    page.get<QScrollBar>("scbVerDisp")->setValue(40);
    // The vertical bar also moves the Y box, so the two controls stay in step.
    QCOMPARE(page.get<QSpinBox>("edtDispYPos")->value(), 40);
    QCOMPARE(page.fields()[6].Y, 40);
    page.get<QComboBox>("cboFontType")->setCurrentIndex(3);
    page.tab->cboFontTypeClick();
    // Combo index 3 is stored as font type 4, the same one-based shift that selection undoes.
    QCOMPARE(page.fields()[6].FontType, 4);
    QVERIFY(page.messages().isEmpty());
}

// Combo index 3 selects field-file index 3, which the entry names as screen 4. After the save and
// the transmit, the queue holds two equal entries, and the only dialog is the save confirmation.
void TestDisplayTab::saveThenTransmitQueueTwoEqualEntries()
{
    Page page;
    page.tab->btnReadDispStrClick();
    page.get<QComboBox>("cboItemDispStr")->setCurrentIndex(3);
    page.tab->cboItemDispStrClick();
    page.get<QCheckBox>("chkUse")->setChecked(true);
    page.tab->btnDispModifyClick();
    page.tab->btnSaveDispStrClick();
    page.tab->btnTxDispStrClick();
    const QString entry = QStringLiteral("d,4,표출좌표");
    QCOMPARE(page.core->comm().txEntries(), (QStringList{entry, entry}));
    QCOMPARE(page.messages(), QStringList{QStringLiteral("저장되었습니다")});
    const DisplayFields saved = DataScreenFiles::readDisplayFieldFile(
        DataScreenFiles::displayFieldFilePath(page.core->paths().Item, 3));
    QCOMPARE(saved, page.fields(3));
    QVERIFY(saved[0].Use);
    QCOMPARE(saved[0].MemAddr, 1);
}

// A folder with the file's own name makes the write fail. Two messages follow, the first saying
// the screen could not be saved, and neither button queues anything.
void TestDisplayTab::saveIntoUnwritableFolder()
{
    Page page;
    page.tab->btnReadDispStrClick();
    const QString path = DataScreenFiles::displayFieldFilePath(page.core->paths().Item, 0);
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    page.tab->btnSaveDispStrClick();
    page.tab->btnTxDispStrClick();
    QCOMPARE(page.messages().size(), 2);
    QVERIFY(page.messages().first().startsWith(QStringLiteral("화면을 저장할 수 없습니다.")));
    QVERIFY(page.core->comm().txEntries().isEmpty());
}

// Screen 2's file (index 1) is written after the Page exists, so its contents only appear once it
// is chosen in the combo and read.
void TestDisplayTab::otherScreenIsReread()
{
    Page page;
    const WorkspacePaths& paths = page.core->paths();
    DisplayFields screen2{};
    screen2[4] = {true, 33, 3, 2, ColorCodes::Green, 5, 4, 0};
    QString error;
    QVERIFY(DataScreenFiles::writeDisplayFieldFile(
        DataScreenFiles::displayFieldFilePath(paths.Item, 1), screen2, &error));
    page.tab->btnReadDispStrClick();
    page.get<QComboBox>("cboItemDispStr")->setCurrentIndex(1);
    page.tab->cboItemDispStrClick();
    QCOMPARE(page.fields(1)[4].X, 33);
    // A stored, unsaved change is dropped when the screen is read again.
    page.select(4);
    page.get<QSpinBox>("edtDispXPos")->setValue(200);
    page.tab->btnDispModifyClick();
    QCOMPARE(page.fields(1)[4].X, 200);
    // Reading the same screen again reloads the file, so the Modify that stored 200 is lost and X
    // is back to 33.
    page.tab->cboItemDispStrClick();
    QCOMPARE(page.fields(1)[4].X, 33);
}

// Slot 4 is in use with a length of four, so a font sheet lit everywhere gives four 8 × 8 glyphs:
// 4 × 8 × 8 = 256 pixels. Each render rereads the font file, so a change on disk shows without a
// restart.
void TestDisplayTab::fontFileChangesAreSeen()
{
    DisplayFields file{};
    file[4] = {true, 1, 1, 1, ColorCodes::Red, 5, 4, 0}; // "1234" before the board answered
    Page page(file);
    const QString font = QDir(page.core->paths().Font).filePath(QStringLiteral("digits.bmp"));
    const auto writeSheet = [&font](Qt::GlobalColor colour) {
        // A sheet filled with a single colour, so every glyph in it is either fully lit or fully
        // dark.
        QImage sheet(16 * 8, 8, QImage::Format_RGB32);
        sheet.fill(colour);
        return sheet.save(font, "BMP");
    };
    const auto litPixels = [&page] {
        QImage picture;
        page.core->RenderDataScreen(0, picture);
        int lit = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                lit += (picture.pixel(x, y) & 0xFFFFFF) != 0;
        return lit;
    };
    // The slot names a file chosen after start-up: it is drawn with at once.
    QVERIFY(writeSheet(Qt::white));
    // The slot is set after the core has started, and the very next render already uses it.
    page.core->config().Fonts[0] = {1, 8, 8, QStringLiteral("digits.bmp")};
    QCOMPARE(litPixels(), 4 * 8 * 8);
    // Replaced on disk by a sheet without white: nothing lit, without a restart.
    QVERIFY(writeSheet(Qt::gray));
    QCOMPARE(litPixels(), 0);
    QVERIFY(writeSheet(Qt::white));
    QCOMPARE(litPixels(), 4 * 8 * 8);
    // A missing file draws nothing, not the font drawn before.
    QVERIFY(QFile::remove(font));
    QCOMPARE(litPixels(), 0);
}

QTEST_MAIN(TestDisplayTab)
#include "tst_displaytab.moc"
