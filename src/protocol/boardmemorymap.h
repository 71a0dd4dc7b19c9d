#pragma once

#include <QStringList>

// The board's numbered memory cells, 1 to 99, each one number; on the wire ("r", "w") a value
// is a 4-byte IEEE single, least significant byte first.
//   counter k (1..3), b = 1, 11, 21: b start year, b + 1 month, b + 2 day, b + 3 target days,
//     b + 4 days achieved and b + 5 achievement rate (both computed by the board)
//   7..10: read by the hidden test button only
//   35 hour (24 h), 36 minute, 38 hour (12 h), 39 "GPS :", 40 morning/afternoon
//   sensor s (1..3), c = 41, 61, 81: c temperature, c + 1 humidity, c + 2..c + 12 the eleven
//     settings in "w" order, c + 13..c + 18 the check values
namespace BoardMemoryMap {

constexpr int FirstCell = 1;
constexpr int LastCell = 99;
constexpr int SensorSettings = 11;
constexpr int CounterValues = 4; // year, month, day, target

// First cell of counter k (1 to 3) and of sensor s (1 to 3).
constexpr int counterBase(int k)
{
    return 1 + 10 * (k - 1);
}
constexpr int sensorBase(int s)
{
    return 41 + 20 * (s - 1);
}

// The names of the cells live fields can show, "cell,[group] name", in the display-field
// editor's order. Each row fits its fixed width in CP949 bytes: 20, 30 and 20.
constexpr int CounterRowWidth = 20;
constexpr int ClockRowWidth = 30;
constexpr int SensorRowWidth = 20;
const QStringList& CounterCellNames();
const QStringList& ClockCellNames();
const QStringList& SensorCellNames();

} // namespace BoardMemoryMap
