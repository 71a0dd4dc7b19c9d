#include "playlog/playlogrecorder.h"

#include "link/boardlink.h"
#include "playlog/playlog.h"
#include "protocol/queueentry.h"

namespace {

QString outcomeText(EntryOutcome outcome)
{
    switch (outcome) {
    case EntryOutcome::Sent:
        return QStringLiteral("sent");
    case EntryOutcome::Confirmed:
        return QStringLiteral("confirmed");
    case EntryOutcome::Refused:
        return QStringLiteral("refused");
    case EntryOutcome::TimedOut:
        return QStringLiteral("timed_out");
    case EntryOutcome::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

} // namespace

PlayLogRecorder::PlayLogRecorder(CommCore& comm, PlayLog& log, LineLookup lookup, QObject* parent)
    : QObject(parent), m_comm(comm), m_log(log), m_lookup(std::move(lookup))
{
    connect(&comm, &CommCore::monitorMessage, this, &PlayLogRecorder::onMonitor);
    connect(&comm, &CommCore::entryOutcome, this, &PlayLogRecorder::onOutcome);
    connect(&comm, &CommCore::linkReadinessChanged, this, [this] {
        if (m_started)
            pollLink();
    });
}

PlayLogEvent PlayLogRecorder::newEvent(PlayLogEvent::Kind kind) const
{
    return PlayLogEvent::at(m_comm.now(), kind);
}

void PlayLogRecorder::start()
{
    m_log.record(newEvent(PlayLogEvent::Kind::Start));
    m_linkUp.reset();
    m_shown.reset();
    m_started = true;
    pollLink();
}

void PlayLogRecorder::stop()
{
    m_started = false;
    m_log.record(newEvent(PlayLogEvent::Kind::Stop));
}

void PlayLogRecorder::recordClock(const QString& note)
{
    PlayLogEvent e = newEvent(PlayLogEvent::Kind::Clock);
    e.note = note;
    m_log.record(e);
}

void PlayLogRecorder::pollLink()
{
    const BoardLink* link = m_comm.link();
    const bool up = link && link->isReady();
    if (m_linkUp == up)
        return;
    // The state before the first look is not news: only a link already up is recorded.
    if (m_linkUp.has_value() || up)
        m_log.record(newEvent(up ? PlayLogEvent::Kind::LinkUp : PlayLogEvent::Kind::LinkDown));
    m_linkUp = up;
    m_shown.reset();
    m_unknown.reset();
}

void PlayLogRecorder::onMonitor(const QByteArray& frame)
{
    const auto byte = [&frame](int i) { return i < frame.size() ? quint8(frame.at(i)) : 0; };
    // Bytes 21 and 22: two decimal digits, their leading digits read; 0 means dark.
    int digits = 0;
    for (int i = 21; i <= 22 && byte(i) >= '0' && byte(i) <= '9'; ++i)
        digits = digits * 10 + (byte(i) - '0');
    const bool lit = digits != 0;
    const int item = lit ? byte(7) : 0;
    if (m_shown == std::pair(item, lit))
        return;
    m_shown = std::pair(item, lit);
    m_unknown.reset();
    if (!lit) {
        m_log.record(newEvent(PlayLogEvent::Kind::Dark));
        return;
    }
    const std::optional<Line> line =
        item >= 1 && item <= 40 && m_lookup ? m_lookup(item) : std::nullopt;
    PlayLogEvent e = newEvent(line ? PlayLogEvent::Kind::Show : PlayLogEvent::Kind::Unknown);
    e.item = item;
    if (line) {
        e.file = line->file;
        e.effect = line->effect;
        e.hold = line->hold;
    } else {
        m_unknown = e;
    }
    m_log.record(e);
}

void PlayLogRecorder::resolveUnknown()
{
    if (!m_unknown || !m_lookup)
        return;
    const std::optional<Line> line = m_lookup(m_unknown->item);
    if (!line)
        return;
    // Recorded at the time of the unknown record, so that the show covers it: the board was
    // showing this line of the schedule it had just stored.
    PlayLogEvent e = *m_unknown;
    e.kind = PlayLogEvent::Kind::Show;
    e.file = line->file;
    e.effect = line->effect;
    e.hold = line->hold;
    m_unknown.reset();
    m_log.record(e);
}

void PlayLogRecorder::onOutcome(const QString& line, EntryOutcome outcome)
{
    const std::optional<QueueEntry> entry = QueueEntry::parse(line);
    if (entry && entry->letter == 'r')
        return;
    PlayLogEvent e = newEvent(PlayLogEvent::Kind::Entry);
    e.entry = line;
    e.outcome = outcomeText(outcome);
    // "L,3" opens a schedule transmission, its "A" entries for positions 1..40 belong to it,
    // and the settled "S,3" closes it.
    if (entry && entry->letter == 'L' && entry->number == 3 &&
        (m_transfer == 0 || outcome == EntryOutcome::Sent))
        m_transfer = e.atMs;
    const bool partOfSchedule =
        entry && ((entry->letter == 'A' && entry->number <= 40) ||
                  (entry->letter == 'S' && entry->number != 4) || entry->letter == 'L');
    if (partOfSchedule && m_transfer != 0)
        e.transfer = m_transfer;
    m_log.record(e);
    // A time-out before the store cancels the rest, which still belongs to the transmission;
    // the next "L,3" sent opens a new one.
    if (entry && entry->letter == 'S' && entry->number != 4 && outcome != EntryOutcome::Sent)
        m_transfer = 0;
    // The confirmed store made the schedule the sent one.
    if (entry && entry->letter == 'S' && entry->number != 4 && outcome == EntryOutcome::Confirmed)
        resolveUnknown();
}
