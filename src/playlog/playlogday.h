#pragma once

#include "playlog/playlogevent.h"

#include <QDate>
#include <QList>
#include <QString>

// One local day of the play log, worked out from its records: what the board showed when, the
// time each item was on show, and the transmissions with their per-item verdicts.
struct PlayLogDay
{
    struct Segment
    {
        enum class State
        {
            None,    // nothing known: the program was not running, or no report yet
            Show,    // an item of the sent schedule
            Unknown, // an item the sent schedule does not name
            Dark,    // the board is dark
            Offline, // the link is down
        };
        qint64 fromMs = 0;
        qint64 toMs = 0;
        State state = State::None;
        int item = 0;
        QString file;
    };

    struct ItemTotal
    {
        int item = 0;
        QString file; // empty for an item the sent schedule does not name
        QString effect;
        int hold = 0;  // tenths of a second
        int times = 0; // how often it came on
        qint64 totalMs = 0;
    };

    struct Transfer
    {
        qint64 atMs = 0;
        int utcOffset = 0;
        QString what; // "스케줄 전송", "시간 전송", "밝기 전송", "시계 보정", or the entry
        QString verdict; // "3/3 확인", "확인", "응답 없음", …
        QString items;   // per item: "1 확인 · 2 확인 · 3 거부"
    };

    QDate date;
    qint64 fromMs = 0;          // start of the day
    qint64 toMs = 0;            // start of the next day
    QList<PlayLogEvent> events; // the day's own records, oldest first
    QList<Segment> segments;    // in time order, clipped to the day (and to now)
    QList<ItemTotal> items;     // by item number, then file
    QList<Transfer> transfers;  // in time order

    // events: the day's records, optionally preceded by the last state record before the day.
    static PlayLogDay build(const QDate& date, const QList<PlayLogEvent>& events, qint64 fromMs,
                            qint64 toMs, qint64 nowMs);
    // The operator's name of an entry outcome: "전송", "확인", "거부", "응답 없음", "취소".
    static QString outcomeName(const QString& outcome);
};
