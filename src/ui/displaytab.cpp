/*
 * Builds and drives the display-field editor of the data screens. Reading a screen loads its
 * fields into the data-screen store, fills the 13-row list and renders the screen. Choosing a row
 * copies that slot into the shared working field and onto the controls. Each edit (modify button,
 * font list, colour buttons, scroll bars) updates the working field through takeControls or
 * setColour, then store copies it into the selected slot and re-renders. Saving and sending both
 * write the screen's field file and queue a "d" command with the screen numbered from 1.
 */
#include "ui/displaytab.h"

#include "app/appcore.h"
#include "core/dialogs.h"
#include "datascreens/datascreenfiles.h"
#include "protocol/boardmemorymap.h"
#include "ui/imageview.h"
#include "ui/pagecontrols.h"
#include "ui/previewgroups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

using PageControls::colourButton;
using PageControls::label;
using PageControls::named;

const QStringList& DisplayTab::rowLabels()
{
    // The cell names of the board's memory map: counter 1, the clock, sensor 1.
    static const QStringList labels = BoardMemoryMap::CounterCellNames().mid(0, 6) +
                                      BoardMemoryMap::ClockCellNames() +
                                      BoardMemoryMap::SensorCellNames().mid(0, 2);
    // Built once, on the first call, and returned by reference from then on.
    return labels;
}

DisplayTab::DisplayTab(AppCore& core, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_core(core), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("tabDisp"));
    buildControls();
    // The screen picture at the board's size, black until a screen is rendered.
    m_picture = QImage(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
    m_picture.fill(Qt::black);
}

