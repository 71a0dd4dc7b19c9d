// Schedule files as any disk may hold them: read, written back into the same document and
// read again.
#include "core/inifile.h"
#include "schedule/schedulefile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IniFile ini = IniFile::fromBytes(QByteArrayView(data, qsizetype(size)));
    const Schedule schedule = ScheduleFile::read(ini);
    ScheduleFile::write(schedule, ini);
    const Schedule again = ScheduleFile::read(IniFile::fromBytes(ini.toBytes()));
    if (!(again == schedule))
        __builtin_trap();
    return 0;
}
