#pragma once

#include <QStyledItemDelegate>

// The choose-only drop-down list of grdSch's columns 3 to 5: a combo box that cannot be typed
// into, filled from the cell's list (ScheduleTableModel::ChoicesRole) and opened on the
// current value. Choosing an item writes it to the model at once and closes the list.
class ChoiceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
