/*
 * Shows WorkingSchedule as a 40 × 6 Qt table for the schedule tab. Lines are read through the
 * editor's store, and edits go back through ScheduleEditor::setChoice. Row r shows position r + 1.
 * The editor's scheduleChanged repaints the whole grid, while the optional transfer's
 * rowStateChanged repaints only the state roles of one row. Without a transfer, every row has
 * state None. ChoicesRole and ChoiceIndexRole give the drop-down lists of the effect, speed and
 * time columns their items and current index.
 */
#include "schedule/scheduletablemodel.h"

#include "schedule/effecttable.h"
#include "schedule/kindnames.h"
#include "schedule/scheduleeditor.h"
#include "schedule/schedulestore.h"

#include <QColor>

namespace {

using RowState = ScheduleTransfer::RowState;

// Refused and TimedOut share one colour. None gives an invalid colour, but data() never asks for
// it.
QColor stateColour(RowState state)
{
    switch (state) {
    case RowState::None:
        return {};
    case RowState::Waiting:
        return QColor(0xee, 0xee, 0xee);
    case RowState::Sent:
        return QColor(0xcc, 0xe0, 0xff);
    case RowState::Confirmed:
        return QColor(0xcc, 0xf2, 0xcc);
    case RowState::Refused:
    case RowState::TimedOut:
        return QColor(0xff, 0xc8, 0xc8);
    case RowState::Cancelled:
        return QColor(0xff, 0xe4, 0xb0);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

const QStringList& titles()
{
    // Built once on first use, in the order of the Column enum, so a header section equals its
    // column.
    static const QStringList names{QStringLiteral("번호"),   QStringLiteral("구분"),
                                   QStringLiteral("파일명"), QStringLiteral("효과"),
                                   QStringLiteral("속도"),   QStringLiteral("시간")};
    return names;
}

} // namespace

ScheduleTableModel::ScheduleTableModel(ScheduleEditor& editor, ScheduleTransfer* transfer,
                                       QObject* parent)
    : QAbstractTableModel(parent), m_editor(editor), m_transfer(transfer)
{
    // The whole grid is refreshed because an insert, move or delete shifts every row below it.
    connect(&editor, &ScheduleEditor::scheduleChanged, this, &ScheduleTableModel::refresh);
    if (transfer)
        connect(transfer, &ScheduleTransfer::rowStateChanged, this, [this](int position) {
            // Positions are 1-based, so the row is position - 1. Only the roles that depend on the
            // send state are named, so the text is not read again.
            emit dataChanged(index(position - 1, 0),
                             index(position - 1, ScheduleEditor::Columns - 1),
                             {Qt::BackgroundRole, Qt::ToolTipRole, TransferStateRole});
        });
}

int ScheduleTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : Schedule::Lines;
}

int ScheduleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ScheduleEditor::Columns;
}

QString ScheduleTableModel::text(int position, int column) const
{
    // The number is shown even on empty lines, so all 40 rows stay numbered.
    if (column == ScheduleEditor::NumberColumn)
        return QString::number(position);
    const ScheduleLine& line = m_editor.store().WorkingSchedule().at(position);
    // An empty line (Gubun 0) shows blank cells although its other fields are still stored.
    if (line.isEmpty())
        return {};
    switch (column) {
    case ScheduleEditor::KindColumn:
        return KindNames::name(line.Gubun);
    case ScheduleEditor::FileColumn:
        // A data screen line gets its screen number in front; Item 3 with File "a.bmp" shows "[3]
        // a.bmp".
        return line.Gubun == 1
                   ? line.File
                   : QStringLiteral("[%1] %2").arg(QString::number(line.Item), line.File);
    case ScheduleEditor::EffectColumn:
        return EffectTable::name(line.Func);
    case ScheduleEditor::SpeedColumn:
        return QString::number(line.Speed);
    case ScheduleEditor::TimeColumn:
        return ScheduleEditor::delayText(line.Delay);
    default:
        return {};
    }
}

QVariant ScheduleTableModel::data(const QModelIndex& index, int role) const
{
    // Rows at or past Lines get no data.
    if (!index.isValid() || index.row() >= Schedule::Lines)
        return {};
    const int position = index.row() + 1;
    const int column = index.column();
    // A row edited during a send no longer shows the item sent at its position.
    const RowState state =
        m_transfer
            ? m_transfer->shownState(position, m_editor.store().WorkingSchedule().at(position))
            : RowState::None;
    switch (role) {
    case Qt::DisplayRole:
        return text(position, column);
    case Qt::TextAlignmentRole:
        // The file and effect columns are left-aligned; all others are centred.
        return column == ScheduleEditor::FileColumn || column == ScheduleEditor::EffectColumn
                   ? int(Qt::AlignLeft | Qt::AlignVCenter)
                   : int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // With state None there is no background, so the view's default is used.
        return state == RowState::None ? QVariant() : QVariant(stateColour(state));
    case Qt::ToolTipRole:
        return state == RowState::None ? QVariant() : QVariant(ScheduleTransfer::stateName(state));
    case TransferStateRole:
        return int(state);
    case ChoicesRole:
        return ScheduleEditor::choices(column);
    case ChoiceIndexRole:
        // -1 for a column without a list.
        return m_editor.currentChoice(position, column);
    default:
        return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only sections 0 to 5 have a title; others fall through to an empty variant.
    if (orientation == Qt::Horizontal && section >= 0 && section < titles().size()) {
        if (role == Qt::DisplayRole)
            return titles().at(section);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    // The vertical header shows positions 1 to 40.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags ScheduleTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only EffectColumn, SpeedColumn and TimeColumn are editable; this relies on the enum placing
    // them last.
    if (index.column() >= ScheduleEditor::EffectColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ScheduleTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool ok = false;
    const int choice = value.toInt(&ok);
    // The value must be an index into this column's list. Anything else is refused before the
    // schedule is touched.
    if (!ok || choice < 0 || choice >= ScheduleEditor::choices(index.column()).size())
        return false;
    // The editor's change signal refreshes the whole grid and the file is saved.
    m_editor.setChoice(index.row() + 1, index.column(), choice);
    return true;
}

void ScheduleTableModel::refresh()
{
    // No roles are listed, so views read every role again for all 40 × 6 cells.
    emit dataChanged(index(0, 0), index(Schedule::Lines - 1, ScheduleEditor::Columns - 1));
}
