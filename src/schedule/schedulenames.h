#pragma once

#include <QString>

// The file names a schedule line may hold. A name goes into the .sch file and, as the label of
// its queue entry, to the tick: it must read back from the file as it was written and must not
// split the entry.
namespace ScheduleNames {

// Why fileName cannot be a schedule line's name, or an empty text when it can: empty, a folder
// part, a comma (it would split the queue entry), a line break or another control character,
// blanks at either end or surrounding quotes (the file drops them), a character CP949 cannot
// hold, more than ScheduleLine::FileRoom CP949 bytes, or anything else the file would change.
QString problem(const QString& fileName);

// The label of the line's "A" entry: commas and line breaks become blanks and the label is cut
// to the 99 bytes an entry holds, so that the entry is never dropped for its name. The label
// only names the entry in the status and log texts; the picture comes from the line itself.
QString entryLabel(const QString& fileName);

} // namespace ScheduleNames
