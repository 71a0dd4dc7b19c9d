// Schedule files as any disk may hold them: read, written back into the same document and
// read again.
#include "core/cp949.h"
#include "core/inifile.h"
#include "schedule/schedulefile.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IniFile ini = IniFile::fromBytes(QByteArrayView(data, qsizetype(size)));
    Schedule schedule = ScheduleFile::read(ini);
    ScheduleFile::write(schedule, ini);
    // A name written back unchanged keeps its bytes and reads back the same. A name the read
    // changed (cut to its room, reduced to its file-name part) is written anew: what CP949
    // cannot hold (from undecodable bytes) is then stored as '?' and a line break inside it as
    // a blank; blanks at its ends survive (such a value is written in quotes).
    const auto stored = [](const QString& name) {
        QString kept = Cp949::decode(Cp949::encode(name));
        kept.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        return kept;
    };
    const Schedule again = ScheduleFile::read(IniFile::fromBytes(ini.toBytes()));
    for (int n = 1; n <= Schedule::Lines; ++n) {
        const ScheduleLine &a = schedule.at(n), &b = again.at(n);
        ScheduleLine written = a;
        if (b.File != a.File)
            written.File = stored(a.File);
        if (!(written == b)) {
            std::fprintf(stderr, "line %d: %d %d [%s] %d %d %d -> %d %d [%s] %d %d %d\n", n,
                         a.Gubun, a.Item, qPrintable(a.File), a.Func, a.Speed, a.Delay, b.Gubun,
                         b.Item, qPrintable(b.File), b.Func, b.Speed, b.Delay);
            __builtin_trap();
        }
    }
    return 0;
}
