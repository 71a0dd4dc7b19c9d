#pragma once

#include <QImage>

// Digit font sheets for the demo workspace, drawn from the program's own data (seven-segment
// glyphs), so they look the same on every system: 16 cells of cellWidth × height pixels side by
// side, "0"–"9", ":", ".", "-", "/", "a", "p", lit pixels white on black.
namespace DemoDigits {

QImage sheet(int cellWidth, int height);

} // namespace DemoDigits
