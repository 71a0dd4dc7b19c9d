#pragma once

#include "editor/editorgeometry.h"

#include <QColor>
#include <QImage>
#include <QList>

class QTextDocument;

// Turns the editing surface into the board picture. The surface is drawn off-screen at the
// board's pixel grid (96 dots per inch, no document margin, text without anti-aliasing), so
// every pixel is the background or a text colour; the capture is then placed on the board
// picture by the line spacing and the shift.
class BoardRenderer
{
public:
    // Colour modes: '3' 16 colours (the swatches), '8' 256 colours, others ('B', 'F') 24 bits.
    static int bitsPerPixel(char colourMode);

    // Text in the automatic colour (no colour of its own, as in files from elsewhere) is drawn
    // yellow, the swatch the editor marks for it: never black, which the black surface hides
    // and the board cannot light.
    static QColor automaticTextColour() { return QColor(255, 255, 0); }

    // The surface as shown: the document laid out at the surface's width, on the background,
    // scrolled by scroll (the surface's scroll bar values: the text above and left of it is
    // off the surface). In colour mode '3' each pixel is reduced to the nearest swatch colour.
    // Format_RGB32, every pixel defined.
    static QImage capture(const QTextDocument& document, QSize surface, QColor background,
                          char colourMode, QPoint scroll = {});

    // The board picture from a capture: base spacing places the capture at the shift; narrow
    // spacing first shrinks every run of black rows to one row (stopping at the board's height)
    // and then reads the board's area starting at the shift. Uncovered pixels are background.
    static QImage boardImage(const QImage& capture, const EditorGeometry& geometry,
                             QColor background);

    // Whether the laid-out text fits the surface's height (lines wrap at its width); text
    // below the surface is not on the board picture.
    static bool fits(const QTextDocument& document, QSize surface);

    // Both steps for a surface of the geometry's size.
    static QImage render(const QTextDocument& document, const EditorGeometry& geometry,
                         QColor background, char colourMode);

    // Narrow spacing's compaction: the rows kept, at most maxRows and at least one when the
    // capture has any; a row is empty when every pixel is black (RGB 0, 0, 0).
    static QImage compactRows(const QImage& capture, int maxRows);
};
