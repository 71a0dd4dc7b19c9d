// The play log from the communication core's reports to the day view: what is recorded, how
// a day adds up, the file's robustness, the settings section and the CSV export.
#include "core/boardconfig.h"
#include "playlog/boardclockcheck.h"
#include "playlog/playlog.h"
#include "playlog/playlogcsv.h"
#include "playlog/playlogdatabase.h"
#include "playlog/playlogrecorder.h"
#include "playlog/playlogsettings.h"
#include "protocol/commcore.h"
#include "testlink.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// A monitor message: byte 7 the item, bytes 21 and 22 the lit digits.
QByteArray monitor(int item, bool lit)
{
    // Every other byte of the 50-byte frame is zero; the item is a single byte, so only 0 to 255
    // fit, and the lit case writes the digits '0' '5' while the dark case writes '0' '0'.
    QByteArray frame(50, '\0');
    frame[6] = 'm';
    frame[7] = char(item);
    frame[21] = '0';
    frame[22] = lit ? '5' : '0';
    return frame;
}

// Builds a state event with an item and a file; other fields, such as effect and hold, keep their
// defaults.
PlayLogEvent stateAt(const QDateTime& t, PlayLogEvent::Kind kind, int item = 0,
                     const QString& file = {})
{
    PlayLogEvent e = PlayLogEvent::at(t, kind);
    e.item = item;
    e.file = file;
    return e;
}

} // namespace

// Each _data slot supplies the rows for the test slot of the same name.
class TestPlayLog : public QObject
{
    Q_OBJECT
private slots:
    void recordsChangesAndTransmissions();
    void itemShownBeforeTheStoreIsConfirmedCountsAsShown();
    void dayAddsUpAcrossMidnightAndOutages();
    void unusableFileIsReportedAndNothingBreaks();
    void pruneKeepsRecentDays();
    void writtenIsToldOnlyWhileFollowed();
    void clockCheckWaitsForTheWayAndReadsTheDial_data();
    void clockCheckWaitsForTheWayAndReadsTheDial();
    void minutesApartOnTheDial_data();
    void minutesApartOnTheDial();
    void settingsSectionSurvivesSaveConfig();
    void csvQuotesAndDefusesFormulas();
};

