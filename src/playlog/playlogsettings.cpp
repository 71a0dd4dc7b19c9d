/*
 * Reads and writes the play log settings in the Sorvak section of config.ini. load fills in
 * defaults for missing keys and limits the number of days kept. save opens the file for update,
 * changes its two keys and writes it back.
 */
#include "playlog/playlogsettings.h"

#include "core/inifile.h"

#include <algorithm>

namespace {
const QString Section = QStringLiteral("Sorvak");
const QString ClockCheckKey = QStringLiteral("ClockCheck");
const QString KeepDaysKey = QStringLiteral("PlayLogDays");
} // namespace

PlayLogSettings PlayLogSettings::load(const QString& configPath)
{
    const IniFile ini = IniFile::fromFile(configPath);
    PlayLogSettings settings;
    // Any nonzero value turns the clock check on, and the check defaults to on.
    settings.clockCheck = ini.readInteger(Section, ClockCheckKey, 1) != 0;
    const int days = ini.readInteger(Section, KeepDaysKey, DefaultKeepDays);
    // Values below 1 fall back to the default and large values are capped. For example, 0 gives
    // 400 and 50000 gives 36500.
    settings.keepDays = days < 1 ? DefaultKeepDays : std::min(days, MaxKeepDays);
    return settings;
}

bool PlayLogSettings::save(const QString& configPath, QString* error) const
{
    IniFile ini;
    // If the file cannot be read for update, nothing is written and false is returned.
    if (!IniFile::fromFileForUpdate(configPath, &ini, error))
        return false;
    ini.writeInteger(Section, ClockCheckKey, clockCheck ? 1 : 0);
    ini.writeInteger(Section, KeepDaysKey, keepDays);
    return ini.save(configPath, error);
}
