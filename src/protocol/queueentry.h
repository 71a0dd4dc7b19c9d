#pragma once

#include <QString>
#include <optional>

// One line of lstTx or lstTxDat: "letter,number,label".
//
// The line is split at every comma and empty pieces are not counted, so "A,,x" has two pieces
// and a label cannot hold a comma. Only the first character of the letter piece counts.
struct QueueEntry
{
    static constexpr int LineRoom = 1023; // CP949 bytes of a whole line
    static constexpr int LabelRoom = 99;  // CP949 bytes of the label

    char letter = 0;
    int number = 0;
    QString label;

    // The entry, or nothing when the line cannot be sent: not exactly three pieces, a letter
    // outside ASCII, a number that is not a decimal integer, a label or line too long.
    static std::optional<QueueEntry> parse(const QString& line);
};
