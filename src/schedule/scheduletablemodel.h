#pragma once

#include "schedule/scheduletransfer.h"

#include <QAbstractTableModel>

class ScheduleEditor;

// grdSch as a table model over WorkingSchedule: 40 rows (positions 1 to 40) and the six
// columns "번호", "구분", "파일명", "효과", "속도", "시간". Rows of empty lines are blank.
// Columns 3 to 5 are edited by choosing an item of their list: setData takes the item's
// index and the edit is saved at once. The row's background and tool tip show the state of
// its item in the schedule transmission under way or last made, while the row still holds
// the line that transmission sends at its position.
class ScheduleTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The transmission state of the row (ScheduleTransfer::RowState as int).
    static constexpr int TransferStateRole = Qt::UserRole + 1;
    // The drop-down list of the cell, and the index of its current value.
    static constexpr int ChoicesRole = Qt::UserRole + 2;
    static constexpr int ChoiceIndexRole = Qt::UserRole + 3;

    static constexpr int ColumnWidths[6] = {50, 60, 400, 200, 100, 100};

    ScheduleTableModel(ScheduleEditor& editor, ScheduleTransfer* transfer,
                       QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // EditRole with the chosen item's index for columns 3 to 5.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // RefreshScheduleGrid: every cell again from WorkingSchedule.
    void refresh();

private:
    QString text(int position, int column) const;

    ScheduleEditor& m_editor;
    ScheduleTransfer* m_transfer;
};
