#pragma once

#include "core/numberedname.h"
#include "schedule/schedule.h"

#include <QString>

class IniFile;

// The .sch file: an INI file in CP949 with one section "Sch_1" .. "Sch_40" per position and
// the keys Gubun, Item, File, Func, Speed, Delay. tx.sch has the same layout.
class ScheduleFile
{
public:
    // Reads every key of every position on its own: a missing section or key, or a number
    // that is not an integer, gives Gubun 0, Item 0, File empty, Func 0, Speed 5, Delay 3.
    // File is cut to ScheduleLine::FileRoom CP949 bytes at a character boundary.
    static Schedule read(const IniFile& ini);
    // A missing or unreadable file reads as 40 lines of those defaults.
    static Schedule read(const QString& path);

    // Writes all 40 sections, empty lines included, replacing only these six keys.
    static void write(const Schedule& schedule, IniFile& ini);
    // Updates the file at path (other sections and keys stay) and replaces it atomically.
    // On failure (also when the old file exists but cannot be read) returns false with the
    // message in *error; the old file stays whole.
    static bool write(const Schedule& schedule, const QString& path, QString* error);

    // "Sch_1" … "Sch_40", built on the stack: reading and writing look up each one six times.
    static NumberedName sectionName(int position);
};
