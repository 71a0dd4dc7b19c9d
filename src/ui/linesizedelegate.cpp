/*
 * Keeps, per display text, the size hint and a one-line QTextLayout of each log list item, so
 * laying out and painting the list again reuse them instead of shaping the text each time.
 * sizeHint() fills the size cache. paint() asks laidOut() for a layout and, when the line fits,
 * has the style draw only the background and then draws the cached layout itself; anything else
 * goes whole to QStyledItemDelegate. Both caches are keyed by text alone, so each is emptied when
 * the font differs from the one it was filled with, or when it is full.
 */
#include "ui/linesizedelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextLine>
#include <QTextOption>

QSize LineSizeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only plain lines are remembered: an icon, a size or a font of the item's own would make
    // the text alone the wrong key.
    const bool plain = !index.data(Qt::DecorationRole).isValid() &&
                       !index.data(Qt::SizeHintRole).isValid() &&
                       !index.data(Qt::FontRole).isValid();
    if (!plain)
        return QStyledItemDelegate::sizeHint(option, index);
    // Once 256 sizes are stored, the next call empties the whole cache, even for a text already in
    // it, rather than dropping single entries.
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

const QTextLayout* LineSizeDelegate::laidOut(const QString& text, const QFont& font) const
{
    // Same rule as the size cache: another font or 40 stored layouts empties it.
    if (font != m_layoutFont || m_layouts.size() >= MaxLaidOut) {
        m_layouts.clear();
        m_layoutFont = font;
    }
    if (const auto found = m_layouts.constFind(text); found != m_layouts.cend())
        return found->get();
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setCacheEnabled(true); // keep the shaped glyphs: drawing them is all that is left
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(Qt::AlignLeft);
    layout->setTextOption(textOption);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setNumColumns(int(text.size())); // one line, however wide
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    // A failed layout is not stored, so it is tried again on the next paint; the null return sends
    // paint() to the base delegate.
    if (!line.isValid() || layout->lineCount() != 1)
        return nullptr;
    // The shared_ptr stays in the hash, so the returned pointer is valid only until the next
    // clear, which can come on the next call; paint() uses it at once.
    return m_layouts.insert(text, std::move(layout))->get();
}

void LineSizeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    constexpr auto Extras = QStyleOptionViewItem::HasDecoration |
                            QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::WrapText;
    // Only a non-empty, left-to-right, left and vertically centred single line, with no icon,
    // check box, wrapping or open editor, gets a cached layout.
    const bool plainLine = !(opt.features & Extras) && opt.direction == Qt::LeftToRight &&
                           opt.displayAlignment == (Qt::AlignLeft | Qt::AlignVCenter) &&
                           !(opt.state & QStyle::State_Editing) && !opt.text.isEmpty() &&
                           !opt.text.contains(QChar::LineSeparator) &&
                           !opt.text.contains(QLatin1Char('\n'));
    const QTextLayout* layout = plainLine ? laidOut(opt.text, opt.font) : nullptr;
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style's text room: the item less its focus frame margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const QTextLine line = layout ? layout->lineAt(0) : QTextLine();
    // A line wider than the text room is one the style would elide, so it also falls back: with a
    // margin metric of 2, a 300-pixel item leaves 300 − 2·3 = 294 pixels, and a 295-pixel line
    // goes to the base delegate.
    if (!line.isValid() || line.naturalTextWidth() > textRect.width()) {
        // The untouched option is passed on, since the base delegate initialises it from the index
        // itself.
        QStyledItemDelegate::paint(painter, option, index); // elided, or not a plain line
        return;
    }
    // The background and selection as the style draws them; the focus frame goes over the text.
    const bool focus = opt.state & QStyle::State_HasFocus;
    // Without clearing, the style would shape and draw the text again under the cached layout.
    opt.text.clear();
    opt.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QPalette::ColorGroup enabled =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // An enabled item in a window that is not active takes the Inactive colour group; a disabled
    // one keeps Disabled.
    const QPalette::ColorGroup group =
        enabled == QPalette::Normal && !(opt.state & QStyle::State_Active) ? QPalette::Inactive
                                                                           : enabled;
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // Centred in the room: a 20-pixel room and a 16-pixel line put the text 2 pixels below the
    // room's top.
    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
    layout->draw(painter, QPointF(textRect.left(), top));
    if (focus) {
        QStyleOptionFocusRect frame;
        // Copies only the common QStyleOption part (rect, state, palette, direction) from the item
        // option.
        frame.QStyleOption::operator=(opt);
        frame.state |=
            QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        frame.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        frame.backgroundColor =
            opt.palette.color(enabled, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
    }
    painter->restore();
}
