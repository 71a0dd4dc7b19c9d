// A full 40-line schedule file parsed from its bytes, as start-up and the schedule tab do.
#include "core/cp949.h"
#include "core/inifile.h"
#include "schedule/schedulefile.h"

#include <benchmark/benchmark.h>

namespace {

// Builds forty CRLF-separated sections, [Sch_1] to [Sch_40], and encodes them as CP949 bytes. For
// n = 3, the fields are Gubun=2, Item=4 and Func=3.
QByteArray fortyLines()
{
    QString text;
    for (int n = 1; n <= 40; ++n)
        text += QStringLiteral("[Sch_%1]\r\nGubun=%2\r\nItem=%3\r\nFile=현장 안내 %1.bmp\r\n"
                               "Func=%4\r\nSpeed=5\r\nDelay=30\r\n")
                    .arg(QString::number(n), QString::number(n % 2 + 1), QString::number(n % 9 + 1),
                         QString::number(n % 8));
    return Cp949::encode(text);
}

void ParseFortyLineSchedule(benchmark::State& state)
{
    const QByteArray bytes = fortyLines();
    for (auto _ : state) {
        // Each iteration parses the INI bytes and then reads the schedule, so both steps are timed
        // together.
        const Schedule schedule = ScheduleFile::read(IniFile::fromBytes(bytes));
        // Every one of the forty sections must come through as a used line.
        if (schedule.usedCount() != 40)
            state.SkipWithError("not 40 lines");
        benchmark::DoNotOptimize(&schedule);
    }
    // Throughput counts the whole encoded file once per parse.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ParseFortyLineSchedule);

} // namespace

BENCHMARK_MAIN();
