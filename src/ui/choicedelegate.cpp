#include "ui/choicedelegate.h"

#include "schedule/scheduletablemodel.h"

#include <QComboBox>
#include <QTimer>

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const
{
    const QStringList items = index.data(ScheduleTableModel::ChoicesRole).toStringList();
    if (items.isEmpty())
        return nullptr;
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("grdSchCombo"));
    combo->setAccessibleName(QStringLiteral("목록 선택"));
    combo->setEditable(false);
    combo->addItems(items);
    combo->setMaxVisibleItems(20);
    // A choice is stored the moment it is made; the list then closes.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        auto* self = const_cast<ChoiceDelegate*>(this);
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    // The list opens at once, as a drop-down cell does.
    QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    return combo;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index.data(ScheduleTableModel::ChoiceIndexRole).toInt());
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    // Closing the list without a new choice changes nothing and writes nothing.
    if (combo && combo->currentIndex() >= 0 &&
        combo->currentIndex() != index.data(ScheduleTableModel::ChoiceIndexRole).toInt())
        model->setData(index, combo->currentIndex(), Qt::EditRole);
}
