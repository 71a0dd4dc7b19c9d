#include "ui/linesizedelegate.h"

QSize LineSizeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only plain lines are remembered: an icon, a size or a font of the item's own would make
    // the text alone the wrong key.
    const bool plain = !index.data(Qt::DecorationRole).isValid() &&
                       !index.data(Qt::SizeHintRole).isValid() &&
                       !index.data(Qt::FontRole).isValid();
    if (!plain)
        return QStyledItemDelegate::sizeHint(option, index);
    if (option.font != m_font || m_sizes.size() >= MaxRemembered) {
        m_sizes.clear();
        m_font = option.font;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (const auto found = m_sizes.constFind(text); found != m_sizes.cend())
        return *found;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    m_sizes.insert(text, size);
    return size;
}
