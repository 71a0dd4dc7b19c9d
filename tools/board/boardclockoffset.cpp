/*
 * Finds and removes the clock offset option in either spelling from an argument list, returning
 * the parsed seconds or an error text.
 */
#include "boardclockoffset.h"

namespace BoardClockOffset {

std::optional<int> take(QStringList& arguments, QString* error)
{
    const QString name = QStringLiteral("--clock-offset");
    int offset = 0;
    // Starts at 1, so the program name is never taken as the option.
    for (qsizetype i = 1; i < arguments.size();) {
        QString value;
        if (arguments[i] == name) {
            // A trailing flag with no value after it is an error rather than being ignored.
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("--clock-offset needs a number of seconds");
                return std::nullopt;
            }
            value = arguments[i + 1];
            // Removing the flag and its value leaves i on the next argument, so the index does not
            // advance. If the option is given more than once, each value is checked and the last
            // one wins.
            arguments.remove(i, 2);
        } else if (arguments[i].startsWith(name + QLatin1Char('='))) {
            value = arguments[i].mid(name.size() + 1);
            arguments.remove(i);
        } else {
            ++i;
            continue;
        }
        bool ok = false;
        offset = value.toInt(&ok);
        if (!ok || offset < -86400 || offset > 86400) {
            *error = QStringLiteral("--clock-offset needs seconds from -86400 to 86400, not %1")
                         .arg(value);
            return std::nullopt;
        }
    }
    return offset;
}

} // namespace BoardClockOffset
