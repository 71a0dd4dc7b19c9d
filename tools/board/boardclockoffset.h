#pragma once

#include <QStringList>
#include <optional>

// --clock-offset SECONDS: the board's clock starts this far ahead of the PC's (negative:
// behind), as a board that has drifted, until a time command sets it.
namespace BoardClockOffset {

// Takes "--clock-offset N" or "--clock-offset=N" out of arguments. Returns the offset in
// seconds (0 when not given), or nothing with the reason when the value is not a whole number
// of seconds within a day either way.
std::optional<int> take(QStringList& arguments, QString* error);

} // namespace BoardClockOffset