void DisplayTab::buildControls()
{
    label(QStringLiteral("화면 선택 :"), this, 10, 10, 90);
    m_cboItemDispStr = named(new QComboBox(this), "cboItemDispStr", QStringLiteral("화면 선택"));
    // Combo index k is screen k; screen() reads it back, and the queued commands number it k + 1.
    m_cboItemDispStr->addItems(DataScreenFiles::ScreenLabels());
    m_cboItemDispStr->setGeometry(100, 10, 150, 24);
    connect(m_cboItemDispStr, &QComboBox::activated, this, &DisplayTab::cboItemDispStrClick);

    const auto button = [this](const QString& text, const char* name, int x, int y, int w,
                               void (DisplayTab::*handler)()) {
        auto* b = named(new QPushButton(text, this), name);
        b->setGeometry(x, y, w, 28);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    button(QStringLiteral("읽기"), "btnReadDispStr", 10, 42, 76, &DisplayTab::btnReadDispStrClick);
    // Kept so that saving stays disabled until a screen has been read: pageReset turns it off and
    // btnReadDispStrClick turns it on.
    m_btnSaveDispStr = button(QStringLiteral("저장"), "btnSaveDispStr", 92, 42, 76,
                              &DisplayTab::btnSaveDispStrClick);
    button(QStringLiteral("전송"), "btnTxDispStr", 174, 42, 76, &DisplayTab::btnTxDispStrClick);

    // Never visible: the list always shows all 13 rows.
    const QString kinds[] = {QStringLiteral("무재해"), QStringLiteral("시간"),
                             QStringLiteral("온습도")};
    const char* kindNames[] = {"rbtMujae", "rbtTime", "rbtSensor"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = named(new QRadioButton(kinds[i], this), kindNames[i]);
        radio->setGeometry(10 + 80 * i, 76, 76, 24);
        radio->hide();
        m_kindButtons.append(radio);
    }

    m_lstElemDisp = named(new QListWidget(this), "lstElemDisp", QStringLiteral("표출 항목"));
    // Tall enough for 13 rows of 18 pixels plus 6.
    m_lstElemDisp->setGeometry(10, 80, 240, 13 * 18 + 6);
    m_lstElemDisp->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the row already current (after a silent selection) counts as a choice too.
    connect(m_lstElemDisp, &QListWidget::currentRowChanged, this, &DisplayTab::lstElemDispClick);
    connect(m_lstElemDisp, &QListWidget::itemClicked, this, &DisplayTab::lstElemDispClick);

    const int left = 264, top = 4;
    m_chkUse = named(new QCheckBox(QStringLiteral("표출함"), this), "chkUse");
    m_chkUse->setGeometry(left, top, 80, 24);
    label(QStringLiteral("Font 번호"), this, left + 90, top, 70);
    m_cboFontType = named(new QComboBox(this), "cboFontType", QStringLiteral("Font 번호"));
    m_cboFontType->setGeometry(left + 160, top, 100, 24);
    connect(m_cboFontType, &QComboBox::activated, this, &DisplayTab::cboFontTypeClick);
    connect(colourButton(this, QStringLiteral("btnDispR"), QColor(255, 0, 0), left + 280, top),
            &QPushButton::clicked, this, &DisplayTab::btnDispRClick);
    connect(colourButton(this, QStringLiteral("btnDispG"), QColor(0, 255, 0), left + 314, top),
            &QPushButton::clicked, this, &DisplayTab::btnDispGClick);
    connect(colourButton(this, QStringLiteral("btnDispY"), QColor(255, 255, 0), left + 348, top),
            &QPushButton::clicked, this, &DisplayTab::btnDispYClick);
    m_hiddenColours =
        PageControls::extraColourButtons(this, QStringLiteral("btnDispClr"), left + 382, top);

    const auto spin = [this](const char* name, const QString& caption, int x, int y, int min,
                             int max) {
        label(caption, this, x, y, 90);
        auto* s = named(new QSpinBox(this), name, caption.trimmed());
        s->setRange(min, max);
        s->setGeometry(x + 92, y, 64, 24);
        return s;
    };
    m_edtDispXPos = spin("edtDispXPos", QStringLiteral("X 좌표 "), left, top + 40, 1, 256);
    m_edtDispYPos = spin("edtDispYPos", QStringLiteral("Y 좌표 "), left + 170, top + 40, 1, 48);
    // At most 32 cells fit across the board; the preview draws decimals only for 0 and 1.
    m_edtTotalLen = spin("edtTotalLen", QStringLiteral("전체 표출 길이"), left, top + 72, 1, 32);
    m_edtDotLen = spin("edtDotLen", QStringLiteral("소수점 아래"), left + 170, top + 72, 0, 1);
    button(QStringLiteral("수정"), "btnDispModify", left + 350, top + 70, 80,
           &DisplayTab::btnDispModifyClick);

    auto* grpDispStrech = named(new QGroupBox(QStringLiteral(" 미리보기 "), this), "grpDispStrech");
    grpDispStrech->move(264, 120);
    auto* imgDispStrech =
        named(new ImageView(grpDispStrech), "imgDispStrech", QStringLiteral("미리보기"));
    auto* scbHorDisp = named(new QScrollBar(Qt::Horizontal, grpDispStrech), "scbHorDisp",
                             QStringLiteral("X 좌표"));
    auto* scbVerDisp =
        named(new QScrollBar(Qt::Vertical, grpDispStrech), "scbVerDisp", QStringLiteral("Y 좌표"));
    connect(scbHorDisp, &QScrollBar::valueChanged, this, &DisplayTab::scbHorDispScroll);
    connect(scbVerDisp, &QScrollBar::valueChanged, this, &DisplayTab::scbVerDispScroll);
    auto* grpDisp = named(new QGroupBox(QStringLiteral(" 전광판 표출 이미지 "), this), "grpDisp");
    auto* imgDisp = named(new ImageView(grpDisp), "imgDisp", QStringLiteral("전광판 표출 이미지"));
    m_preview = {grpDispStrech, imgDispStrech, scbHorDisp, scbVerDisp, grpDisp, imgDisp};
    // setUp places the previews again once the tab knows its own width.
    m_preview.place(1266);

    auto* grpFont = named(new QGroupBox(QStringLiteral(" 폰트 이미지 "), this), "grpFont");
    grpFont->setGeometry(264, 280, FontViewWidth + 28, FontViewHeight + 40);
    m_imgFont = named(new ImageView(grpFont), "imgFont", QStringLiteral("폰트 이미지"));
    m_imgFont->setGeometry(14, 24, FontViewWidth, FontViewHeight);
    m_imgFont->setBlank(QSize(FontViewWidth, FontViewHeight));

    m_mmLog = named(new QPlainTextEdit(this), "mmLog", QStringLiteral("로그"));
    m_mmLog->setGeometry(10, 400, 240, 100);
}

void DisplayTab::setUp()
{
    m_cboItemDispStr->setCurrentIndex(0);
    m_cboFontType->clear();
    for (int slot = 1; slot <= 5; ++slot)
        m_cboFontType->addItem(QStringLiteral("Font #%1").arg(slot));
    // Uses the tab's width when it is wider than the scaled preview's group, otherwise the same
    // value as at construction.
    m_preview.place(width() > m_preview.scaledGroup->width() ? width() : 1266);
    m_mmLog->hide();
    PageControls::hideColourButtons(m_hiddenColours);
}

int DisplayTab::screen() const
{
    // No choice (−1) reads as screen 0, so the store is never asked for a negative screen.
    return std::max(0, m_cboItemDispStr->currentIndex());
}

int DisplayTab::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_lstElemDisp->selectedItems();
    // With single selection there is at most one selected item; −1 when there is none.
    return selected.isEmpty() ? -1 : m_lstElemDisp->row(selected.first());
}

