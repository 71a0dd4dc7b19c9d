#pragma once

#include "boardplayback.h"
#include "datascreens/digitfont.h"
#include "datascreens/livevalues.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <optional>

class BoardMemory;
class VirtualBoard;

// Data screen items as the board draws them: the item's picture with every live field of its
// screen (from the last "d") filled in from the board's memory and clock, through the program's
// own data screen drawing, so the board shows what the operator previewed. The digit fonts are
// the font pictures 50 to 54 the board holds: their header gives the glyph width (byte 8) and the
// gap (byte 11); a pixel lit in both colours is a lit glyph pixel.
class BoardDataScreen : public QObject
{
    Q_OBJECT
public:
    explicit BoardDataScreen(const VirtualBoard* board, QObject* parent = nullptr);

    // The item's picture at the board's time now; an image item's picture unchanged.
    QImage render(const PlaybackItem& item, const QDateTime& now) const;

    // The values a field of cell shows: those of the counter (cells 1–26) or sensor (41, 61,
    // 81 and the next cell) the cell belongs to, counters computed for now's date.
    static LiveValues valuesFor(const BoardMemory& memory, int cell, const QDateTime& now);
    static DigitFonts fontsOf(const VirtualBoard& board);

private:
    const VirtualBoard* m_board;
    mutable std::optional<DigitFonts> m_fonts; // dropped whenever a picture arrives
};
