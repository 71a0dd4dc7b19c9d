/*
 * Sets the two picture groups of a data screen page to fixed sizes and shows a board picture in
 * both views. place() blanks both views, so a picture shown before it is lost; show() after it
 * fills them.
 */
#include "ui/previewgroups.h"

#include "ui/imageview.h"

#include <QGroupBox>
#include <QImage>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
constexpr int ScaledW = 512, ScaledH = 96, BoardW = 256, BoardH = 48, Bar = 17;
const QPoint ViewOrigin(14, 24);
} // namespace

void PreviewGroups::place(int pageWidth) const
{
    // Placing the bars is no operator's scroll.
    const QSignalBlocker h(horizontal), v(vertical);
    scaled->setGeometry(QRect(ViewOrigin, QSize(ScaledW, ScaledH)));
    scaled->setBlank(QSize(ScaledW, ScaledH));
    horizontal->setGeometry(ViewOrigin.x(), ViewOrigin.y() + ScaledH, ScaledW, Bar);
    // The bars range over the board's columns 1 to 256 and rows 1 to 48, not over the enlarged
    // view's pixels.
    horizontal->setRange(1, BoardW);
    vertical->setGeometry(ViewOrigin.x() + ScaledW, ViewOrigin.y(), Bar, ScaledH);
    vertical->setRange(1, BoardH);
    scaledGroup->resize(ScaledW + Bar + 28, ScaledH + Bar + 40);

    board->setGeometry(QRect(ViewOrigin, QSize(BoardW, BoardH)));
    board->setBlank(QSize(BoardW, BoardH));
    boardGroup->resize(BoardW + 28, BoardH + 40);
    const QRect s = scaledGroup->geometry();
    // The 34 is the board group's extra 28 pixels plus the 6-pixel gap: with the enlarged group at
    // x = 8 and 512 + 17 + 28 = 557 wide, a page narrower than 855 puts the board group below.
    if (pageWidth < s.x() + s.width() + BoardW + 34)
        boardGroup->move(s.x(), s.y() + s.height() + 6);
    else
        boardGroup->move(s.x() + s.width() + 6, s.y());
}

void PreviewGroups::show(const QImage& picture) const
{
    board->setImage(picture);
    // Stretched to 512 × 96 whatever its size, so a 256 × 48 board picture becomes exactly twice
    // as large in each direction.
    scaled->setImage(
        picture.scaled(ScaledW, ScaledH, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