void DisplayTab::selectRow(int row)
{
    // Blocked so that moving the current row from code does not run lstElemDispClick through
    // currentRowChanged.
    const QSignalBlocker block(m_lstElemDisp);
    m_lstElemDisp->setCurrentRow(row);
}

void DisplayTab::pageReset()
{
    m_cboItemDispStr->setCurrentIndex(0);
    m_btnSaveDispStr->setEnabled(false);
    // −1 while the font list is still empty, before setUp has filled it.
    m_cboFontType->setCurrentIndex(m_cboFontType->count() > 0 ? 0 : -1);
    {
        // Clearing with signals blocked keeps lstElemDispClick from running on rows that are being
        // removed.
        const QSignalBlocker block(m_lstElemDisp);
        m_lstElemDisp->clear();
    }
    m_picture.fill(Qt::black);
    m_preview.show(m_picture);
}

void DisplayTab::fillList()
{
    const QSignalBlocker block(m_lstElemDisp);
    m_lstElemDisp->clear();
    m_lstElemDisp->addItems(rowLabels());
}

int DisplayTab::labelCell() const
{
    const int row = selectedRow();
    if (row < 0)
        return -1;
    // The number before the first comma is the cell: a label "3,…" gives 3, and a label without a
    // leading number gives 0.
    return m_lstElemDisp->item(row)->text().section(u',', 0, 0).toInt();
}

void DisplayTab::render()
{
    // Draws the current screen from the store into m_picture, then hands it to the preview groups.
    m_core.RenderDataScreen(screen(), m_picture);
    m_preview.show(m_picture);
}

void DisplayTab::showFont()
{
    const int slot = m_cboFontType->currentIndex();
    QImage view(FontViewWidth, FontViewHeight, QImage::Format_RGB32);
    view.fill(Qt::black);
    // The slot is the combo index, so "Font #n" is index n − 1; a missing or out-of-range slot
    // leaves the view black.
    if (slot >= 0 && slot < int(m_core.digitFonts().size())) {
        QPainter painter(&view);
        painter.drawImage(0, 0, m_core.digitFonts()[size_t(slot)].sheet());
    }
    m_imgFont->setImage(view);
}

void DisplayTab::takeControls()
{
    DisplayField& work = m_core.dataScreens().workField;
    work.Use = m_chkUse->isChecked();
    // FontType counts from 1, so combo index 0 stores 1 and no choice (−1) stores 0.
    work.FontType = m_cboFontType->currentIndex() + 1;
    work.X = m_edtDispXPos->value();
    work.Y = m_edtDispYPos->value();
    work.TotalLen = m_edtTotalLen->value();
    work.DotLen = m_edtDotLen->value();
}

void DisplayTab::store()
{
    const int row = selectedRow();
    DisplayFields* fields = m_core.dataScreens().mutableFields(screen());
    // Nothing is stored with no row selected or no fields for the screen; otherwise list row k is
    // written to slot k.
    if (row < 0 || !fields)
        return;
    (*fields)[size_t(row)] = m_core.dataScreens().workField;
    render();
    selectRow(row);
}

int DisplayTab::usedFieldsBesides(int row) const
{
    const DisplayFields& fields = m_core.dataScreens().fields(screen());
    int used = 0;
    // For example, with slots 0, 2 and 5 in use and row 2 being edited, the count is 2.
    for (int slot = 0; slot < DataScreen::FieldSlots; ++slot)
        used += slot != row && fields[size_t(slot)].Use;
    return used;
}

void DisplayTab::cboItemDispStrClick()
{
    btnReadDispStrClick();
}

