/*
 * Drives the background-screen page through its button handlers. The Page fixture builds an
 * AppCore in a temporary home, answers dialogs through ScriptedDialogs and leaves screen 1 read.
 * The tests cover the 20-slot element list (register, delete with shift-up, modify, colour
 * buttons, bold) and the CP949 byte limit and character set on texts and image names. They also
 * cover picking a background image by its name in Data, and Save and Transmit, which write the
 * layout and a 4-bit picture into Item and queue entries on comm. Results are read from
 * dataScreens().background(), the rendered picture, the recorded messages and comm's two queues.
 */
#include "app/appcore.h"
#include "core/cp949.h"
#include "datascreens/datascreenfiles.h"
#include "protocol/picturefile.h"
#include "scripteddialogs.h"
#include "ui/backgroundtab.h"
#include "ui/imageview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Counts pixels whose RGB is not black, ignoring alpha: a blank picture gives 0 and a fully red
// 256×48 one gives 12288.
int litPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
}

// A workspace, the application core and the page as the window's first activation leaves it:
// set up, reset and screen 1 read.
struct Page
{
    // Declared first, so it is destroyed last, after the tab and core that use it. The tab comes
    // after core and dialogs, so it goes before the objects it refers to.
    QTemporaryDir home;
    std::unique_ptr<AppCore> core;
    ScriptedDialogs dialogs;
    std::unique_ptr<BackgroundTab> tab;

    Page()
    {
        core = std::make_unique<AppCore>(home.path());
        core->FormCreate();
        tab = std::make_unique<BackgroundTab>(*core, dialogs);
        tab->resize(1266, 520);
        // Steps in the order the window's first activation takes them: build the controls, reset
        // the page, then read the selected screen.
        tab->setUp();
        tab->pageReset();
        tab->btnReadBackClick();
    }

    // Searches all descendants by object name; qFatal stops the run, so a renamed control fails at
    // once instead of yielding a null pointer.
    template <typename W> W* get(const char* name) const
    {
        W* w = tab->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    const DataBackground& background() const { return core->dataScreens().background(); }
    QListWidget* list() const { return get<QListWidget>("lstElement"); }
    // Reads the selection rather than the current row, because clearSelection leaves the current
    // row in place.
    int selectedRow() const
    {
        const auto items = list()->selectedItems();
        return items.isEmpty() ? -1 : list()->row(items.first());
    }
    void select(int row) { list()->setCurrentRow(row); } // as the operator's click
    // Sets only the controls; nothing is stored until a handler runs.
    void enter(const QString& text, int x = 0, int y = 0)
    {
        get<QLineEdit>("edtText")->setText(text);
        get<QSpinBox>("edtXPos")->setValue(x);
        get<QSpinBox>("edtYPos")->setValue(y);
    }
    // Calls the handler directly, as a click on the register button would.
    void registerText(const QString& text, int x = 0, int y = 0)
    {
        enter(text, x, y);
        tab->btnItemInClick();
    }
    // Only plain messages are kept; questions and file dialogs are left out.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Call& call : dialogs.calls)
            if (call.kind == u"message")
                texts.append(call.text);
        return texts;
    }
};

} // namespace

class TestBackgroundTab : public QObject
{
    Q_OBJECT
private slots:
    void setUpShowsThreeColoursAndTheFonts();
    void registerFillsFirstFreeSlot();
    void registerWithEmptyTextLeavesSlotFree();
    void registerWhenFull();
    void deleteFromTheMiddle();
    void modifyAndColourButtons();
    void boldThenRegularIsStored();
    void clickOnTheCurrentRowShowsIt();
    void longTextIsCutBetweenCharacters_data();
    void longTextIsCutBetweenCharacters();
    void scrollBarsMoveTheSelectedText();
    void pickedImageIsKeptByName_data();
    void pickedImageIsKeptByName();
    void removeImage();
    void saveWritesBothFilesAndQueuesScheduleLines();
    void transmitTwiceQueuesOnce();
    void saveIntoUnwritableFolder();
    void failedPictureKeepsTheOldPair();
    void textsCp949CannotHoldAreRefused();
    void pictureTooLargeForTheBoardIsNotQueued();
    void readAnotherScreenDropsChanges();
};

