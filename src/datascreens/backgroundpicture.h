#pragma once

#include "datascreens/datascreenrecords.h"

#include <QFont>
#include <QImage>
#include <QString>

// The rendered background of a data screen as the board receives it: the background image (or
// black) reduced to the 16 colours of the board palette, with the used text elements drawn over
// it without anti-aliasing, so that every text pixel is exactly its element's colour. Headless:
// the background editor shows this picture and the tests check it without widgets.
namespace BackgroundPicture {

// The Linux face that draws a stored font name: "굴림체" → NanumGothicCoding, "굴림" →
// NanumGothic (package fonts-nanum); any other name is used as it is. The stored name never
// changes.
QString fontFamily(const QString& storedName);

// The face, pixel size and weight an element is drawn with, never anti-aliased. A size in
// points becomes pixels at 96 dots per inch, as on the Windows desktop the files come from.
QFont elementFont(const BackgroundElement& element);

// image reduced to the board palette (nearest colour), as RGB32; black, red, green and yellow
// stay exact.
QImage toBoardPalette(const QImage& image);

// The picture: a BoardWidth × BoardHeight black picture, or the background image named by
// background.Image when a readable file of that name lies in dataFolder (the picture then takes
// the image's size), reduced to the board palette, with the used elements drawn over it, slot
// 1 to 20 in order.
QImage render(const DataBackground& background, const QString& dataFolder);

// Draws the used elements over picture (RGB32), each with its top-left corner at (X, Y);
// whatever falls outside the picture is clipped.
void drawElements(QImage& picture, const DataBackground& background);

// Writes picture as a 4-bit BMP with the board palette, atomically: on failure the old file
// stays and error says why.
bool save(const QImage& picture, const QString& path, QString* error);

} // namespace BackgroundPicture
