#include "boardmemory.h"

#include <cmath>

namespace {

// A cell holds whatever a "w" frame wrote. Not-a-number, infinities and values beyond int
// name no date part (converting them to int is undefined); they read as 0, which no date has.
int datePart(float value)
{
    return std::isfinite(value) && std::fabs(value) < 1e9f ? int(value) : 0;
}

} // namespace

void BoardMemory::setValue(int cell, float value)
{
    if (isCell(cell))
        m_cells[cell] = value;
}

int BoardMemory::write(int first, const QList<float>& values)
{
    int written = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const int cell = first + int(i);
        if (!isCell(cell))
            continue;
        m_cells[cell] = values[i];
        ++written;
    }
    return written;
}

int BoardMemory::achievedDays(int counter, const QDate& today) const
{
    const int b = counterBase(counter);
    const QDate start{datePart(m_cells[b]), datePart(m_cells[b + 1]), datePart(m_cells[b + 2])};
    if (!start.isValid() || start > today)
        return 0;
    return int(start.daysTo(today));
}

float BoardMemory::achievementRate(int counter, const QDate& today) const
{
    const float target = std::trunc(m_cells[counterBase(counter) + 3]);
    if (target <= 0)
        return 0.0f;
    return float(achievedDays(counter, today)) * 100.0f / target;
}

float BoardMemory::computed(int cell, const QDateTime& boardNow) const
{
    for (int counter = 1; counter <= 3; ++counter) {
        const int b = counterBase(counter);
        if (cell == b + 4)
            return float(achievedDays(counter, boardNow.date()));
        if (cell == b + 5)
            return achievementRate(counter, boardNow.date());
    }
    const QTime time = boardNow.time();
    switch (cell) {
    case 35:
        return float(time.hour());
    case 36:
        return float(time.minute());
    case 38:
        // Less 12 above 12: midnight reads 0 and noon 12, as the board draws them.
        return float(time.hour() > 12 ? time.hour() - 12 : time.hour());
    case 40:
        return time.hour() < 12 ? 0.0f : 1.0f;
    default:
        return m_cells[cell];
    }
}

QList<float> BoardMemory::read(int first, int count, const QDateTime& boardNow) const
{
    QList<float> values;
    for (int cell = first; cell < first + count && isCell(cell); ++cell)
        values.append(computed(cell, boardNow));
    return values;
}
