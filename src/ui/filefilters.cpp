/*
 * Widens the patterns of Qt file-dialog filter strings so that matching no longer depends on
 * letter case. Lower- and upper-case forms are added for each pattern.
 */
#include "ui/filefilters.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString completedPatterns(const QString& patterns)
{
    QStringList out;
    const QStringList given = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // For example "*.Txt" becomes "*.Txt *.txt *.TXT". Repeats are dropped, so "*.txt" gives
    // "*.txt *.TXT".
    for (const QString& pattern : given)
        for (const QString& form : {pattern, pattern.toLower(), pattern.toUpper()})
            if (!out.contains(form))
                out << form;
    return out.join(QLatin1Char(' '));
}

} // namespace

QString caseInsensitiveFilter(const QString& filter)
{
    // The patterns are the last parenthesised group of each filter, as Qt reads them.
    static const QRegularExpression group(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    QStringList filters = filter.split(QStringLiteral(";;"));
    for (QString& one : filters) {
        const QRegularExpressionMatch match = group.match(one);
        // A filter without a parenthesised group at its end is kept as it is.
        if (match.hasMatch())
            one = match.captured(1) + QLatin1Char('(') + completedPatterns(match.captured(2)) +
                  QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
