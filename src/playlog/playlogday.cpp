/*
 * Works out one day's view from play log records, which are expected oldest first. build keeps the
 * records that fall inside [fromMs, toMs) as the day's events. addSegments turns the state records
 * into clipped time segments and per-item show totals. addTransfers turns entry and clock records
 * into transmission rows, grouping a schedule's entries under their shared transfer stamp. A state
 * record from before the day is given to addSegments only, so the day's first segment can start at
 * midnight.
 */
#include "playlog/playlogday.h"

#include "protocol/queueentry.h"

#include <QMap>
#include <algorithm>

namespace {

using Segment = PlayLogDay::Segment;
using Kind = PlayLogEvent::Kind;

// Start, Stop and LinkUp fall to None, meaning the board's state is not known from then on. Entry
// and Clock are filtered out before this is called.
Segment::State stateOf(Kind kind)
{
    switch (kind) {
    case Kind::Show:
        return Segment::State::Show;
    case Kind::Unknown:
        return Segment::State::Unknown;
    case Kind::Dark:
        return Segment::State::Dark;
    case Kind::LinkDown:
        return Segment::State::Offline;
    default:
        return Segment::State::None;
    }
}

void addSegments(PlayLogDay& day, const QList<PlayLogEvent>& events, qint64 nowMs)
{
    // The end of drawn time is now, held within the day. For a past day it is toMs, for today it
    // is now (for example 15:00), and for a future day it is fromMs, which leaves no segments.
    const qint64 end = std::min(day.toMs, std::max(nowMs, day.fromMs));
    QMap<std::pair<int, QString>, PlayLogDay::ItemTotal> totals;
    const PlayLogEvent* open = nullptr;
    const auto closeAt = [&](qint64 atMs) {
        if (!open)
            return;
        Segment segment;
        // A record from before the day starts its segment at the day's start.
        segment.fromMs = std::max(open->atMs, day.fromMs);
        segment.toMs = std::min(atMs, end);
        // Empty segments are dropped, such as two records with the same time or a record after
        // end.
        if (segment.toMs <= segment.fromMs)
            return;
        segment.state = stateOf(open->kind);
        segment.item = open->item;
        segment.file = open->file;
        day.segments.append(segment);
        // Totals are keyed by item and file. Unknown uses an empty file, so unknown showings of a
        // position are counted apart from showings of the named line. Effect and hold come from
        // the latest segment.
        if (segment.state == Segment::State::Show || segment.state == Segment::State::Unknown) {
            const QString file = segment.state == Segment::State::Show ? open->file : QString();
            PlayLogDay::ItemTotal& total = totals[{open->item, file}];
            total.item = open->item;
            total.file = file;
            total.effect = open->effect;
            total.hold = open->hold;
            ++total.times;
            total.totalMs += segment.toMs - segment.fromMs;
        }
    };
    // Each state record closes the one before it at its own time, and the last one is closed at
    // end.
    for (const PlayLogEvent& event : events) {
        if (!event.isState())
            continue;
        closeAt(event.atMs);
        open = &event;
    }
    closeAt(end);
    // QMap keeps its keys sorted, so items come out by item number and then by file.
    day.items = totals.values();
}

// T and B entries get fixed names. Any other entry, or a line that does not parse, is shown as it
// is.
QString entryName(const QString& line)
{
    const std::optional<QueueEntry> entry = QueueEntry::parse(line);
    if (!entry)
        return line;
    switch (entry->letter) {
    case 'T':
        return QStringLiteral("시간 전송");
    case 'B':
        return QStringLiteral("밝기 전송");
    default:
        return line;
    }
}

void addTransfers(PlayLogDay& day)
{
    struct Schedule
    {
        PlayLogDay::Transfer transfer;
        QMap<int, QString> items; // position -> last outcome
        int index = -1;           // in day.transfers
    };
    QMap<qint64, Schedule> schedules;
    for (const PlayLogEvent& event : std::as_const(day.events)) {
        if (event.atMs < day.fromMs)
            continue;
        if (event.kind == Kind::Clock) {
            day.transfers.append(
                {event.atMs, event.utcOffset, QStringLiteral("시계 보정"), event.note, {}});
            continue;
        }
        if (event.kind != Kind::Entry)
            continue;
        // The first entry of a transmission makes its row at that entry's time, and later entries
        // only update the per-position map. A later outcome for the same A position replaces the
        // earlier one, and non-A entries add no items.
        if (event.transfer != 0) {
            Schedule& schedule = schedules[event.transfer];
            if (schedule.index < 0) {
                schedule.index = int(day.transfers.size());
                day.transfers.append(
                    {event.atMs, event.utcOffset, QStringLiteral("스케줄 전송"), {}, {}});
            }
            const std::optional<QueueEntry> entry = QueueEntry::parse(event.entry);
            if (entry && entry->letter == 'A')
                schedule.items[entry->number] = event.outcome;
            continue;
        }
        // Other entries: one row each, once settled.
        if (event.outcome == QLatin1String("sent"))
            continue;
        // Entries whose outcome is sent are skipped, so only the settled outcome gets a row.
        day.transfers.append({event.atMs,
                              event.utcOffset,
                              entryName(event.entry),
                              PlayLogDay::outcomeName(event.outcome),
                              {}});
    }
    // Verdicts are filled in after all events are read, so they reflect each position's last
    // outcome. For example, positions 1 and 2 confirmed and 3 refused give 2/3 confirmed, with
    // parts listed in position order.
    for (const Schedule& schedule : std::as_const(schedules)) {
        PlayLogDay::Transfer& transfer = day.transfers[schedule.index];
        int confirmed = 0;
        QStringList parts;
        for (auto it = schedule.items.cbegin(); it != schedule.items.cend(); ++it) {
            // The comparison gives true as 1, so this counts the confirmed positions.
            confirmed += it.value() == QLatin1String("confirmed");
            parts.append(QStringLiteral("%1 %2").arg(QString::number(it.key()),
                                                     PlayLogDay::outcomeName(it.value())));
        }
        transfer.verdict =
            QStringLiteral("%1/%2 확인")
                .arg(QString::number(confirmed), QString::number(schedule.items.size()));
        transfer.items = parts.join(QStringLiteral(" · "));
    }
}

} // namespace

// An outcome not in this list is returned unchanged.
QString PlayLogDay::outcomeName(const QString& outcome)
{
    if (outcome == QLatin1String("sent"))
        return QStringLiteral("전송");
    if (outcome == QLatin1String("confirmed"))
        return QStringLiteral("확인");
    if (outcome == QLatin1String("refused"))
        return QStringLiteral("거부");
    if (outcome == QLatin1String("timed_out"))
        return QStringLiteral("응답 없음");
    if (outcome == QLatin1String("cancelled"))
        return QStringLiteral("취소");
    return outcome;
}

PlayLogDay PlayLogDay::build(const QDate& date, const QList<PlayLogEvent>& events, qint64 fromMs,
                             qint64 toMs, qint64 nowMs)
{
    PlayLogDay day;
    day.date = date;
    day.fromMs = fromMs;
    day.toMs = toMs;
    // The day's events are limited to the window, but addSegments gets the full list so that a
    // leading record from before the day can open the first segment.
    for (const PlayLogEvent& event : events)
        if (event.atMs >= fromMs && event.atMs < toMs)
            day.events.append(event);
    addSegments(day, events, nowMs);
    addTransfers(day);
    return day;
}