void TestBackgroundTab::setUpShowsThreeColoursAndTheFonts()
{
    Page page;
    auto* fonts = page.get<QComboBox>("cboFontName");
    QVERIFY(fonts->findText(QStringLiteral("굴림체")) >= 0);
    QVERIFY(fonts->findText(QStringLiteral("굴림")) >= 0);
    QVERIFY(fonts->findText(QStringLiteral("NanumGothic")) >= 0);
    QCOMPARE(fonts->currentText(), QStringLiteral("굴림체"));
    QCOMPARE(page.get<QSpinBox>("edtFontSize")->value(), 10);
    QVERIFY(page.get<QCheckBox>("chkBold")->isChecked());
    for (const char* name : {"btnBackR", "btnBackG", "btnBackY"})
        QVERIFY2(page.get<QPushButton>(name)->isVisibleTo(page.tab.get()), name);
    for (const char* name : {"btnBackClr4", "btnBackClr5", "btnBackClr6", "btnBackClr7"})
        QVERIFY2(!page.get<QPushButton>(name)->isVisibleTo(page.tab.get()), name);
    // 20 slots, empty ones shown as empty brackets; the preview is 256×48, its large view doubles
    // that, and the scroll bars' maxima equal the picture size.
    QCOMPARE(page.list()->count(), 20);
    QCOMPARE(page.list()->item(0)->text(), QStringLiteral("[]"));
    QCOMPARE(page.get<ImageView>("imgBackPart")->image().size(), QSize(256, 48));
    QCOMPARE(page.get<ImageView>("imgBackPartStrech")->image().size(), QSize(512, 96));
    QCOMPARE(page.get<QScrollBar>("scbHorBack")->maximum(), 256);
    QCOMPARE(page.get<QScrollBar>("scbVerBack")->maximum(), 48);
    QCOMPARE(page.get<QComboBox>("cboItem")->count(), 9);
}

void TestBackgroundTab::registerFillsFirstFreeSlot()
{
    Page page;
    // Slot 0 is filled, then slot 1; each row shows its text in brackets, and the new row becomes
    // selected.
    page.registerText(QStringLiteral("무재해"), 3, 4);
    page.registerText(QStringLiteral("온도"), 100, 20);
    QCOMPARE(page.background().Elements[0].Text, QStringLiteral("무재해"));
    QCOMPARE(page.background().Elements[1].X, 100);
    QCOMPARE(page.list()->item(1)->text(), QStringLiteral("[온도]"));
    QCOMPARE(page.selectedRow(), 1);
    // More than 20 lit pixels shows that text was drawn, without pinning down glyph shapes.
    QVERIFY(litPixels(page.tab->picture()) > 20);
    QCOMPARE(page.get<ImageView>("imgBackPartStrech")->image(),
             page.tab->picture().scaled(512, 96));
}

void TestBackgroundTab::registerWithEmptyTextLeavesSlotFree()
{
    Page page;
    // Empty text stores the position but leaves the slot free, so the next text still lands in
    // slot 0.
    page.registerText(QString(), 7, 8);
    QVERIFY(page.background().Elements[0].isFree());
    QCOMPARE(page.background().Elements[0].X, 7); // the controls were stored
    QCOMPARE(litPixels(page.tab->picture()), 0);
    page.registerText(QStringLiteral("가"));
    QCOMPARE(page.background().Elements[0].Text, QStringLiteral("가"));
    QVERIFY(page.background().Elements[1].isFree());
}

void TestBackgroundTab::registerWhenFull()
{
    Page page;
    for (int i = 0; i < 20; ++i)
        page.registerText(QString::number(i));
    const DataBackground before = page.background();
    page.registerText(QStringLiteral("스물하나"));
    // The 21st text brings only the full-list message and changes no slot.
    QCOMPARE(page.messages(), QStringList{QStringLiteral("더이상 저장할 수 없습니다")});
    QCOMPARE(page.background(), before);
}

