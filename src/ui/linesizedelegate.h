#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

// The delegate of the text-only log lists: remembers each line's size, so that inserting one
// line at the top (the whole list is laid out again) measures only the new line instead of
// shaping every line's text again. Sizes and painting are those of QStyledItemDelegate.
class LineSizeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // A list holds at most a few dozen lines; past this many sizes the cache starts again.
    static constexpr qsizetype MaxRemembered = 256;

    mutable QHash<QString, QSize> m_sizes;
    mutable QFont m_font; // the font the remembered sizes were measured with
};
