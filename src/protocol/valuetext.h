#pragma once

#include <QByteArrayView>
#include <QString>

// Board memory values travel as 4-byte IEEE singles, least significant byte first.

// The single at offset of bytes; 0 when the four bytes are not all there.
float ReadSingleLE(QByteArrayView bytes, qsizetype offset);
// The four bytes of value, least significant first.
QByteArray SingleLEBytes(float value);

// The operator's text of a value read from the board: widened exactly to double and written in
// the general form with up to 15 significant digits (25.5 -> "25.5", 23.1f ->
// "23.1000003814697", 1e15 -> "1E15", 1e-5 -> "1E-5"; not-a-number "NAN", infinities "INF"
// and "-INF").
QString ValueText(float value);
