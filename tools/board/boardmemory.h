#pragma once

#include <QDateTime>
#include <QList>
#include <array>

// The board's numbered memory: cells 1 to 99, each a single-precision number, 0 at power-on.
// Some cells are computed by the board when they are read:
//   b + 4, b + 5 (b = 1, 11, 21): days achieved and achievement rate of accident-free counter k,
//     from the start date in b, b + 1, b + 2 and the target in b + 3;
//   35, 36, 38, 40: hour (24 h), minute, hour (12 h), 0 morning / 1 afternoon of the board clock.
// Temperature and humidity (41/42, 61/62, 81/82) hold whatever was set, as a sensor would.
class BoardMemory
{
public:
    static constexpr int FirstCell = 1;
    static constexpr int LastCell = 99;

    static bool isCell(int cell) { return cell >= FirstCell && cell <= LastCell; }

    // Stored value of a cell; 0 for a number outside 1 to 99.
    float value(int cell) const { return isCell(cell) ? m_cells[cell] : 0.0f; }
    // Ignored for a number outside 1 to 99.
    void setValue(int cell, float value);

    // Writes values from first on; cells past 99 are not written. Returns how many were written.
    int write(int first, const QList<float>& values);

    // Values of count cells from first on, counters and clock computed for boardNow; stops at
    // cell 99.
    QList<float> read(int first, int count, const QDateTime& boardNow) const;

    // Days achieved by counter k (1 to 3) on today: the whole days since the start date (0 on
    // the start day itself); a start date in the future or not a valid date gives 0.
    int achievedDays(int counter, const QDate& today) const;
    // Days achieved × 100 / target, 0 when the target is 0 or less.
    float achievementRate(int counter, const QDate& today) const;

private:
    static int counterBase(int counter) { return 1 + 10 * (counter - 1); }
    float computed(int cell, const QDateTime& boardNow) const;

    std::array<float, LastCell + 1> m_cells{}; // index 0 unused
};