void TestPlayLog::recordsChangesAndTransmissions()
{
    QTemporaryDir dir;
    BoardConfig config;
    CommCore comm(config);
    QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    // CommCore reads time through this clock, so each at() call below sets the exact timestamp of
    // every following report.
    comm.setClock([&now] { return now; });
    PlayLog log;
    // 400 is the number of days kept, which pruneKeepsRecentDays checks.
    log.open(dir.path(), now, 400);
    // Maps a board position to its line in the sent schedule: positions 1 and 2 give item1.bmp and
    // item2.bmp with holds 10 and 20, and anything above 2 has no line, which is how item 7 comes
    // out unknown.
    PlayLogRecorder recorder(comm, log, [](int position) -> std::optional<PlayLogRecorder::Line> {
        if (position > 2)
            return std::nullopt;
        return PlayLogRecorder::Line{QStringLiteral("item%1.bmp").arg(position),
                                     QStringLiteral("정지"), 10 * position};
    });
    recorder.start();

    const auto at = [&](int secs) {
        now = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(secs);
    };
    at(1);
    // Each entry is reported twice, first as sent and then as answered; only the A,2 entry is
    // refused.
    for (const char* line : {"L,3,초기화", "A,1,item1.bmp", "A,2,item2.bmp", "S,3,저장"}) {
        emit comm.entryOutcome(QString::fromUtf8(line), EntryOutcome::Sent, quint64(0));
        emit comm.entryOutcome(QString::fromUtf8(line),
                               QByteArray(line).startsWith("A,2") ? EntryOutcome::Refused
                                                                  : EntryOutcome::Confirmed,
                               quint64(0));
    }
    emit comm.entryOutcome(QStringLiteral("r,54,6"), EntryOutcome::Confirmed,
                           quint64(0)); // not recorded
    // A time transmission, which becomes a transfer of its own.
    emit comm.entryOutcome(QStringLiteral("T,0,시간"), EntryOutcome::Confirmed, quint64(0));
    at(10);
    emit comm.monitorMessage(monitor(1, true));
    at(12);
    emit comm.monitorMessage(monitor(1, true)); // a repeat is no change
    at(20);
    emit comm.monitorMessage(monitor(2, true));
    at(25);
    emit comm.monitorMessage(monitor(7, true)); // not in the sent schedule
    at(27);
    // Item 7 goes dark at 27 s and item 1 returns at 30 s.
    emit comm.monitorMessage(monitor(7, false));
    at(30);
    emit comm.monitorMessage(monitor(1, true));
    at(40);
    // Flushed before a separate PlayLogDatabase opens the same file.
    log.flush();

    PlayLogDatabase db;
    QString error;
    QVERIFY2(db.open(log.path(), &error), qPrintable(error));
    QStringList kinds;
    // Kind names get the item number appended when it is nonzero, e.g. show1 or unknown7.
    for (const PlayLogEvent& e : db.all(&error))
        kinds.append(PlayLogEvent::kindName(e.kind) +
                     (e.item ? QString::number(e.item) : QString()));
    // One start, nine entries (four lines twice each plus the T entry, with the r entry left out),
    // then one record per change: the repeat at 12 s adds nothing, and going dark is recorded
    // without an item.
    QCOMPARE(kinds,
             (QStringList{"start", "entry", "entry", "entry", "entry", "entry", "entry", "entry",
                          "entry", "entry", "show1", "show2", "unknown7", "dark", "show1"}));

    const PlayLogDay day = log.day(QDate(2026, 3, 2), now, &error);
    QVERIFY(error.isEmpty());
    // Item 1 is shown from 10 to 20 s and from 30 to 40 s, item 2 from 20 to 25 s and item 7 from
    // 25 to 27 s; the dark time from 27 to 30 s counts for no item.
    QCOMPARE(day.items.size(), 3);
    QCOMPARE(day.items[0].item, 1);
    QCOMPARE(day.items[0].times, 2);
    QCOMPARE(day.items[0].totalMs, 20000); // 10 s, then 10 s up to now
    QCOMPARE(day.items[0].file, QStringLiteral("item1.bmp"));
    QCOMPARE(day.items[1].totalMs, 5000);
    QCOMPARE(day.items[1].hold, 20);
    // Item 7 has no schedule line, so it has no file name either.
    QCOMPARE(day.items[2].item, 7);
    QVERIFY(day.items[2].file.isEmpty());
    QCOMPARE(day.items[2].totalMs, 2000);
    // The L, A and S entries form one schedule transmission and the T entry a second one; the
    // first verdict counts 1 confirmed A entry out of 2.
    QCOMPARE(day.transfers.size(), 2);
    QCOMPARE(day.transfers[0].what, QStringLiteral("스케줄 전송"));
    QCOMPARE(day.transfers[0].verdict, QStringLiteral("1/2 확인"));
    QCOMPARE(day.transfers[0].items, QStringLiteral("1 확인 · 2 거부"));
    QCOMPARE(day.transfers[1].what, QStringLiteral("시간 전송"));
    QCOMPARE(day.transfers[1].verdict, QStringLiteral("확인"));
    // Times keep their zone.
    QCOMPARE(day.events.first().utcOffset, now.offsetFromUtc());
}

