#pragma once

#include "boardmemory.h"
#include "boardpicture.h"
#include "datascreens/datascreenrecords.h"
#include "datascreens/digitfont.h"
#include "datascreens/livevalues.h"
#include "virtualboard.h"

#include <QDateTime>
#include <QList>

// How the board turns what it holds into the inputs of the program's own drawing module
// (RenderDataScreen), so that both draw a live field the same way.
namespace BoardScreen {

// Counter 1 and sensor 1 from the board's cells (days achieved and rate computed for boardNow),
// the clock from boardNow. A cell value that is not a sane integer reads as 0.
LiveValues liveValues(const BoardMemory& memory, const QDateTime& boardNow);

// A font picture received as item 50 to 54: header byte 8 the glyph width in bytes of 8 pixels,
// byte 11 the gap. The board learns no glyph height, so the cell is as high as the picture. It
// sees only the red and green planes: a pixel lit in both (white in the program's file) is a lit
// font pixel.
DigitFont font(const BoardPicture& picture);

// The fields of one "d" command as the drawing module takes them: all in use, slots in order.
DisplayFields displayFields(const QList<BoardField>& fields);

} // namespace BoardScreen