void DisplayTab::btnReadDispStrClick()
{
    m_core.dataScreens().readDisplayFields(screen());
    fillList();
    render();
    selectRow(0);
    // Called directly because selectRow blocks the list's signals and would otherwise leave the
    // controls showing the old row.
    lstElemDispClick();
    m_btnSaveDispStr->setEnabled(true);
}

void DisplayTab::lstElemDispClick()
{
    const int cell = labelCell();
    DisplayFields* fields = m_core.dataScreens().mutableFields(screen());
    if (cell < 0 || !fields)
        return;
    // selectedRow is not negative here, because labelCell returns a cell only while a row is
    // selected.
    DisplayField& slot = (*fields)[size_t(selectedRow())];
    // Each choice writes the label's cell into the slot itself before the working copy is taken,
    // so the slot follows its row's label.
    slot.MemAddr = cell;
    DisplayField& work = m_core.dataScreens().workField;
    work = slot;
    m_chkUse->setChecked(work.Use);
    // A font number outside 1 to 5 leaves the list without a choice, and the font view is then not
    // redrawn.
    m_cboFontType->setCurrentIndex(work.FontType >= 1 && work.FontType <= 5 ? work.FontType - 1
                                                                            : -1);
    if (m_cboFontType->currentIndex() >= 0)
        showFont();
    m_edtDispXPos->setValue(work.X);
    m_edtDispYPos->setValue(work.Y);
    {
        // Blocked because the scroll handlers take all controls and store them, and at this point
        // the length boxes still hold the previous row's values.
        const QSignalBlocker h(m_preview.horizontal), v(m_preview.vertical);
        m_preview.horizontal->setValue(work.X);
        m_preview.vertical->setValue(work.Y);
    }
    m_edtTotalLen->setValue(work.TotalLen);
    m_edtDotLen->setValue(work.DotLen);
}

void DisplayTab::btnDispModifyClick()
{
    const int row = selectedRow();
    // Switching a field on is refused once MaxFieldsInUse other fields are in use. The box is
    // unchecked, and the edit is still stored, as off.
    if (m_chkUse->isChecked() && usedFieldsBesides(row) >= DataScreen::MaxFieldsInUse) {
        m_dialogs.message(QStringLiteral("한 화면에 항목을 10개까지 표출할 수 있습니다."));
        m_chkUse->setChecked(false);
    }
    takeControls();
    store();
}

void DisplayTab::cboFontTypeClick()
{
    showFont();
    takeControls();
    store();
}

void DisplayTab::setColour(int code)
{
    // Only the colour changes; the controls are not read, so unconfirmed edits in them stay out of
    // the slot.
    m_core.dataScreens().workField.Color = ColorCode(code);
    store();
}

void DisplayTab::btnDispRClick()
{
    setColour(ColorCodes::Red);
}

void DisplayTab::btnDispGClick()
{
    setColour(ColorCodes::Green);
}

void DisplayTab::btnDispYClick()
{
    setColour(ColorCodes::Yellow);
}

void DisplayTab::scbHorDispScroll()
{
    // The scroll bar moves the X box, then the whole set of controls is stored, as by the modify
    // button.
    m_edtDispXPos->setValue(m_preview.horizontal->value());
    takeControls();
    store();
}

void DisplayTab::scbVerDispScroll()
{
    m_edtDispYPos->setValue(m_preview.vertical->value());
    takeControls();
    store();
}

bool DisplayTab::writeFields()
{
    QString error;
    // On failure the error is shown and false is returned, so callers queue nothing.
    if (m_core.dataScreens().writeDisplayFields(screen(), &error))
        return true;
    m_dialogs.message(QStringLiteral("화면을 저장할 수 없습니다.\n%1").arg(error),
                      Dialogs::Icon::Error);
    return false;
}

void DisplayTab::btnSaveDispStrClick()
{
    if (!writeFields())
        return;
    // Screens count from 1 in the command, so screen 0 queues "d,1,표출좌표".
    m_core.comm().EnqueueCommand(QStringLiteral("d,%1,표출좌표").arg(screen() + 1));
    m_dialogs.message(QStringLiteral("저장되었습니다"));
}

void DisplayTab::btnTxDispStrClick()
{
    if (!writeFields())
        return;
    // The same write and command as saving, without the confirmation message.
    m_core.comm().EnqueueCommand(QStringLiteral("d,%1,표출좌표").arg(screen() + 1));
}
