#pragma once

#include "datascreens/datascreenrecords.h"
#include "datascreens/digitfont.h"
#include "datascreens/livevalues.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

// The one drawing module for data screen pictures: the program's previews (display-field page,
// content list, schedule grid, monitor) and the virtual board all draw live fields here, so the
// board shows what the operator saw. Headless; no state between calls, so any caller may draw
// at any time. Pixels are board pixels; DisplayField positions are 1-based.

// Draws one field's text onto target (RGB32 or ARGB32) with fonts[FontType − 1]:
// - nothing when Use is false, FontType is not 1 to 5, the font is not usable or the colour is
//   not red, green or yellow (black leaves no mark);
// - more characters than TotalLen: only the last TotalLen are drawn; fewer: the text is
//   right-aligned, each missing character moving it right by the font's gap; exactly TotalLen:
//   leading spaces each move it right by the gap;
// - a character outside the glyph table is skipped without moving; lit pixels overwrite the
//   target, unlit ones leave it; whatever falls outside the target is clipped.
void DrawField(QImage& target, const DisplayField& field, QByteArrayView text,
               const DigitFonts& fonts);

// A data screen: target becomes background (as RGB32; a null background gives black at the
// target's present size, or 256 × 48 when the target is null), and then every field, slot 1 to
// 17 in order, is drawn with the text FieldText gives for its cell and the values.
void RenderDataScreen(QImage& target, const QImage& background, const DisplayFields& fields,
                      const LiveValues& values, const DigitFonts& fonts);

// The same with the rendered background read from backgroundPath (a missing or unreadable file
// leaves the fields on black).
void RenderDataScreen(QImage& target, const QString& backgroundPath, const DisplayFields& fields,
                      const LiveValues& values, const DigitFonts& fonts);