void TestBackgroundTab::deleteFromTheMiddle()
{
    Page page;
    for (const char* text : {"A", "B", "C", "D", "E"})
        page.registerText(QString::fromLatin1(text));
    // Yellow working colour, so the check below can see that delete resets it.
    page.get<QPushButton>("btnBackY")->click();
    page.select(2);
    // Deleting row 2 moves D and E up one slot each and leaves the last slot equal to a default
    // element.
    page.tab->btnItemDelClick();
    const auto& e = page.background().Elements;
    QCOMPARE(e[2].Text, QStringLiteral("D"));
    QCOMPARE(e[3].Text, QStringLiteral("E"));
    QVERIFY(e[4].isFree());
    QCOMPARE(e[19], BackgroundElement{});
    // The default element carries the page's default font name.
    QCOMPARE(e[19].FontName, QStringLiteral("굴림체"));
    QCOMPARE(page.selectedRow(), -1);
    QCOMPARE(page.list()->item(2)->text(), QStringLiteral("[D]"));
    // The page was reset: red again.
    QCOMPARE(page.core->dataScreens().workElement.Color, ColorCodes::Red);
    // With no row selected, Delete and Modify change nothing.
    const DataBackground before = page.background();
    page.tab->btnItemDelClick();
    page.tab->btnModifyClick();
    QCOMPARE(page.background(), before);
}

void TestBackgroundTab::modifyAndColourButtons()
{
    Page page;
    page.registerText(QStringLiteral("안전"), 5, 5);
    page.select(0);
    // A colour button stores the working element without the edited controls.
    page.get<QSpinBox>("edtXPos")->setValue(60);
    // With a row selected, the colour is stored at once, but X stays 5 even though the spin box
    // shows 60.
    page.get<QPushButton>("btnBackG")->click();
    QCOMPARE(page.background().Elements[0].Color, ColorCodes::Green);
    QCOMPARE(page.background().Elements[0].X, 5);
    // Modify takes them in, keeping the working colour.
    page.tab->btnModifyClick();
    QCOMPARE(page.background().Elements[0].X, 60);
    QCOMPARE(page.background().Elements[0].Color, ColorCodes::Green);
    QCOMPARE(page.selectedRow(), 0);
    // Without a selected row a colour button only sets the working colour.
    page.list()->clearSelection();
    page.get<QPushButton>("btnBackY")->click();
    QCOMPARE(page.background().Elements[0].Color, ColorCodes::Green);
    QCOMPARE(page.core->dataScreens().workElement.Color, ColorCodes::Yellow);
}

void TestBackgroundTab::boldThenRegularIsStored()
{
    Page page;
    page.registerText(QStringLiteral("굵게"));
    // Unchecking bold affects only the next registration; the first slot keeps its weight.
    page.get<QCheckBox>("chkBold")->setChecked(false);
    page.registerText(QStringLiteral("보통"), 0, 24);
    QVERIFY(page.background().Elements[0].Bold);
    QVERIFY(!page.background().Elements[1].Bold);
    // Choosing the rows shows each one's weight.
    page.select(0);
    QVERIFY(page.get<QCheckBox>("chkBold")->isChecked());
    page.select(1);
    QVERIFY(!page.get<QCheckBox>("chkBold")->isChecked());
}

void TestBackgroundTab::clickOnTheCurrentRowShowsIt()
{
    Page page;
    page.tab->show();
    // Shown and exposed, so a real mouse click reaches the list's viewport.
    QVERIFY(QTest::qWaitForWindowExposed(page.tab.get()));
    page.registerText(QStringLiteral("하나"), 12, 3); // selects its row without a choice
    page.enter(QStringLiteral("바뀜"), 99, 9);
    QListWidget* list = page.list();
    // Clicking the row that is already current does not change the current row, yet the page must
    // still load that slot into the edits, overwriting what enter put there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(page.get<QLineEdit>("edtText")->text(), QStringLiteral("하나"));
    QCOMPARE(page.get<QSpinBox>("edtXPos")->value(), 12);
}

void TestBackgroundTab::longTextIsCutBetweenCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Each Hangul syllable takes two CP949 bytes, so 30 of them are 60 bytes, cut to 25 syllables
    // (50 bytes). With "a" in front, 1 + 2×25 = 51 is too many, so 24 syllables (49 bytes) are
    // kept and no character is split. Fifty ASCII letters fit exactly.
    const QString syllables = QString(30, QChar(u'가'));
    QTest::newRow("60 bytes of Korean") << syllables << QString(25, QChar(u'가'));
    QTest::newRow("odd byte before Korean")
        << QStringLiteral("a") + syllables << QStringLiteral("a") + QString(24, QChar(u'가'));
    QTest::newRow("exactly 50 bytes") << QString(50, QChar(u'x')) << QString(50, QChar(u'x'));
}