void TestPlayLog::itemShownBeforeTheStoreIsConfirmedCountsAsShown()
{
    // The board plays what it stored at once; the program takes the schedule as sent only
    // when it handles the store's confirmation, a tick later.
    QTemporaryDir dir;
    BoardConfig config;
    CommCore comm(config);
    QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    comm.setClock([&now] { return now; });
    PlayLog log;
    log.open(dir.path(), now, 400);
    // Stands for whether the store's confirmation has been handled yet; until then the lookup
    // knows no line at all.
    bool committed = false;
    PlayLogRecorder recorder(comm, log, [&committed](int) -> std::optional<PlayLogRecorder::Line> {
        if (!committed)
            return std::nullopt;
        return PlayLogRecorder::Line{QStringLiteral("a.bmp"), QStringLiteral("정지"), 10};
    });
    emit comm.entryOutcome(QStringLiteral("S,3,저장"), EntryOutcome::Sent, quint64(0));
    // Item 1 comes on while the schedule is still unconfirmed.
    emit comm.monitorMessage(monitor(1, true));
    now = now.addMSecs(200);
    committed = true;
    // The confirmation arrives 200 ms after item 1 came on, yet that showing must still end up
    // with a.bmp.
    emit comm.entryOutcome(QStringLiteral("S,3,저장"), EntryOutcome::Confirmed, quint64(0));
    now = now.addSecs(5);
    emit comm.monitorMessage(monitor(2, true));
    log.flush();
    const PlayLogDay day = log.day(now.date(), now);
    QCOMPARE(day.items.size(), 1); // item 2 has only just come on
    QCOMPARE(day.items[0].file, QStringLiteral("a.bmp"));
    // 5200 ms: from item 1 coming on, 200 ms before the confirmation, to item 2 coming on 5 s
    // after it.
    QCOMPARE(day.items[0].totalMs, 5200);
    QCOMPARE(day.items[0].times, 1);
}

void TestPlayLog::dayAddsUpAcrossMidnightAndOutages()
{
    // Fixed offset, so that no daylight saving moves the day's edges.
    const QTimeZone zone(9 * 3600);
    const QDate date(2026, 3, 2);
    const QDateTime midnight(date, QTime(0, 0), zone);
    const QList<PlayLogEvent> events{
        // From the day before: item 3 on show since 23:50.
        stateAt(midnight.addSecs(-600), PlayLogEvent::Kind::Show, 3, "c.bmp"),
        stateAt(midnight.addSecs(300), PlayLogEvent::Kind::LinkDown),
        stateAt(midnight.addSecs(400), PlayLogEvent::Kind::LinkUp),
        stateAt(midnight.addSecs(410), PlayLogEvent::Kind::Show, 3, "c.bmp"),
        stateAt(midnight.addSecs(420), PlayLogEvent::Kind::Stop),
        // The program ran again only the next day: item 1 on show from 23:59:50.
        stateAt(midnight.addSecs(86390), PlayLogEvent::Kind::Show, 1, "a.bmp"),
    };
    const qint64 from = midnight.toMSecsSinceEpoch();
    const qint64 to = midnight.addDays(1).toMSecsSinceEpoch();
    // build takes the day's edges as epoch milliseconds plus a now; here now is an hour past the
    // day's end, so nothing on show is cut short by it.
    const PlayLogDay day = PlayLogDay::build(date, events, from, to, to + 3600000);
    QCOMPARE(day.events.size(), 5); // the carried-over record is not the day's own
    using State = PlayLogDay::Segment::State;
    QList<std::tuple<qint64, qint64, State>> segments;
    for (const auto& s : day.segments)
        segments.append({(s.fromMs - from) / 1000, (s.toMs - from) / 1000, s.state});
    // Item 3 carries over from 23:50 to cover 0 to 300 s; the outage is Offline; after the link
    // returns nothing is known until the show at 410 s; the stop at 420 s leaves None; item 1's
    // late show is cut at the day's end.
    QCOMPARE(segments, (QList<std::tuple<qint64, qint64, State>>{{0, 300, State::Show},
                                                                 {300, 400, State::Offline},
                                                                 {400, 410, State::None},
                                                                 {410, 420, State::Show},
                                                                 {420, 86390, State::None},
                                                                 {86390, 86400, State::Show}}));
    QCOMPARE(day.items.size(), 2);
    QCOMPARE(day.items[0].item, 1);
    QCOMPARE(day.items[0].totalMs, 10000); // cut at midnight
    QCOMPARE(day.items[1].times, 2);
    // Item 3 twice: 300 s from midnight plus 10 s from 410 to 420 s, 310000 ms in total.
    QCOMPARE(day.items[1].totalMs, 310000);
    // Today: what is on show counts up to now only.
    const PlayLogDay today = PlayLogDay::build(date, events, from, to, from + 350 * 1000);
    QCOMPARE(today.segments.last().toMs, from + 350 * 1000);
}

