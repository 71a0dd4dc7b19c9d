#pragma once

#include <QHeaderView>

// A header measured in the face it is drawn in. QHeaderView measures every section in bold, the
// face of a highlighted section, and that alone loads a second font file (2.6 MiB of Korean
// glyphs) at start; grids whose sections are never highlighted are measured in their own font.
class PlainHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit PlainHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
