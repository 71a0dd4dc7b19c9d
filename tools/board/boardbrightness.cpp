/*
 * Picks the brightness level in force from the timetable by minute of day, and scales a frame's
 * colours down to a given level.
 */
#include "boardbrightness.h"

#include <algorithm>

int BoardBrightness::levelAt(const QList<BrightnessSlot>& timetable, QTime time)
{
    // Minutes since midnight, for example 13:05 gives 785; seconds are ignored.
    const int now = time.hour() * 60 + time.minute();
    int bestToday = -1, levelToday = MaxLevel;
    int latest = -1, levelLatest = MaxLevel;
    for (const auto& slot : timetable) {
        if (!slot.used)
            continue;
        const int start = slot.hour * 60 + slot.minute;
        const int level = std::clamp(slot.level, 0, MaxLevel);
        // Because of ">=", a later used slot with the same start overrides an earlier one.
        if (start <= now && start >= bestToday) {
            bestToday = start;
            levelToday = level;
        }
        // The latest start of the whole day applies when nothing has begun yet today. For example,
        // with 06:00 at level 5 and 22:00 at level 2, at 03:00 no slot has begun, so level 2 from
        // yesterday holds.
        if (start >= latest) {
            latest = start;
            levelLatest = level;
        }
    }
    if (bestToday >= 0)
        return levelToday;
    return latest >= 0 ? levelLatest : MaxLevel;
}

QImage BoardBrightness::dim(const QImage& frame, int level)
{
    level = std::clamp(level, 0, MaxLevel);
    QImage dimmed = frame.convertToFormat(QImage::Format_RGB32);
    if (level == MaxLevel)
        return dimmed;
    for (int y = 0; y < dimmed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(dimmed.scanLine(y));
        for (int x = 0; x < dimmed.width(); ++x)
            line[x] = qRgb(qRed(line[x]) * level / MaxLevel, qGreen(line[x]) * level / MaxLevel,
                           qBlue(line[x]) * level / MaxLevel);
    }
    return dimmed;
}
