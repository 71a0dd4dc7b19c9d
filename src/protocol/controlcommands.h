#pragma once

#include "core/boardconfig.h"

#include <QByteArray>
#include <QDateTime>

// Payloads of the four commands that steer the board, all plain ASCII.

// "T": 15 digits, yyyy MM dd, the day of the week (0 Sunday .. 6 Saturday), HH mm ss.
QByteArray EncodeTime(const QDateTime& localTime);

// "B": five timetable slots of six characters, "%02i%02i%02i" of hour, minute and level or six
// spaces. BrightMode 0 sends 000000 in slot 1, mode 1 the level of slot 1 at 00:00; both fill
// slots 2..5 with spaces. Any other mode gives an empty payload.
QByteArray EncodeBright(const BoardConfig& config);

// "L" and "S": the first character of the number written in decimal (12 -> "1").
QByteArray EncodeClearOrStore(int number);
