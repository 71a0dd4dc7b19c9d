// The play log: what recording one change of the item on show costs the main thread (the
// write itself runs on the writer thread), and the day view over a year of records, one
// change a minute: the day's records read, added up and drawn as the timeline.
#include "playlog/playlog.h"
#include "playlog/playlogdatabase.h"
#include "playlog/playlogrecorder.h"
#include "playlog/playlogtimeline.h"
#include "protocol/commcore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray monitor(int item)
{
    QByteArray frame(50, '\0');
    frame[6] = 'm';
    frame[7] = char(item);
    frame[21] = '0';
    frame[22] = '5';
    return frame;
}

void RecordMonitorChange(benchmark::State& state)
{
    QTemporaryDir dir;
    BoardConfig config;
    CommCore comm(config);
    PlayLog log;
    log.open(dir.path(), QDateTime::currentDateTime(), 400);
    log.flush();
    PlayLogRecorder recorder(comm, log, [](int position) -> std::optional<PlayLogRecorder::Line> {
        return PlayLogRecorder::Line{QStringLiteral("item%1.bmp").arg(position),
                                     QStringLiteral("정지"), 30};
    });
    const std::array<QByteArray, 2> frames{monitor(1), monitor(2)};
    int n = 0;
    for (auto _ : state) {
        emit comm.monitorMessage(frames[size_t(n++ & 1)]);
        // A board changes its item every second or so: the writer keeps up, as in real use.
        state.PauseTiming();
        log.flush();
        state.ResumeTiming();
    }
}
BENCHMARK(RecordMonitorChange)->Unit(benchmark::kMicrosecond);

// A year of one change a minute, written once per run of the program.
class YearOfRecords
{
public:
    static YearOfRecords& instance()
    {
        static YearOfRecords year;
        return year;
    }
    QString folder() const { return m_dir.path(); }
    QDate lastDay() const { return m_last; }

private:
    YearOfRecords()
    {
        m_last = QDate(2026, 6, 30);
        const QDateTime start(m_last.addDays(-364), QTime(0, 0));
        PlayLogDatabase db;
        QString error;
        if (!db.open(m_dir.filePath(QLatin1String(PlayLog::FileName)), &error))
            qFatal("cannot open: %s", qPrintable(error));
        QList<PlayLogEvent> batch;
        const int minutes = 365 * 24 * 60;
        for (int m = 0; m < minutes; ++m) {
            PlayLogEvent e =
                PlayLogEvent::at(start.addSecs(qint64(m) * 60), PlayLogEvent::Kind::Show);
            e.item = m % 12 + 1;
            e.file = QStringLiteral("item%1.bmp").arg(e.item);
            e.effect = QStringLiteral("왼쪽흐름");
            e.hold = 50;
            batch.append(e);
            if (batch.size() == 20000 || m + 1 == minutes) {
                if (!db.insert(batch, &error))
                    qFatal("cannot write: %s", qPrintable(error));
                batch.clear();
            }
        }
    }
    QTemporaryDir m_dir;
    QDate m_last;
};

void DayViewOfAYear(benchmark::State& state)
{
    YearOfRecords& year = YearOfRecords::instance();
    PlayLog log;
    log.open(year.folder(), QDateTime(year.lastDay(), QTime(23, 0)), 36500);
    log.flush();
    int n = 0;
    for (auto _ : state) {
        // Another day each time, so that nothing is cached in between.
        const QDate day = year.lastDay().addDays(-(++n % 360) - 1);
        const PlayLogDay view = log.day(day, QDateTime(year.lastDay(), QTime(23, 0)));
        const QImage picture = PlayLogTimeline::draw(view);
        benchmark::DoNotOptimize(picture.constBits());
        if (view.events.size() < 1380) // 1440, or 1380 on a day clocks go forward
            state.SkipWithError("a day lacks records");
    }
}
BENCHMARK(DayViewOfAYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv); // the SQL driver is a plugin
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
