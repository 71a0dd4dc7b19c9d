#pragma once

#include "virtualboard.h"

#include <QImage>
#include <QList>
#include <QTime>

// The brightness timetable as the board applies it with its own clock.
class BoardBrightness
{
public:
    static constexpr int MaxLevel = 10;

    // The level in force at time: that of the used slot that began last at or before time,
    // counting round from yesterday when none has begun today. Without any used slot (no "B"
    // received yet) the board is at full brightness. Levels above 10 count as 10.
    static int levelAt(const QList<BrightnessSlot>& timetable, QTime time);

    // The frame as the dots light at level: each colour scaled by level / 10; level 0 is dark.
    static QImage dim(const QImage& frame, int level);
};
