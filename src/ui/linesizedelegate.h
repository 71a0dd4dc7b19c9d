#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <memory>

// The delegate of the text-only log lists. A new line goes in at the top, so the whole list is
// laid out and painted again for every line; the style would shape each line's text again each
// time (twice per paint). This delegate remembers each line's size and its laid-out text and
// draws what the style draws: the item's background and focus through the style, the text
// where and how the style puts it. Anything but one plain line that fits (an icon, a check
// box, a line the style would elide or wrap) is left to QStyledItemDelegate.
class LineSizeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // A list holds at most a few dozen lines; past this many sizes the cache starts again.
    static constexpr qsizetype MaxRemembered = 256;
    // Laid-out lines cost more to keep than sizes; a list shows about ten at a time.
    static constexpr qsizetype MaxLaidOut = 40;

    const QTextLayout* laidOut(const QString& text, const QFont& font) const;

    mutable QHash<QString, QSize> m_sizes;
    mutable QFont m_font; // the font the remembered sizes were measured with
    mutable QHash<QString, std::shared_ptr<QTextLayout>> m_layouts;
    mutable QFont m_layoutFont; // the font the remembered layouts were made with
};