void TestPlayLog::unusableFileIsReportedAndNothingBreaks()
{
    QTemporaryDir dir;
    QFile junk(dir.filePath(QLatin1String(PlayLog::FileName)));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x')); // not a database
    junk.close();
    PlayLog log;
    // The failure may be signalled from the writing side after flush returns, hence the spy and
    // QTRY_VERIFY, which keeps the event loop running until it arrives.
    QSignalSpy failed(&log, &PlayLog::failed);
    log.open(dir.path(), QDateTime::currentDateTime(), 400);
    log.record(PlayLogEvent::at(QDateTime::currentDateTime(), PlayLogEvent::Kind::Start));
    log.flush();
    QTRY_VERIFY(!failed.isEmpty());
    QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("표출 기록 저장 실패")));
    QString error;
    // Reading the day reports an error and returns no events.
    const PlayLogDay day = log.day(QDate::currentDate(), QDateTime::currentDateTime(), &error);
    QVERIFY(day.events.isEmpty());
    QVERIFY(!error.isEmpty());
    // The operator's file is left as it was.
    QCOMPARE(QFileInfo(junk.fileName()).size(), 4096);
}

void TestPlayLog::pruneKeepsRecentDays()
{
    QTemporaryDir dir;
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    {
        PlayLog log;
        log.open(dir.path(), now, 400);
        // Starts 500, 401, 399 and 1 days back; only 399 and 1 remain.
        for (int days : {500, 401, 399, 1})
            log.record(PlayLogEvent::at(now.addDays(-days), PlayLogEvent::Kind::Start));
    }
    PlayLog log;
    log.open(dir.path(), now, 400);
    log.flush();
    PlayLogDatabase db;
    QString error;
    QVERIFY(db.open(log.path(), &error));
    QList<qint64> ages;
    for (const PlayLogEvent& e : db.all(&error))
        ages.append(e.time().daysTo(now));
    QCOMPARE(ages, (QList<qint64>{399, 1}));
}

void TestPlayLog::writtenIsToldOnlyWhileFollowed()
{
    QTemporaryDir dir;
    PlayLog log;
    QSignalSpy written(&log, &PlayLog::written);
    log.open(dir.path(), QDateTime::currentDateTime(), 400);
    log.record(PlayLogEvent::at(QDateTime::currentDateTime(), PlayLogEvent::Kind::Start));
    log.flush();
    // processEvents delivers anything queued, so an empty spy means that nothing was sent.
    QCoreApplication::processEvents();
    QVERIFY(written.isEmpty()); // nobody looks: the main thread is not woken
    log.setFollowed(true);
    log.record(PlayLogEvent::at(QDateTime::currentDateTime(), PlayLogEvent::Kind::Start));
    log.flush();
    // QTRY_COMPARE waits, because the signal arrives queued from the writer.
    QTRY_COMPARE(written.size(), 1);
    log.setFollowed(false);
    log.record(PlayLogEvent::at(QDateTime::currentDateTime(), PlayLogEvent::Kind::Start));
    log.flush();
    QCoreApplication::processEvents();
    QCOMPARE(written.size(), 1);
    QString error;
    // All three records are stored whether or not anyone was following.
    QCOMPARE(log.day(QDate::currentDate(), QDateTime::currentDateTime(), &error).events.size(), 3);
}