void TestBackgroundTab::longTextIsCutBetweenCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Page page;
    page.registerText(typed);
    QCOMPARE(page.background().Elements[0].Text, stored);
    QVERIFY(Cp949::byteLength(stored) <= BackgroundElement::TextRoom);
}

void TestBackgroundTab::scrollBarsMoveTheSelectedText()
{
    Page page;
    page.registerText(QStringLiteral("가"), 1, 1);
    page.select(0);
    // Selecting a row moves the bars to its position.
    QCOMPARE(page.get<QScrollBar>("scbHorBack")->value(), 1);
    page.get<QScrollBar>("scbHorBack")->setValue(200);
    page.get<QScrollBar>("scbVerBack")->setValue(30);
    // With a row selected, a bar updates the spin box and stores the new position straight into
    // that slot.
    QCOMPARE(page.get<QSpinBox>("edtXPos")->value(), 200);
    QCOMPARE(page.background().Elements[0].X, 200);
    QCOMPARE(page.background().Elements[0].Y, 30);
    // Without a selection the bars only set the edits.
    page.list()->clearSelection();
    page.get<QScrollBar>("scbHorBack")->setValue(10);
    QCOMPARE(page.get<QSpinBox>("edtXPos")->value(), 10);
    // With no selection the slot keeps X = 200.
    QCOMPARE(page.background().Elements[0].X, 200);
}

void TestBackgroundTab::pickedImageIsKeptByName_data()
{
    QTest::addColumn<bool>("inData");
    QTest::addColumn<int>("lit");
    // A copy in Data lights all 256 × 48 = 12288 pixels; with no copy there, the picture stays
    // black.
    QTest::newRow("file in Data") << true << 256 * 48;
    QTest::newRow("file elsewhere") << false << 0;
}

