#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One record of the play log. Times are the PC's: milliseconds since the epoch and the local
// offset from UTC at that moment, so that a record reads back in the time zone it was made in.
struct PlayLogEvent
{
    enum class Kind
    {
        Start,    // the program started recording
        Stop,     // the program ended in order
        LinkUp,   // the link can carry frames
        LinkDown, // the link went down
        Show,     // the board shows an item of the sent schedule
        Unknown,  // the board shows an item the sent schedule does not name
        Dark,     // the board is dark
        Entry,    // a queue entry moved on (outcome)
        Clock,    // the board clock was checked and corrected
    };

    qint64 atMs = 0;
    int utcOffset = 0; // seconds east of UTC
    Kind kind = Kind::Start;
    int item = 0;        // Show, Unknown: the schedule position the board reported
    QString file;        // Show: the line's file; Entry: unused
    QString effect;      // Show: the effect name
    int hold = 0;        // Show: hold time in tenths of a second
    QString entry;       // Entry: the queue line
    QString outcome;     // Entry: sent, confirmed, refused, timed_out, cancelled
    qint64 transfer = 0; // Entry: the schedule transmission it belongs to, 0 for none
    QString note;        // Clock: what was read and what was done

    static PlayLogEvent at(const QDateTime& time, Kind kind);
    QDateTime time() const;

    static QString kindName(Kind kind); // stored text: "show", "dark", …
    static std::optional<Kind> kindFromName(const QString& name);
    // A state record: the board's state (or our knowledge of it) changes here.
    bool isState() const { return kind != Kind::Entry && kind != Kind::Clock; }
};
