#pragma once

#include "schedule/schedule.h"

#include <QList>
#include <QString>

// The check before a schedule is sent: a line whose picture is missing, unreadable, not a BMP
// or too large for the board would reach the board black (a picture that cannot be loaded is
// sent blank) or be dropped by the encoder. The operator sees them before anything is queued.
class ScheduleCheck
{
public:
    struct Problem
    {
        int position = 0;
        QString file;
        QString reason;
    };

    // Used lines of schedule with a problem, in position order. dataFolder holds image lines'
    // pictures, itemFolder those of data screen lines.
    static QList<Problem> problems(const Schedule& schedule, const QString& dataFolder,
                                   const QString& itemFolder);
    // The reason a picture file cannot go to the board, or an empty text when it can.
    static QString pictureProblem(const QString& path);
    // The question listing the problems: one line "%i: %s (%s)" each, then
    // "그래도 전송하시겠습니까?".
    static QString question(const QList<Problem>& problems);
};
