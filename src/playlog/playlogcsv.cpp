/*
 * Turns a day's records into CSV text and writes it to a file. field keeps user texts from acting
 * as formulas and quotes them only when they hold a separator, quote or line break. toCsv writes
 * one header and one row per record, and save writes those bytes atomically.
 */
#include "playlog/playlogcsv.h"

#include "core/atomicwrite.h"

namespace PlayLogCsv {
namespace {

QString field(const QString& text)
{
    // Formula characters at the start would run in a spreadsheet: a quote mark keeps them text.
    QString value = text;
    // "-3" becomes "'-3", and "=SUM(A1)" becomes "'=SUM(A1)".
    if (!value.isEmpty() && QStringLiteral("=+-@").contains(value.front()))
        value.prepend(QLatin1Char('\''));
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    // Quote marks inside are doubled, then the whole is enclosed: a"b,c becomes "a""b,c".
    value.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

QByteArray toCsv(const PlayLogDay& day)
{
    QStringList lines{
        QStringLiteral("시각,종류,번호,파일명,효과,표출 시간(초),전송 항목,결과,비고")};
    for (const PlayLogEvent& e : day.events) {
        const bool shown = e.kind == PlayLogEvent::Kind::Show;
        // The item number column is filled only for Show and Unknown records; the hold column only
        // for Show.
        const bool item = shown || e.kind == PlayLogEvent::Kind::Unknown;
        // hold is split into its tens and its last digit: a hold of 25 is written as 2.5, and 7 as
        // 0.7.
        const QStringList row{e.time().toString(Qt::ISODateWithMs),
                              PlayLogEvent::kindName(e.kind),
                              item ? QString::number(e.item) : QString(),
                              field(e.file),
                              field(e.effect),
                              shown ? QStringLiteral("%1.%2").arg(QString::number(e.hold / 10),
                                                                  QString::number(e.hold % 10))
                                    : QString(),
                              field(e.entry),
                              e.outcome.isEmpty() ? QString() : PlayLogDay::outcomeName(e.outcome),
                              field(e.note)};
        lines.append(row.join(QLatin1Char(',')));
    }
    // The three byte order mark bytes come first; rows are joined with CRLF, and a CRLF also ends
    // the last row.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

bool save(const PlayLogDay& day, const QString& path, QString* error)
{
    return writeFileAtomically(path, toCsv(day), error);
}

} // namespace PlayLogCsv
