#pragma once

#include "core/boardconfig.h"

#include <QByteArray>
#include <QStringView>
#include <optional>

// Payloads of the memory commands "r" and "w" (cells: BoardMemoryMap).

// "r", 30 bytes: the first cell (low byte of firstCell), the count (the leading decimal digits
// of label, 0 without any, at most 100) and 28 spaces.
QByteArray EncodeMemoryRead(int firstCell, QStringView label);

// "w" by the entry's number: 1 to 3 counter k (first cell 1, 11, 21; start year, month, day and
// target as singles; 12 spaces; 30 bytes); 7 sensor 1 (first cell 43; its eleven settings;
// 46 bytes). Nothing for any other number, 8 and 9 included (sensors 2 and 3, which the
// program does not keep): the caller logs "fnTxMemoryInfo : ERROR" and drops the entry.
std::optional<QByteArray> fnTxMemoryInfo(const BoardConfig& config, int number);
