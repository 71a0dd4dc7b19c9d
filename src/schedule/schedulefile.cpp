/*
 * Converts between a Schedule and the INI sections "Sch_1" to "Sch_40", one section per position
 * with six keys each. Both read and write walk positions 1 to 40 in order and handle every field
 * on its own, so a damaged key affects only that field. The path form of write loads the existing
 * file for update first, changes only these keys, then saves.
 */
#include "schedulefile.h"

#include "core/cp949.h"
#include "core/inifile.h"

namespace {

const QString KeyGubun = QStringLiteral("Gubun");
const QString KeyItem = QStringLiteral("Item");
const QString KeyFile = QStringLiteral("File");
const QString KeyFunc = QStringLiteral("Func");
const QString KeySpeed = QStringLiteral("Speed");
const QString KeyDelay = QStringLiteral("Delay");

} // namespace

NumberedName ScheduleFile::sectionName(int position)
{
    return NumberedName(u"Sch_", position);
}

Schedule ScheduleFile::read(const IniFile& ini)
{
    // A default-constructed line, used only for its Speed default of 5, so that default follows
    // ScheduleLine's initializer.
    const ScheduleLine cleared;
    Schedule schedule;
    for (int p = 1; p <= Schedule::Lines; ++p) {
        const NumberedName section = sectionName(p);
        ScheduleLine& line = schedule.at(p);
        line.Gubun = ini.readInteger(section, KeyGubun, 0);
        line.Item = ini.readInteger(section, KeyItem, 0);
        // Cutting on read as well keeps a longer File from a hand-edited file within FileRoom
        // bytes.
        line.File = Cp949::truncated(ini.readString(section, KeyFile), ScheduleLine::FileRoom);
        line.Func = ini.readInteger(section, KeyFunc, 0);
        line.Speed = ini.readInteger(section, KeySpeed, cleared.Speed);
        // Delay falls back to 3 (0.3 s), not to the 30 of a cleared line.
        line.Delay = ini.readInteger(section, KeyDelay, ScheduleLine::DelayReadDefault);
    }
    return schedule;
}

Schedule ScheduleFile::read(const QString& path)
{
    return read(IniFile::fromFile(path));
}

void ScheduleFile::write(const Schedule& schedule, IniFile& ini)
{
    for (int p = 1; p <= Schedule::Lines; ++p) {
        const NumberedName section = sectionName(p);
        const ScheduleLine& line = schedule.at(p);
        ini.writeInteger(section, KeyGubun, line.Gubun);
        ini.writeInteger(section, KeyItem, line.Item);
        ini.writeString(section, KeyFile, Cp949::truncated(line.File, ScheduleLine::FileRoom));
        ini.writeInteger(section, KeyFunc, line.Func);
        ini.writeInteger(section, KeySpeed, line.Speed);
        ini.writeInteger(section, KeyDelay, line.Delay);
    }
}

bool ScheduleFile::write(const Schedule& schedule, const QString& path, QString* error)
{
    IniFile ini;
    // When the existing file cannot be loaded, nothing is written; this avoids a save that would
    // drop its other sections.
    if (!IniFile::fromFileForUpdate(path, &ini, error))
        return false;
    write(schedule, ini);
    return ini.save(path, error);
}
