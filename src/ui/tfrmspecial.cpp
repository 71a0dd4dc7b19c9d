/*
 * Lays out the modal special-character picker: a category combo box, a grid sized from
 * SpecialChars' rows and columns, and input and exit buttons. Each show the program requests
 * reloads the categories, selects the first and refills the grid. The input button or a
 * double-click puts the current cell's character into the target text edit. The editor sets that
 * target through setTarget, and it is held in a QPointer, so a deleted editor leaves it null.
 */
#include "ui/tfrmspecial.h"

#include "editor/specialchars.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTextEdit>

TfrmSpecial::TfrmSpecial(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpecial"));
    setModal(true);

    m_cboSpecial = new QComboBox(this);
    m_cboSpecial->setObjectName(QStringLiteral("cboSpecial"));
    m_cboSpecial->setAccessibleName(QStringLiteral("특수문자 종류"));
    m_cboSpecial->setGeometry(8, 8, 200, 26);
    // Not editable: a category is always chosen.
    m_cboSpecial->setEditable(false);

    m_btnInput = new QPushButton(QStringLiteral("입력"), this);
    m_btnInput->setObjectName(QStringLiteral("btnInput"));
    m_btnInput->setGeometry(440, 6, 80, 30);
    m_btnExit = new QPushButton(QStringLiteral("종료"), this);
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    m_btnExit->setGeometry(524, 6, 80, 30);

    m_grdChar = new QTableWidget(SpecialChars::Rows, SpecialChars::Columns, this);
    m_grdChar->setObjectName(QStringLiteral("grdChar"));
    m_grdChar->setAccessibleName(QStringLiteral("특수문자 표"));
    m_grdChar->horizontalHeader()->hide();
    m_grdChar->verticalHeader()->hide();
    m_grdChar->horizontalHeader()->setMinimumSectionSize(8);
    m_grdChar->horizontalHeader()->setDefaultSectionSize(36);
    m_grdChar->verticalHeader()->setDefaultSectionSize(32);
    m_grdChar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grdChar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdChar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdChar->setSelectionMode(QAbstractItemView::SingleSelection);
    // Eight of the ten rows in view; the scroll bar reaches the others.
    m_grdChar->setGeometry(8, 42, 16 * 36 + 22, 8 * 32 + 4);
    QFont cellFont = font();
    cellFont.setPointSize(12);
    m_grdChar->setFont(cellFont);
    resize(16 * 36 + 36, 42 + m_grdChar->height() + 8);

    connect(m_cboSpecial, &QComboBox::currentIndexChanged, this, &TfrmSpecial::cboSpecialChange);
    connect(m_btnInput, &QPushButton::clicked, this, &TfrmSpecial::btnInputClick);
    // A double-click inserts just as the button does; the click has already made that cell
    // current, which is the cell btnInputClick reads.
    connect(m_grdChar, &QTableWidget::cellDoubleClicked, this, &TfrmSpecial::btnInputClick);
    // The exit button accepts rather than rejects, so exec() reports Accepted when the picker is
    // left this way.
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmSpecial::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // only shows the program asks for reset the picker to the first category.
    if (!event->spontaneous())
        FormActivate();
}

void TfrmSpecial::FormActivate()
{
    setWindowTitle(QStringLiteral("특수문자"));
    m_btnInput->setText(QStringLiteral("입력"));
    m_btnExit->setText(QStringLiteral("종료"));
    // Blocks the combo box's signals so clear() and addItems() do not refill the grid on each
    // index change; the grid is filled once by the direct call below.
    const QSignalBlocker quiet(m_cboSpecial);
    m_cboSpecial->clear();
    m_cboSpecial->addItems(SpecialChars::categories());
    m_cboSpecial->setCurrentIndex(0);
    cboSpecialChange();
}

void TfrmSpecial::cboSpecialChange()
{
    // The list is read row by row: cell (r, c) is index r * Columns + c, so with 16 columns row 2,
    // column 3 is index 35. at() needs the list to hold Rows * Columns entries; setItem replaces
    // and deletes each previous item.
    const QStringList cells = SpecialChars::cells(m_cboSpecial->currentIndex());
    for (int r = 0; r < SpecialChars::Rows; ++r) {
        for (int c = 0; c < SpecialChars::Columns; ++c) {
            auto* item = new QTableWidgetItem(cells.at(r * SpecialChars::Columns + c));
            item->setTextAlignment(Qt::AlignCenter);
            m_grdChar->setItem(r, c, item);
        }
    }
}

void TfrmSpecial::btnInputClick()
{
    const int row = m_grdChar->currentRow(), column = m_grdChar->currentColumn();
    // Does nothing without a target (never set, or the editor was deleted and the QPointer became
    // null) or without a current cell.
    if (!m_target || row < 0 || column < 0)
        return;
    // value() returns an empty string for an index past the list's end, so a short category acts
    // as an empty cell there.
    const QString character = SpecialChars::cells(m_cboSpecial->currentIndex())
                                  .value(row * SpecialChars::Columns + column);
    QTextCursor cursor = m_target->textCursor();
    if (character.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(character, m_target->currentCharFormat());
    // Writing the cursor back moves the editor's visible cursor to just after the inserted
    // character.
    m_target->setTextCursor(cursor);
}

void TfrmSpecial::setTarget(QTextEdit* target)
{
    m_target = target;
}