void TestBackgroundTab::pickedImageIsKeptByName()
{
    QFETCH(bool, inData);
    QFETCH(int, lit);
    Page page;
    QTemporaryDir elsewhere;
    QImage red(256, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picked = QDir(elsewhere.path()).filePath("배경.bmp");
    QVERIFY(red.save(picked));
    if (inData)
        QVERIFY(red.save(QDir(page.core->paths().Data).filePath("배경.bmp")));
    // The dialog answers with a full path in another folder, yet only the file name is stored, and
    // it is looked up in Data.
    page.dialogs.fileNames.append(picked);
    page.tab->btnFileFindClick();
    QCOMPARE(page.background().Image, QStringLiteral("배경.bmp"));
    QCOMPARE(page.get<QLineEdit>("edtBackImg")->text(), QStringLiteral("배경.bmp"));
    QCOMPARE(litPixels(page.tab->picture()), lit);
    // A file missing from Data is named to the operator.
    QCOMPARE(page.messages().size(), inData ? 0 : 1);
    // Cancelling changes nothing; editing the name by hand is not read back.
    page.tab->btnFileFindClick();
    page.get<QLineEdit>("edtBackImg")->setText(QStringLiteral("other.bmp"));
    // Save, then read again: the stored name survives, so the line edit is not a source.
    page.tab->btnSaveBackClick();
    page.tab->btnReadBackClick();
    QCOMPARE(page.background().Image, QStringLiteral("배경.bmp"));
}

void TestBackgroundTab::removeImage()
{
    Page page;
    QImage red(320, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(QDir(page.core->paths().Data).filePath("wide.bmp")));
    // A bare name whose file sits in Data.
    page.dialogs.fileNames.append(QStringLiteral("wide.bmp"));
    page.tab->btnFileFindClick();
    // Another size sets the picture's size; the large preview shows it scaled.
    QCOMPARE(page.tab->picture().size(), QSize(320, 64));
    // The large view stays 512×96 whatever the picture size.
    QCOMPARE(page.get<ImageView>("imgBackPartStrech")->image().size(), QSize(512, 96));
    page.tab->btnBackImgDeleteClick();
    QVERIFY(page.background().Image.isEmpty());
    QVERIFY(page.get<QLineEdit>("edtBackImg")->text().isEmpty());
    // Removing the image returns to the default 256×48 blank picture.
    QCOMPARE(page.tab->picture().size(), QSize(256, 48));
    QCOMPARE(litPixels(page.tab->picture()), 0);
}

void TestBackgroundTab::saveWritesBothFilesAndQueuesScheduleLines()
{
    Page page;
    Schedule& schedule = page.core->schedules().WorkingSchedule();
    schedule.at(3) = {2, 1, QStringLiteral("데이타_1.bmp"), 0, 5, 30};
    schedule.at(5) = {1, 0, QStringLiteral("데이타_1.bmp"), 0, 5, 30}; // an image, not a screen
    schedule.at(7) = {2, 2, QStringLiteral("데이타_2.bmp"), 0, 5, 30};
    schedule.at(40) = {2, 1, QStringLiteral("데이타_1.bmp"), 3, 5, 30};
    page.registerText(QStringLiteral("무재해"));
    page.tab->btnSaveBackClick();
    QCOMPARE(page.core->comm().txEntries(), (QStringList{QStringLiteral("A,3,데이타_1.bmp"),
                                                         QStringLiteral("A,40,데이타_1.bmp")}));
    // Save queues on txEntries only; Transmit uses txDatEntries.
    QVERIFY(page.core->comm().txDatEntries().isEmpty());
    QCOMPARE(page.messages(), QStringList{QStringLiteral("저장되었습니다")});

    const QString item = page.core->paths().Item;
    const PictureFile::Loaded bmp =
        PictureFile::load(DataScreenFiles::renderedBackgroundPath(item, 0));
    QVERIFY(bmp.ok());
    // The rendered picture is stored at 4 bits per pixel and reads back equal to the page's
    // picture.
    QCOMPARE(bmp.bitsPerPixel, 4);
    QCOMPARE(bmp.image, page.tab->picture());
    QCOMPARE(DataScreenFiles::readBackgroundFile(DataScreenFiles::backgroundFilePath(item, 0)),
             page.background());

    // With no line naming the screen, Save queues nothing and still confirms.
    page.get<QComboBox>("cboItem")->setCurrentIndex(5);
    page.tab->cboItemClick();
    page.tab->btnSaveBackClick();
    QCOMPARE(page.core->comm().txEntries().size(), 2);
    QCOMPARE(page.messages().size(), 2);
}

void TestBackgroundTab::transmitTwiceQueuesOnce()
{
    Page page;
    page.get<QComboBox>("cboItem")->setCurrentIndex(2);
    page.tab->cboItemClick();
    page.registerText(QStringLiteral("셋"));
    // Transmit twice on screen index 2 queues one entry and shows no message.
    page.tab->btnTxBackClick();
    page.tab->btnTxBackClick();
    QCOMPARE(page.core->comm().txDatEntries(), QStringList{QStringLiteral("A,43,데이타_3.bmp")});
    QVERIFY(page.core->comm().txEntries().isEmpty());
    QVERIFY(page.messages().isEmpty());
    QVERIFY(QFileInfo::exists(DataScreenFiles::renderedBackgroundPath(page.core->paths().Item, 2)));
}

void TestBackgroundTab::saveIntoUnwritableFolder()
{
    Page page;
    // A directory where the background file belongs cannot be replaced, even by root.
    const QString ini = DataScreenFiles::backgroundFilePath(page.core->paths().Item, 0);
    // A directory at the background file's path makes the write fail.
    QVERIFY(QDir().mkpath(ini));
    page.core->schedules().WorkingSchedule().at(1) = {2, 1, QStringLiteral("데이타_1.bmp"),
                                                      0, 5, 30};
    page.registerText(QStringLiteral("가"));
    page.tab->btnSaveBackClick();
    page.tab->btnTxBackClick();
    // Save and Transmit each report the failure once, and neither queues anything.
    QCOMPARE(page.messages().size(), 2);
    QVERIFY(page.messages().first().startsWith(QStringLiteral("화면을 저장할 수 없습니다.")));
    QVERIFY(page.core->comm().txEntries().isEmpty());
    QVERIFY(page.core->comm().txDatEntries().isEmpty());
    QVERIFY(QFileInfo(ini).isDir());
}

void TestBackgroundTab::failedPictureKeepsTheOldPair()
{
    Page page;
    page.registerText(QStringLiteral("옛 글"));
    page.tab->btnSaveBackClick();
    const QString item = page.core->paths().Item;
    const QString ini = DataScreenFiles::backgroundFilePath(item, 0);
    const QString bmp = DataScreenFiles::renderedBackgroundPath(item, 0);
    QFile oldIni(ini);
    QVERIFY(oldIni.open(QIODevice::ReadOnly));
    const QByteArray before = oldIni.readAll();
    oldIni.close();
    // The picture cannot be replaced (a folder stands in its place, even for root): the new
    // layout must not sit beside the old picture.
    QVERIFY(QFile::remove(bmp));
    // A folder now stands where the picture belongs.
    QVERIFY(QDir().mkpath(bmp));
    page.registerText(QStringLiteral("새 글"));
    page.tab->btnSaveBackClick();
    QVERIFY(page.messages().last().startsWith(QStringLiteral("화면을 저장할 수 없습니다.")));
    QVERIFY(oldIni.open(QIODevice::ReadOnly));
    // The old layout file is byte-for-byte unchanged.
    QCOMPARE(oldIni.readAll(), before);
    // No temporary file is left behind in Item after the failed save.
    QCOMPARE(QDir(item).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
}

void TestBackgroundTab::textsCp949CannotHoldAreRefused()
{
    Page page;
    // The last character has no CP949 code.
    const QString thai = QStringLiteral("온도ก");
    page.registerText(thai);
    QVERIFY(page.background().Elements[0].isFree());
    QCOMPARE(page.messages().size(), 1);
    // The message starts with the refused text.
    QVERIFY(page.messages().first().startsWith(thai));
    page.registerText(QStringLiteral("온도"));
    page.select(0);
    page.get<QLineEdit>("edtText")->setText(thai);
    page.tab->btnModifyClick();
    QCOMPARE(page.background().Elements[0].Text, QStringLiteral("온도"));
    QCOMPARE(page.messages().size(), 2);
    // The scroll bars do not store it either, and tell once.
    page.get<QScrollBar>("scbHorBack")->setValue(30);
    page.get<QScrollBar>("scbHorBack")->setValue(31);
    QCOMPARE(page.background().Elements[0].X, 0);
    QCOMPARE(page.messages().size(), 3);
    // A background image whose name CP949 cannot hold is not taken.
    page.dialogs.fileNames.append(QStringLiteral("배경ก.bmp"));
    page.tab->btnFileFindClick();
    QVERIFY(page.background().Image.isEmpty());
    QCOMPARE(page.messages().size(), 4);
}

void TestBackgroundTab::pictureTooLargeForTheBoardIsNotQueued()
{
    Page page;
    // Larger than the board takes; the message names the size as "512 × 96".
    QImage big(512, 96, QImage::Format_RGB32);
    big.fill(Qt::red);
    QVERIFY(big.save(QDir(page.core->paths().Data).filePath("big.bmp")));
    page.dialogs.fileNames.append(QStringLiteral("big.bmp"));
    page.tab->btnFileFindClick();
    page.core->schedules().WorkingSchedule().at(2) = {2, 1, QStringLiteral("데이타_1.bmp"),
                                                      0, 5, 30};
    // Transmit is refused and Save writes but queues nothing; each brings one message.
    page.tab->btnTxBackClick();
    page.tab->btnSaveBackClick();
    QVERIFY(page.core->comm().txDatEntries().isEmpty());
    QVERIFY(page.core->comm().txEntries().isEmpty());
    QCOMPARE(page.messages().size(), 2);
    QVERIFY(page.messages().first().contains(QStringLiteral("512 × 96")));
    // Saved all the same.
    QCOMPARE(PictureFile::load(DataScreenFiles::renderedBackgroundPath(page.core->paths().Item, 0))
                 .image.size(),
             QSize(512, 96));
}

void TestBackgroundTab::readAnotherScreenDropsChanges()
{
    Page page;
    page.registerText(QStringLiteral("저장 안 함"));
    // Reading again drops the unsaved registration, clearing the slot, the list row and the
    // picture.
    page.tab->btnReadBackClick();
    QVERIFY(page.background().Elements[0].isFree());
    QCOMPARE(page.list()->item(0)->text(), QStringLiteral("[]"));
    QCOMPARE(litPixels(page.tab->picture()), 0);
}

QTEST_MAIN(TestBackgroundTab)
#include "tst_backgroundtab.moc"