void TestPlayLog::clockCheckWaitsForTheWayAndReadsTheDial_data()
{
    QTest::addColumn<QTime>("asked");    // PC time when the read is queued
    QTest::addColumn<QTime>("answered"); // PC time when the answer comes
    QTest::addColumn<float>("hour");     // what the board's cells hold
    QTest::addColumn<float>("minute");
    QTest::addColumn<QString>("note"); // empty: found right, nothing sent
    QTest::newRow("right") << QTime(10, 0, 10) << QTime(10, 0, 11) << 10.f << 0.f << QString();
    // Board 9:59 against 10:00 at the answer is found right, because it matches the PC minute when
    // the read was asked.
    QTest::newRow("minute turned during the read")
        << QTime(9, 59, 59) << QTime(10, 0, 0) << 9.f << 59.f << QString();
    // Asked and answered within 10:00 with the board at 9:59: one minute behind across the hour.
    QTest::newRow("one behind over the hour")
        << QTime(10, 0, 5) << QTime(10, 0, 6) << 9.f << 59.f
        << QStringLiteral("전광판 09:59, PC 10:00 (-1분), 시간 전송");
    // Board 00:03 against PC 23:58 counts as five minutes ahead, not 23 hours 55 behind.
    QTest::newRow("five ahead over midnight")
        << QTime(23, 58, 0) << QTime(23, 58, 1) << 0.f << 3.f
        << QStringLiteral("전광판 00:03, PC 23:58 (+5분), 시간 전송");
    // A NAN hour cannot be read, and the time is sent anyway.
    QTest::newRow("unreadable") << QTime(8, 0) << QTime(8, 0) << float(NAN) << 0.f
                                << QStringLiteral("전광판 시각 읽을 수 없음, PC 08:00, 시간 전송");
}

void TestPlayLog::clockCheckWaitsForTheWayAndReadsTheDial()
{
    QFETCH(QTime, asked);
    QFETCH(QTime, answered);
    QFETCH(float, hour);
    QFETCH(float, minute);
    QFETCH(QString, note);
    BoardConfig config;
    CommCore comm(config);
    QDateTime now(QDate(2026, 3, 2), asked);
    comm.setClock([&now] { return now; });
    TestLink link;
    comm.setLink(&link);
    BoardClockCheck check(comm);
    QSignalSpy corrected(&check, &BoardClockCheck::corrected);

    // A transmission is queued: the read waits until the way is free.
    comm.EnqueueCommand(QStringLiteral("B,0,Bright"));
    // With the way busy, polling queues no read.
    check.poll();
    QCOMPARE(comm.txEntries(), QStringList{QStringLiteral("B,0,Bright")});
    // Emptying the transmission list frees the way.
    comm.txModel()->setStringList({});
    check.poll();
    QCOMPARE(comm.txEntries(), QStringList{BoardClockCheck::ReadEntry});
    check.poll(); // one at a time
    QCOMPARE(comm.txEntries().size(), 1);

    // The answer frame has 'r' at byte 6, the hour cell number at byte 11, byte 12 set to 2, then
    // the hour and minute floats at 13 and 17.
    QByteArray frame(50, '\0');
    frame[6] = 'r';
    frame[11] = char(BoardClockCheck::HourCell);
    frame[12] = 2;
    // Each float's bit pattern is copied into an integer and stored little-endian, so the frame
    // comes out the same on any host.
    for (const auto& [offset, value] : {std::pair(13, hour), std::pair(17, minute)}) {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, frame.data() + offset);
    }
    // The clock moves to the moment of the answer before the answer is delivered.
    now = QDateTime(now.date(), answered);
    emit comm.memoryAnswer(frame);
    if (note.isEmpty()) {
        QCOMPARE(comm.txEntries().size(), 1);
        QVERIFY(corrected.isEmpty());
    } else {
        QCOMPARE(comm.txEntries().last(), BoardClockCheck::TimeEntry);
        QCOMPARE(corrected.size(), 1);
        QCOMPARE(corrected.first().first().toString(), note);
    }
    // Switched off, nothing more is read, even when the hour has passed.
    comm.txModel()->setStringList({});
    // Confirming the read ends the check's wait on it, so only the switch decides what the next
    // poll does.
    emit comm.entryOutcome(BoardClockCheck::ReadEntry, EntryOutcome::Confirmed, quint64(0));
    check.setEnabled(false);
    now = now.addSecs(2 * 3600);
    check.poll();
    QVERIFY(comm.txEntries().isEmpty());
    check.setEnabled(true);
    check.poll();
    // Switched on again, a single poll queues the read at once.
    QCOMPARE(comm.txEntries(), QStringList{BoardClockCheck::ReadEntry});
}

