/*
 * Parses "letter,number,label" into a QueueEntry, or gives nothing when the line or label is too
 * long in CP949, the pieces are not three, or the number is not decimal.
 */
#include "protocol/queueentry.h"

#include "core/cp949.h"

#include <QStringList>

std::optional<QueueEntry> QueueEntry::parse(const QString& line)
{
    if (Cp949::byteLength(line) > LineRoom)
        return std::nullopt;
    // Empty pieces are dropped, so "r,,5" has two pieces and is refused; each kept piece is
    // non-empty, which front() needs.
    const QStringList pieces = line.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;

    // Only the first character counts: "read,1,x" gives letter 'r'.
    const QChar first = pieces[0].front();
    if (first.unicode() == 0 || first.unicode() > 0x7F)
        return std::nullopt;

    // Decimal only: the memory viewer's free text fields end up here as typed.
    bool ok = false;
    const int number = pieces[1].trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;

    if (Cp949::byteLength(pieces[2]) > LabelRoom)
        return std::nullopt;

    QueueEntry entry;
    entry.letter = char(first.unicode());
    entry.number = number;
    entry.label = pieces[2];
    return entry;
}
