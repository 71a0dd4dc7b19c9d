// The right side of the schedule tab: the schedule commands and the grid grdSch with its line
// buttons.
#include "app/appcore.h"
#include "core/dialogs.h"
#include "schedule/schedulepreview.h"
#include "schedule/scheduletablemodel.h"
#include "ui/choicedelegate.h"
#include "ui/plainheaderview.h"
#include "ui/scheduletab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Builds the line buttons above the grid, then creates m_model and the grid over the shared
// editor; m_grpSch, m_model and m_grdSch are assigned here.
QGroupBox* ScheduleTab::buildScheduleGroup()
{
    m_grpSch = new QGroupBox(this);
    m_grpSch->setObjectName(QStringLiteral("grpSch"));
    auto* column = new QVBoxLayout(m_grpSch);
    auto* lineButtons = new QHBoxLayout;
    column->addLayout(lineButtons);
    const struct
    {
        const char* text;
        const char* name;
        void (ScheduleTab::*slot)();
    } buttons[] = {{"위로 이동", "btnMoveUp", &ScheduleTab::btnMoveUpClick},
                   {"아래로 이동", "btnMoveDown", &ScheduleTab::btnMoveDownClick},
                   {"라인 삭제", "btnSchDelete", &ScheduleTab::btnSchDeleteClick}};
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(QString::fromUtf8(b.text), b.name, m_grpSch);
        connect(button, &QPushButton::clicked, this, b.slot);
        lineButtons->addWidget(button);
    }
    lineButtons->addStretch(1);

    m_model = new ScheduleTableModel(m_editor, &m_core.scheduleTransfer(), this);
    m_grdSch = new QTableView(m_grpSch);
    m_grdSch->setObjectName(QStringLiteral("grdSch"));
    m_grdSch->setAccessibleName(QStringLiteral("스케줄"));
    // Both headers are set up before the model comes: it measures them.
    m_grdSch->setHorizontalHeader(new PlainHeaderView(Qt::Horizontal, m_grdSch));
    m_grdSch->verticalHeader()->hide(); // column 0 numbers the rows
    m_grdSch->verticalHeader()->setDefaultSectionSize(22);
    // The model is attached only after both headers are in place, including the plain horizontal
    // one.
    m_grdSch->setModel(m_model);
    m_grdSch->setItemDelegate(new ChoiceDelegate(m_grdSch));
    m_grdSch->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdSch->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grdSch->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
    for (int c = 0; c < ScheduleEditor::Columns; ++c)
        m_grdSch->setColumnWidth(c, ScheduleTableModel::ColumnWidths[c]);
    m_grdSch->horizontalHeader()->setHighlightSections(false);
    m_grdSch->setCurrentIndex(m_model->index(0, 1));
    column->addWidget(m_grdSch, 1);
    connect(m_grdSch, &QTableView::clicked, this, &ScheduleTab::grdSchClick);
    return m_grpSch;
}

int ScheduleTab::currentRow() const
{
    const QModelIndex current = m_grdSch->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void ScheduleTab::setCurrentRow(int row)
{
    // Keeps the current column but never below 1, and clamps the line to 1..Schedule::Lines; for
    // example, 0 becomes model row 0.
    const int column = std::max(1, m_grdSch->currentIndex().column());
    m_grdSch->setCurrentIndex(m_model->index(std::clamp(row, 1, Schedule::Lines) - 1, column));
}

void ScheduleTab::btnNewSchClick()
{
    if (m_dialogs.question(QStringLiteral("새 스케줄을 작성하시겠습니까?"),
                           QStringLiteral("새 스케줄"),
                           Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    m_editor.NewSchedule();
    ShowScheduleName();
}

void ScheduleTab::btnOpenSchClick()
{
    // The editor opens the schedule, then the model is refreshed so the grid shows the new lines,
    // and the title follows.
    m_editor.OpenSchedule();
    m_model->refresh();
    ShowScheduleName();
}

void ScheduleTab::btnSaveSchClick()
{
    m_core.schedules().SaveSchedule(true);
    ShowScheduleName();
}

void ScheduleTab::btnMoveUpClick()
{
    // The selection follows the moved line to the number the editor returns.
    setCurrentRow(m_editor.MoveLineUp(currentRow()));
}

void ScheduleTab::btnMoveDownClick()
{
    setCurrentRow(m_editor.MoveLineDown(currentRow()));
}

void ScheduleTab::btnSchDeleteClick()
{
    setCurrentRow(m_editor.DeleteLine(currentRow()));
}

void ScheduleTab::grdSchClick()
{
    // The working schedule is looked up by the 1-based line number, and the preview draws that
    // line.
    showPreview(preview().line(m_core.schedules().WorkingSchedule().value(currentRow())));
}
