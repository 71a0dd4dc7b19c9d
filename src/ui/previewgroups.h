#pragma once

class ImageView;
class QGroupBox;
class QImage;
class QScrollBar;
class QWidget;

// The two picture groups of a data screen page: the enlarged preview (512 × 96 at (14, 24))
// with a horizontal scroll bar along its lower edge and a vertical one along its right edge,
// and the board-size picture (256 × 48 at (14, 24)). Each group is 28 pixels wider and 40
// taller than its contents. The board-size group goes 6 pixels right of the enlarged one,
// level with it, or 6 pixels below it, left-aligned, when the page is too narrow.
struct PreviewGroups
{
    QGroupBox* scaledGroup;
    ImageView* scaled;
    QScrollBar* horizontal;
    QScrollBar* vertical;
    QGroupBox* boardGroup;
    ImageView* board;

    void place(int pageWidth) const;
    // A board picture in both views, enlarged without smoothing in the preview.
    void show(const QImage& picture) const;
};