void TestPlayLog::minutesApartOnTheDial_data()
{
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("pc");
    QTest::addColumn<int>("apart");
    // Board minus PC in minutes of the day, wrapped into -719 to 720: 2 against 1438 is 4 ahead,
    // and 0 against 720 gives +720 rather than -720.
    QTest::newRow("same") << 600 << 600 << 0;
    QTest::newRow("hour boundary") << 9 * 60 + 59 << 600 << -1;
    QTest::newRow("midnight") << 23 * 60 + 59 << 0 << -1;
    QTest::newRow("ahead over midnight") << 2 << 1438 << 4;
    QTest::newRow("five ahead") << 605 << 600 << 5;
    QTest::newRow("half a day") << 0 << 720 << 720;
}

void TestPlayLog::minutesApartOnTheDial()
{
    QFETCH(int, board);
    QFETCH(int, pc);
    QFETCH(int, apart);
    QCOMPARE(BoardClockCheck::minutesApart(board, pc), apart);
}

void TestPlayLog::settingsSectionSurvivesSaveConfig()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // With no file present, the defaults are the clock check on and 400 days kept.
    QCOMPARE(PlayLogSettings::load(path).clockCheck, true);
    QCOMPARE(PlayLogSettings::load(path).keepDays, 400);
    BoardConfig config;
    QString error;
    QVERIFY(SaveConfig(config, path, &error));
    PlayLogSettings settings;
    settings.clockCheck = false;
    settings.keepDays = 30;
    // The section is written into the same ini file that SaveConfig uses.
    QVERIFY(settings.save(path, &error));
    config.Port = 4321; // the program's own save afterwards keeps the section
    QVERIFY(SaveConfig(config, path, &error));
    QCOMPARE(PlayLogSettings::load(path).clockCheck, false);
    QCOMPARE(PlayLogSettings::load(path).keepDays, 30);
    BoardConfig reread;
    // BoardConfig still reads its own values back from the shared file.
    LoadConfig(reread, path, QDateTime::currentDateTime());
    QCOMPARE(reread.Port, 4321);
}

void TestPlayLog::csvQuotesAndDefusesFormulas()
{
    const QDateTime t(QDate(2026, 3, 2), QTime(9, 30, 5), QTimeZone(9 * 3600));
    // A file name holding a comma and quotes, so the field must be quoted with the inner quotes
    // doubled.
    PlayLogEvent show = stateAt(t, PlayLogEvent::Kind::Show, 2, QStringLiteral("a,\"b\".bmp"));
    show.effect = QStringLiteral("왼쪽흐름");
    show.hold = 15;
    PlayLogEvent entry = PlayLogEvent::at(t, PlayLogEvent::Kind::Entry);
    entry.entry = QStringLiteral("A,1,=cmd.bmp");
    entry.outcome = QStringLiteral("timed_out");
    const PlayLogDay day =
        PlayLogDay::build(t.date(), {show, entry}, t.addSecs(-60).toMSecsSinceEpoch(),
                          t.addSecs(60).toMSecsSinceEpoch(), t.toMSecsSinceEpoch());
    const QStringList lines = QString::fromUtf8(PlayLogCsv::toCsv(day).mid(3)).split("\r\n");
    // Lines end in CRLF: the header, two records and the empty string after the final line break
    // make four.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(
        lines[1],
        QStringLiteral("2026-03-02T09:30:05.000+09:00,show,2,\"a,\"\"b\"\".bmp\",왼쪽흐름,1.5,,,"));
    // The entry field is quoted for its commas, and timed_out is written as its display text
    // rather than the stored code.
    QCOMPARE(lines[2],
             QStringLiteral("2026-03-02T09:30:05.000+09:00,entry,,,,,\"A,1,=cmd.bmp\",응답 없음,"));
}

QTEST_MAIN(TestPlayLog)
#include "tst_playlog.moc"
