/*
 * Converts play log events to and from their stored forms. at stamps an event with a time and its
 * UTC offset, and time rebuilds that moment in a fixed-offset zone. kindName and kindFromName map
 * the Kind enum to stored text through KindNames, indexed by the enum's value.
 */
#include "playlog/playlogevent.h"

#include <QTimeZone>
#include <array>

namespace {
// The index is the Kind value, so this order must match the enum; reordering it changes what
// existing stored rows mean.
constexpr std::array<const char*, 9> KindNames = {"start",   "stop", "link_up", "link_down", "show",
                                                  "unknown", "dark", "entry",   "clock"};
}

PlayLogEvent PlayLogEvent::at(const QDateTime& time, Kind kind)
{
    PlayLogEvent event;
    event.atMs = time.toMSecsSinceEpoch();
    event.utcOffset = time.offsetFromUtc();
    event.kind = kind;
    return event;
}

QDateTime PlayLogEvent::time() const
{
    return QDateTime::fromMSecsSinceEpoch(atMs, QTimeZone(utcOffset));
}

QString PlayLogEvent::kindName(Kind kind)
{
    return QString::fromLatin1(KindNames[size_t(kind)]);
}

std::optional<PlayLogEvent::Kind> PlayLogEvent::kindFromName(const QString& name)
{
    // A name not in the list gives nullopt.
    for (size_t i = 0; i < KindNames.size(); ++i)
        if (name == QLatin1String(KindNames[i]))
            return Kind(i);
    return std::nullopt;
}
