/*
 * Builds and runs the background editor page for the data screens. The controls, the element list
 * and the working element in AppCore's DataScreens move together: a list click copies an element
 * into the working element and the controls, while Register, Modify and the scroll bars copy the
 * controls back through takeControls into an element. Each change re-renders m_picture through
 * BackgroundPicture and shows it in both preview groups. Save writes the screen's settings and
 * picture and then queues "A" commands for the schedule lines that show this bitmap; Transmit
 * writes and queues the bitmap itself.
 */
#include "ui/backgroundtab.h"

#include "app/appcore.h"
#include "core/cp949.h"
#include "core/dialogs.h"
#include "datascreens/backgroundpicture.h"
#include "datascreens/datascreenfiles.h"
#include "protocol/imagecommand.h"
#include "ui/imageview.h"
#include "ui/pagecontrols.h"
#include "ui/previewgroups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

using PageControls::colourButton;
using PageControls::label;
using PageControls::named;

BackgroundTab::BackgroundTab(AppCore& core, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_core(core), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("tabBack"));
    buildControls();
    // The picture starts as a black, board-sized image, so the previews and a Save made before any
    // read have something to show and write.
    m_picture = QImage(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
    m_picture.fill(Qt::black);
}

void BackgroundTab::buildControls()
{
    label(QStringLiteral("화면 선택 : "), this, 10, 10);
    m_cboItem = named(new QComboBox(this), "cboItem", QStringLiteral("화면 선택"));
    m_cboItem->addItems(DataScreenFiles::ScreenLabels());
    m_cboItem->setGeometry(90, 10, 160, 24);
    connect(m_cboItem, &QComboBox::activated, this, &BackgroundTab::cboItemClick);

    // Makes a named push button 28 pixels high, wired to a handler of this page; the three list
    // buttons below are made through it without being kept in members.
    const auto button = [this](const QString& text, const char* name, int x, int y, int w,
                               void (BackgroundTab::*handler)()) {
        auto* b = named(new QPushButton(text, this), name);
        b->setGeometry(x, y, w, 28);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    m_btnReadBack = button(QStringLiteral("화면 읽기"), "btnReadBack", 10, 42, 76,
                           &BackgroundTab::btnReadBackClick);
    m_btnSaveBack = button(QStringLiteral("화면 저장"), "btnSaveBack", 92, 42, 76,
                           &BackgroundTab::btnSaveBackClick);
    m_btnTxBack = button(QStringLiteral("화면 전송"), "btnTxBack", 174, 42, 76,
                         &BackgroundTab::btnTxBackClick);

    label(QStringLiteral("배경 이미지"), this, 10, 80);
    m_edtBackImg = named(new QLineEdit(this), "edtBackImg", QStringLiteral("배경 이미지"));
    m_edtBackImg->setGeometry(90, 80, 160, 24);
    m_btnFileFind = button(QStringLiteral("파일선택"), "btnFileFind", 90, 108, 78,
                           &BackgroundTab::btnFileFindClick);
    m_btnBackImgDelete = button(QStringLiteral("배경지우기"), "btnBackImgDelete", 172, 108, 78,
                                &BackgroundTab::btnBackImgDeleteClick);

    label(QStringLiteral("Font Name"), this, 10, 150);
    m_cboFontName = named(new QComboBox(this), "cboFontName", QStringLiteral("Font Name"));
    m_cboFontName->setGeometry(90, 150, 160, 24);
    label(QStringLiteral("Font Size"), this, 10, 180);
    m_edtFontSize = named(new QSpinBox(this), "edtFontSize", QStringLiteral("Font Size"));
    m_edtFontSize->setRange(BackgroundElement::MinFontSize, BackgroundElement::MaxFontSize);
    m_edtFontSize->setGeometry(90, 180, 70, 24);
    m_chkBold = named(new QCheckBox(QStringLiteral("Bold"), this), "chkBold");
    m_chkBold->setGeometry(180, 180, 70, 24);
    label(QStringLiteral("TEXT "), this, 10, 210);
    m_edtText = named(new QLineEdit(this), "edtText", QStringLiteral("TEXT"));
    m_edtText->setGeometry(90, 210, 160, 24);
    // Positions may leave the board: what falls outside is clipped when drawn.
    label(QStringLiteral("X 좌표 "), this, 10, 240);
    m_edtXPos = named(new QSpinBox(this), "edtXPos", QStringLiteral("X 좌표"));
    m_edtXPos->setRange(BackgroundElement::MinPosition, BackgroundElement::MaxPosition);
    m_edtXPos->setGeometry(90, 240, 70, 24);
    label(QStringLiteral("Y 좌표 "), this, 10, 270);
    m_edtYPos = named(new QSpinBox(this), "edtYPos", QStringLiteral("Y 좌표"));
    m_edtYPos->setRange(BackgroundElement::MinPosition, BackgroundElement::MaxPosition);
    m_edtYPos->setGeometry(90, 270, 70, 24);

    connect(colourButton(this, QStringLiteral("btnBackR"), QColor(255, 0, 0), 10, 305),
            &QPushButton::clicked, this, &BackgroundTab::btnBackRClick);
    connect(colourButton(this, QStringLiteral("btnBackG"), QColor(0, 255, 0), 44, 305),
            &QPushButton::clicked, this, &BackgroundTab::btnBackGClick);
    connect(colourButton(this, QStringLiteral("btnBackY"), QColor(255, 255, 0), 78, 305),
            &QPushButton::clicked, this, &BackgroundTab::btnBackYClick);
    m_hiddenColours =
        PageControls::extraColourButtons(this, QStringLiteral("btnBackClr"), 112, 305);

    button(QStringLiteral("등록"), "btnItemIn", 10, 345, 76, &BackgroundTab::btnItemInClick);
    button(QStringLiteral("수정"), "btnModify", 92, 345, 76, &BackgroundTab::btnModifyClick);
    button(QStringLiteral("삭제"), "btnItemDel", 174, 345, 76, &BackgroundTab::btnItemDelClick);

    auto* grpBackStrech = named(new QGroupBox(QStringLiteral(" 미리보기 "), this), "grpBackStrech");
    grpBackStrech->move(264, 4);
    auto* imgBackPartStrech =
        named(new ImageView(grpBackStrech), "imgBackPartStrech", QStringLiteral("미리보기"));
    auto* scbHorBack = named(new QScrollBar(Qt::Horizontal, grpBackStrech), "scbHorBack",
                             QStringLiteral("X 좌표"));
    auto* scbVerBack =
        named(new QScrollBar(Qt::Vertical, grpBackStrech), "scbVerBack", QStringLiteral("Y 좌표"));
    connect(scbHorBack, &QScrollBar::valueChanged, this, &BackgroundTab::scbHorBackScroll);
    connect(scbVerBack, &QScrollBar::valueChanged, this, &BackgroundTab::scbVerBackScroll);
    auto* grpBack = named(new QGroupBox(QStringLiteral("전광판 표출 이미지"), this), "grpBack");
    auto* imgBackPart =
        named(new ImageView(grpBack), "imgBackPart", QStringLiteral("전광판 표출 이미지"));
    // m_preview keeps the preview widgets together; they are placed first with 1266, and setUp
    // places them again from the page's width.
    m_preview = {grpBackStrech, imgBackPartStrech, scbHorBack, scbVerBack, grpBack, imgBackPart};
    m_preview.place(1266);

    m_lstElement = named(new QListWidget(this), "lstElement", QStringLiteral("텍스트 목록"));
    m_lstElement->setGeometry(264, 170, 557, 330);
    m_lstElement->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the row already current (after a silent selection) counts as a choice too.
    connect(m_lstElement, &QListWidget::currentRowChanged, this, &BackgroundTab::lstElementClick);
    connect(m_lstElement, &QListWidget::itemClicked, this, &BackgroundTab::lstElementClick);
}

void BackgroundTab::setUp()
{
    // setCurrentIndex does not emit activated, so choosing the first screen here reads nothing;
    // the Read button or a pick by the operator loads it.
    m_cboItem->setCurrentIndex(0);
    QStringList families = QFontDatabase::families();
    // The names stored by the Windows program, drawn with their Linux substitutes.
    for (const QString& stored : {QStringLiteral("굴림"), QStringLiteral("굴림체")})
        if (!families.contains(stored))
            families.prepend(stored);
    m_cboFontName->clear();
    m_cboFontName->addItems(families);
    // When the page is wider than the enlarged preview group, the previews follow the page's
    // width; otherwise they keep the fixed 1266.
    m_preview.place(width() > m_preview.scaledGroup->width() ? width() : 1266);
    PageControls::hideColourButtons(m_hiddenColours);
}

int BackgroundTab::screen() const
{
    // currentIndex is -1 when nothing is chosen; that counts as screen 0, so indexing into the
    // screen names stays in range.
    return std::max(0, m_cboItem->currentIndex());
}

int BackgroundTab::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_lstElement->selectedItems();
    // With single selection the first selected item is the only one; -1 means none, and callers
    // then leave the element list untouched.
    return selected.isEmpty() ? -1 : m_lstElement->row(selected.first());
}

