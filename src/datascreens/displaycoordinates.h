#pragma once

#include "datascreens/datascreenrecords.h"

#include <QByteArray>

// The payload of "d", the display coordinates of one screen (1 to 9): the screen number, the
// count of used fields, a 10-byte record per used field in slot order (X and Y high byte first,
// font slot, colour, cell, total length, digits after the point, a space) and a space for each
// slot not in use: 19 + 9 × count bytes.
QByteArray EncodeDisplayCoordinates(int screenNumber, const DisplayFields& fields);
