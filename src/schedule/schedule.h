#pragma once

#include "schedule/scheduleline.h"

#include <array>

// A schedule: always 40 lines, positions 1 to 40. There is no count of lines; an empty line
// keeps its position, and the line at position n is sent as item n.
class Schedule
{
public:
    static constexpr int Lines = 40;

    static bool isPosition(int position) { return position >= 1 && position <= Lines; }

    // Position 1..40; the caller checks with isPosition.
    ScheduleLine& at(int position) { return m_lines[size_t(position - 1)]; }
    const ScheduleLine& at(int position) const { return m_lines[size_t(position - 1)]; }

    // The line, or a cleared line for a position outside 1..40.
    ScheduleLine value(int position) const
    {
        return isPosition(position) ? at(position) : ScheduleLine{};
    }

    // Positions whose line is not empty, in order.
    int usedCount() const
    {
        int used = 0;
        for (const ScheduleLine& line : m_lines)
            used += line.isEmpty() ? 0 : 1;
        return used;
    }

    bool operator==(const Schedule&) const = default;

private:
    std::array<ScheduleLine, Lines> m_lines{};
};