void BackgroundTab::selectRow(int row)
{
    // Signals are blocked so that selecting from code does not run lstElementClick and overwrite
    // the controls; a later click on that row still arrives through itemClicked.
    const QSignalBlocker block(m_lstElement);
    m_lstElement->setCurrentRow(row);
}

void BackgroundTab::showFontName(const QString& name)
{
    // A face this machine lacks stays listed, so the stored name survives a Modify.
    if (m_cboFontName->findText(name) < 0)
        m_cboFontName->addItem(name);
    m_cboFontName->setCurrentIndex(m_cboFontName->findText(name));
}

void BackgroundTab::pageReset()
{
    showFontName(QStringLiteral("굴림체"));
    m_edtFontSize->setValue(10);
    m_chkBold->setChecked(true);
    // The colour has no control of its own, so the reset sets it on the working element directly.
    m_core.dataScreens().workElement.Color = ColorCodes::Red;
    // selectRow blocks signals, so the row is only marked, and the controls keep the reset values
    // set above.
    if (m_lstElement->count() > 0)
        selectRow(0);
    m_picture.fill(Qt::black);
    m_preview.show(m_picture);
}

bool BackgroundTab::holdsTexts()
{
    // The files hold CP949: another character would be drawn now and read back as "?".
    for (const QString& text : {m_edtText->text(), m_cboFontName->currentText()}) {
        if (Cp949::holds(text))
            continue;
        m_dialogs.message(
            QStringLiteral("%1 : 저장할 수 없는 글자가 있습니다 (CP949 밖의 글자).").arg(text),
            Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

void BackgroundTab::takeControls()
{
    BackgroundElement& work = m_core.dataScreens().workElement;
    // Texts are cut to their room between characters, never inside a syllable.
    work.FontName = Cp949::truncated(m_cboFontName->currentText(), BackgroundElement::FontNameRoom);
    work.FontSize = m_edtFontSize->value();
    work.Bold = m_chkBold->isChecked();
    work.Text = Cp949::truncated(m_edtText->text(), BackgroundElement::TextRoom);
    work.X = m_edtXPos->value();
    work.Y = m_edtYPos->value();
}

void BackgroundTab::refillList()
{
    const QSignalBlocker block(m_lstElement);
    m_lstElement->clear();
    // Every slot of Elements gets a row, in order, so a row number is the index into Elements.
    for (const BackgroundElement& element : m_core.dataScreens().background().Elements)
        m_lstElement->addItem(QStringLiteral("[%1]").arg(element.Text));
    // Nothing stays selected after a refill; handlers that need to keep a row select it again
    // afterwards.
    m_lstElement->setCurrentRow(-1);
    m_lstElement->clearSelection();
}

void BackgroundTab::DrawBackground()
{
    // Drawn from the stored background rather than from the controls, so edits show only once they
    // have been copied into an element.
    m_picture = BackgroundPicture::render(m_core.dataScreens().background(), m_core.paths().Data);
    m_preview.show(m_picture);
}

void BackgroundTab::cboItemClick()
{
    // Picking a screen runs the same read as the Read button.
    btnReadBackClick();
}

void BackgroundTab::btnReadBackClick()
{
    DataScreens& screens = m_core.dataScreens();
    // The item folder is set before each read and each write, so both use the current path
    // setting.
    screens.setItemFolder(m_core.paths().Item);
    screens.readBackground(screen());
    m_edtBackImg->setText(screens.background().Image);
    refillList();
    DrawBackground();
}

bool BackgroundTab::writeScreen()
{
    DataScreens& screens = m_core.dataScreens();
    screens.setItemFolder(m_core.paths().Item);
    QString error;
    // The settings and the picture go together: a failure keeps the old pair.
    if (!screens.writeBackgroundAndPicture(screen(), m_picture, &error)) {
        m_dialogs.message(QStringLiteral("화면을 저장할 수 없습니다.\n%1").arg(error),
                          Dialogs::Icon::Error);
        return false;
    }
    return true;
}

void BackgroundTab::btnSaveBackClick()
{
    if (!writeScreen())
        return;
    // The bitmap name is the screen's name plus ".bmp", and schedule lines refer to it; startsWith
    // matches any line whose File begins with that name.
    const QString bitmapName =
        DataScreenFiles::DataScreenNames().at(screen()) + QStringLiteral(".bmp");
    // A picture the board cannot take is saved but not queued; the operator is told why.
    if (!fitsTheBoard())
        return;
    const Schedule& schedule = m_core.schedules().WorkingSchedule();
    for (int position = 1; position <= Schedule::Lines; ++position) {
        const ScheduleLine& line = schedule.at(position);
        if (line.Gubun == 2 && line.File.startsWith(bitmapName))
            m_core.comm().EnqueueCommand(
                QStringLiteral("A,%1,%2").arg(QString::number(position), line.File));
    }
    m_dialogs.message(QStringLiteral("저장되었습니다"));
}

bool BackgroundTab::fitsTheBoard()
{
    if (ImageCommand::fitsPayload(m_picture.width(), m_picture.height()))
        return true;
    m_dialogs.message(
        QStringLiteral("화면은 저장되었지만 배경 그림이 너무 커서 전광판에 보낼 수 없습니다 (%1 × %2).\n"
                       "배경 이미지를 256 × 48 크기로 바꾸십시오.")
            .arg(QString::number(m_picture.width()), QString::number(m_picture.height())),
        Dialogs::Icon::Warning);
    return false;
}

void BackgroundTab::btnTxBackClick()
{
    // Transmit saves first, so the board is never sent a picture the files do not hold; a picture
    // that is too large stops after the save.
    if (!writeScreen() || !fitsTheBoard())
        return;
    const QString bitmapName =
        DataScreenFiles::DataScreenNames().at(screen()) + QStringLiteral(".bmp");
    // Board numbers for the screens start at 41: screen 0 is sent as "A,41,<name>.bmp", and screen
    // 2 as "A,43,<name>.bmp".
    m_core.comm().EnqueueData(
        QStringLiteral("A,%1,%2").arg(QString::number(41 + screen()), bitmapName));
}

void BackgroundTab::btnFileFindClick()
{
    const QString picked = m_dialogs.openFileName(QStringLiteral("열기"), m_core.paths().Data,
                                                  QStringLiteral("Bitmaps (*.bmp)"));
    if (picked.isEmpty())
        return;
    // Only the name is kept: the picture is always looked up in the Data folder.
    const QString name = Cp949::truncated(QFileInfo(picked).fileName(), DataBackground::ImageRoom);
    // The check runs on the shortened name, since that is the name the settings store.
    if (!Cp949::holds(name)) {
        m_dialogs.message(
            QStringLiteral("%1 : 파일 이름에 저장할 수 없는 글자가 있습니다 (CP949 밖의 글자).")
                .arg(name),
            Dialogs::Icon::Warning);
        return;
    }
    m_core.dataScreens().background().Image = name;
    m_edtBackImg->setText(name);
    DrawBackground();
    // The name is stored and drawn even when the file is not yet in the Data folder; the operator
    // is only warned.
    if (!QFileInfo(QDir(m_core.paths().Data).filePath(name)).isFile())
        m_dialogs.message(QStringLiteral("%1 파일이 Data 폴더에 없습니다.\n"
                                         "파일을 Data 폴더에 복사하면 배경에 표시됩니다.")
                              .arg(name),
                          Dialogs::Icon::Warning);
}

void BackgroundTab::btnBackImgDeleteClick()
{
    m_core.dataScreens().background().Image.clear();
    m_edtBackImg->clear();
    DrawBackground();
}

void BackgroundTab::lstElementClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    DataScreens& screens = m_core.dataScreens();
    // The working element becomes a copy of the row, so edits in the controls reach the list only
    // through Modify, a colour button or a scroll.
    screens.workElement = screens.background().Elements[size_t(row)];
    const BackgroundElement& work = screens.workElement;
    showFontName(work.FontName);
    m_edtFontSize->setValue(work.FontSize);
    m_chkBold->setChecked(work.Bold);
    m_edtText->setText(work.Text);
    m_edtXPos->setValue(work.X);
    m_edtYPos->setValue(work.Y);
    // The scroll bars are set with their signals blocked; otherwise their handlers would write the
    // controls back into the row at once.
    const QSignalBlocker h(m_preview.horizontal), v(m_preview.vertical);
    m_preview.horizontal->setValue(work.X);
    m_preview.vertical->setValue(work.Y);
}

void BackgroundTab::btnItemInClick()
{
    auto& elements = m_core.dataScreens().background().Elements;
    // Register fills the first free slot; when there is none, the operator is told and nothing
    // changes.
    const auto free = std::find_if(elements.begin(), elements.end(),
                                   [](const BackgroundElement& e) { return e.isFree(); });
    if (free == elements.end()) {
        m_dialogs.message(QStringLiteral("더이상 저장할 수 없습니다"));
        return;
    }
    if (!holdsTexts())
        return;
    takeControls();
    *free = m_core.dataScreens().workElement;
    refillList();
    DrawBackground();
    // free still points into Elements after refillList, so its distance from the start is the new
    // row.
    selectRow(int(free - elements.begin()));
}

void BackgroundTab::btnModifyClick()
{
    const int row = selectedRow();
    if (row < 0 || !holdsTexts())
        return;
    takeControls();
    m_core.dataScreens().background().Elements[size_t(row)] = m_core.dataScreens().workElement;
    refillList();
    DrawBackground();
    // The row is selected again because refillList cleared the selection.
    selectRow(row);
}

void BackgroundTab::btnItemDelClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    auto& elements = m_core.dataScreens().background().Elements;
    // Later elements move up one slot and the last slot becomes a default element, so the list
    // keeps its length with no gap: deleting row 2 of 5 moves rows 3 and 4 to rows 2 and 3.
    std::move(elements.begin() + row + 1, elements.end(), elements.begin() + row);
    elements.back() = BackgroundElement{};
    // The controls return to their defaults rather than showing a neighbouring element.
    pageReset();
    refillList();
    DrawBackground();
}

void BackgroundTab::setColour(int code)
{
    DataScreens& screens = m_core.dataScreens();
    // The colour goes to the working element even when no row is selected, so the next Register
    // uses it; with a row selected, that row takes the whole working element at once, including
    // the values last loaded into it.
    screens.workElement.Color = ColorCode(code);
    const int row = selectedRow();
    if (row < 0)
        return;
    screens.background().Elements[size_t(row)] = screens.workElement;
    DrawBackground();
}

void BackgroundTab::btnBackRClick()
{
    setColour(ColorCodes::Red);
}

void BackgroundTab::btnBackGClick()
{
    setColour(ColorCodes::Green);
}

void BackgroundTab::btnBackYClick()
{
    setColour(ColorCodes::Yellow);
}

void BackgroundTab::scbHorBackScroll()
{
    // The scroll bar moves the position box first, then the selected row follows through
    // moveSelected.
    m_edtXPos->setValue(m_preview.horizontal->value());
    moveSelected();
}

void BackgroundTab::scbVerBackScroll()
{
    m_edtYPos->setValue(m_preview.vertical->value());
    moveSelected();
}

void BackgroundTab::moveSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // A scroll stores the controls into the row, so texts the files cannot hold stop it, as they
    // stop Modify.
    if (!Cp949::holds(m_edtText->text()) || !Cp949::holds(m_cboFontName->currentText())) {
        // Refused with a message once, not at every step of the scroll bar.
        const QString refused = m_edtText->text() + u'\n' + m_cboFontName->currentText();
        if (refused != m_refusedText) {
            m_refusedText = refused;
            holdsTexts();
        }
        return;
    }
    takeControls();
    m_core.dataScreens().background().Elements[size_t(row)] = m_core.dataScreens().workElement;
    DrawBackground();
}
