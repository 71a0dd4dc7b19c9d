// The settings handlers without widgets: what each section stores, writes and queues, and that
// a text that cannot be converted stops the handler before anything happens.
#include "core/boardconfig.h"
#include "core/cp949.h"
#include "protocol/commcore.h"
#include "protocol/controlcommands.h"
#include "scripteddialogs.h"
#include "settings/boardsettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Returns an empty array when the file cannot be opened, so reading a config.ini that was never
// written gives an empty text instead of failing the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test its own folder, record, queue and settings object. The members are built in the
// order they are declared, so config exists before comm and settings take it by reference, and
// comm exists before settings.
struct Fixture
{
    // Removed with the fixture, so no test sees another's config.ini or font files.
    QTemporaryDir dir;
    BoardConfig config;
    CommCore comm{config};
    BoardSettings settings{config, comm};
    ScriptedDialogs dialogs;
    // A fixed clock for LoadConfig and the queue. typicalTail's counter Start lines are this time.
    QDateTime now{QDate(2017, 9, 20), QTime(14, 5, 9)};
    // Filled black in the constructor, so a red font image copied into it shows at its first
    // pixel.
    QImage sheet{600, 64, QImage::Format_RGB32};
    // Each reopen request appends the record as it stood before the save, so tests can check both
    // how many requests came and the old values they carried.
    QList<BoardConfig> reopened; // the "before" of every reopen request

    // The Info and Font folders are made first. LoadConfig then reads a config.ini that does not
    // exist yet, so the record starts from the defaults. conversionErrorSavesNothing shows that
    // this load writes no file.
    explicit Fixture(int txMode = 1)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Info"));
        QDir(dir.path()).mkpath(QStringLiteral("Font"));
        LoadConfig(config, configPath(), now);
        // Set after LoadConfig, so the loaded default cannot replace the mode the test asks for.
        config.TxMode = txMode;
        // The lambda reads now each time it is called, so a test that moves f.now moves the
        // queue's clock with it.
        comm.setClock([this] { return now; });
        settings.setFolders(dir.filePath(QStringLiteral("Info")), fontFolder());
        settings.setDialogs(&dialogs);
        settings.setLinkReopener([this](const BoardConfig& before) { reopened << before; });
        sheet.fill(Qt::black);
        settings.setFontSheet(&sheet);
    }
    QString configPath() const { return dir.filePath(QStringLiteral("Info/config.ini")); }
    QString fontFolder() const { return dir.filePath(QStringLiteral("Font")); }
    // Decoded from CP949, so Korean keys and values compare as QString text.
    QString file() const { return Cp949::decode(readAll(configPath())); }
    // What SaveConfig would write for the record now, to compare records.
    QByteArray snapshot() const
    {
        // The old snapshot is removed first, so the bytes read back come only from this SaveConfig
        // call. A separate file is used so that config.ini stays absent for the tests that check
        // it was never written.
        const QString path = dir.filePath(QStringLiteral("snapshot.ini"));
        QFile::remove(path);
        SaveConfig(config, path, nullptr);
        return readAll(path);
    }
    QStringList messages() const
    {
        // Only calls of kind "message" count; file dialogs and other calls are left out.
        QStringList texts;
        for (const ScriptedDialogs::Call& call : dialogs.calls)
            if (call.kind == QStringLiteral("message"))
                texts << call.text;
        return texts;
    }
    // Writes a red BMP of the given size. When side is not null, it also writes a side file whose
    // name replaces the last three characters with "ini", so "숫자24.bmp" gets "숫자24.ini". The
    // default {} is a null array, so no side file is written.
    QString writeFont(const QString& path, QSize size, const QByteArray& side = {}) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "BMP");
        if (!side.isNull()) {
            QFile file(path.left(path.size() - 3) + QStringLiteral("ini"));
            if (file.open(QIODevice::WriteOnly))
                file.write(side);
        }
        return path;
    }
};

// Each row is {in use, hour, minute, level}. Row 0 is marked unused here, yet typicalTail expects
// "1=1,6,0,5", so the first slot is written as in use whatever this flag holds.
BrightForm typicalBright()
{
    BrightForm form;
    form.mode = 2;
    form.rows = {{{false, 6, 0, 5},
                  {true, 19, 30, 10},
                  {false, 0, 0, 10},
                  {false, 0, 0, 10},
                  {false, 0, 0, 10}}};
    return form;
}

// Everything after the SYSTEM section of a file written from the defaults, with the typical
// timetable and the counters starting at the fixture's clock.
QString typicalTail()
{
    // Sections follow each other without empty lines, as the Windows profile functions write.
    QString tail = QStringLiteral("[Bright]\r\n1=1,6,0,5\r\n2=1,19,30,10\r\n3=0,0,0,10\r\n"
                                  "4=0,0,0,10\r\n5=0,0,0,10\r\n[Sch]\r\nFile=noname.sch\r\n");
    // Three counter sections, each with a target of 1000 and the fixture's clock written in the
    // file's 12-hour form.
    for (int n = 1; n <= 3; ++n)
        tail += QStringLiteral("[Mujae_%1]\r\nTargetDay=1000\r\nStart=2017-09-20 오후 2:05:09\r\n")
                    .arg(n);
    // The keys must match the file byte for byte, including their spelling and letter case,
    // because whole sections are compared.
    tail += QStringLiteral("[Sensor_1]\r\nGetMode=0\r\nOnDo_Min=200\r\nOnDO_Max=1098\r\n"
                           "OnDo_Use=250\r\nOnDo_Disp_Min=-10\r\nOnDo_Disp_Max=40\r\n"
                           "Hum_Min=200\r\nHum_Max=1098\r\nHum_Use=250\r\nHum_Disp_Min=0\r\n"
                           "Hum_Disp_Max=100\r\n");
    // All five font slots hold the default Width 2, Height 16 and Gap 14, with an empty Image.
    for (int n = 1; n <= 5; ++n)
        tail += QStringLiteral("[Font_%1]\r\nWidth=2\r\nHeight=16\r\nGap=14\r\nImage=\r\n").arg(n);
    return tail;
}

using Action = std::function<bool(Fixture&)>;

} // namespace

// QTest::addColumn needs these types registered as metatypes so the data rows can carry a LinkForm
// and a std::function.
Q_DECLARE_METATYPE(LinkForm)
Q_DECLARE_METATYPE(Action)

class TestBoardSettings : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each slot once for every row its _data slot adds, and QFETCH reads the row by
    // column name.
    void setupSaveWritesAndQueues_data();
    void setupSaveWritesAndQueues();
    void emptyClientPortBecomes1470();
    void otherPortClearsTheDeviceOverride();
    void conversionErrorSavesNothing_data();
    void conversionErrorSavesNothing();
    void counterApplyWritesThenReads_data();
    void counterApplyWritesThenReads();
    void unorderedTimetableGoesAsEntered();
    void counterStartInASkippedHour();
    void unreadStartIsKeptUntilTheCounterIsApplied();
    void sensorApplyQueuesTheWrite();
    void sensorCheckNeedsTheAppliedCurrentLoop();
    void fontDialogShowsEveryLetterCase();
    void fontFromSideFileIsSavedAndQueuedOnce();
    void everyWidthItemSurvivesSaveAndShow();
    void fontOutsideTheFolderKeepsOnlyItsName();
    void fontSlotWithoutImage();
};

// In the serial row the IP and Port stay at their defaults, and "COM33 (ttyUSB0)" becomes
// ComPort=33. In the client rows the address is trimmed and ComPort/ComSpeed keep 1/9600. In the
// server row only the server port is taken, and it is stored as Port. Every row adds BrightMode=2
// from the form's mode.
void TestBoardSettings::setupSaveWritesAndQueues_data()
{
    QTest::addColumn<int>("txMode");
    QTest::addColumn<LinkForm>("link");
    QTest::addColumn<QString>("system");
    const QString rest = QStringLiteral("BrightMode=2\r\n");
    QTest::newRow("serial")
        << 0 << LinkForm{QStringLiteral("COM33 (ttyUSB0)"), QStringLiteral("19200"), {}, {}, {}}
        << QStringLiteral("TxMode=0\r\nIP=192.168.0.100\r\nPort=3001\r\n"
                          "ComPort=33\r\nComSpeed=19200\r\n") +
               rest;
    QTest::newRow("client")
        << 1 << LinkForm{{}, {}, QStringLiteral(" 10.1.2.3 "), QStringLiteral("5000"), {}}
        << QStringLiteral("TxMode=1\r\nIP=10.1.2.3\r\nPort=5000\r\n"
                          "ComPort=1\r\nComSpeed=9600\r\n") +
               rest;
    // The board reached by name: the link resolves it.
    QTest::newRow("client by host name")
        << 1 << LinkForm{{}, {}, QStringLiteral(" board-2.site.local "), QStringLiteral("5000"), {}}
        << QStringLiteral("TxMode=1\r\nIP=board-2.site.local\r\nPort=5000\r\n"
                          "ComPort=1\r\nComSpeed=9600\r\n") +
               rest;
    QTest::newRow("server") << 2 << LinkForm{{}, {}, {}, {}, QStringLiteral("3002")}
                            << QStringLiteral("TxMode=2\r\nIP=192.168.0.100\r\nPort=3002\r\n"
                                              "ComPort=1\r\nComSpeed=9600\r\n") +
                                   rest;
}

void TestBoardSettings::setupSaveWritesAndQueues()
{
    QFETCH(int, txMode);
    QFETCH(LinkForm, link);
    QFETCH(QString, system);
    Fixture f(txMode);
    // Copied before saving, so the reopen record can be compared with the values the save
    // replaced; in the client row Port goes from 3001 to 5000.
    const BoardConfig before = f.config;

    QVERIFY(f.settings.SetupSave(link, typicalBright()));
    // The whole file is compared, CRLF line ends included, so any extra, missing or reordered key
    // fails the test.
    QCOMPARE(f.file(), QStringLiteral("[SYSTEM]\r\n") + system + typicalTail());
    QCOMPARE(f.comm.txEntries(), QStringList{QStringLiteral("B,0,Bright")});
    QCOMPARE(f.messages(), QStringList{BoardSettings::SavedMessage});
    // The link hears of the change with the record as it was.
    QCOMPARE(f.reopened.size(), 1);
    QCOMPARE(f.reopened[0].Port, before.Port);
    QCOMPARE(f.reopened[0].ComPort, before.ComPort);

    // Saving again queues the brightness again.
    QVERIFY(f.settings.SetupSave(link, typicalBright()));
    // A second save with the same values still queues a second brightness entry; repeated saves
    // are not merged into one.
    QCOMPARE(f.comm.txEntries().size(), 2);
}

void TestBoardSettings::emptyClientPortBecomes1470()
{
    Fixture f(1);
    LinkForm link{{}, {}, QStringLiteral("192.168.0.100"), {}, {}};
    QVERIFY(f.settings.SetupSave(link, typicalBright()));
    // SetupSave writes the port it filled in back into the form it was passed.
    QCOMPARE(link.ledPort, QStringLiteral("1470"));
    QCOMPARE(f.config.Port, 1470);
}

void TestBoardSettings::otherPortClearsTheDeviceOverride()
{
    Fixture f(0);
    f.config.ComPort = 5;
    f.config.ComDevice = QStringLiteral("/dev/pts/3");
    // COM5 matches the stored ComPort 5, so the device path stays in the record and in the file.
    LinkForm same{QStringLiteral("COM5 (/dev/pts/3)"), QStringLiteral("9600"), {}, {}, {}};
    QVERIFY(f.settings.SetupSave(same, typicalBright()));
    QCOMPARE(f.config.ComDevice, QStringLiteral("/dev/pts/3"));
    QVERIFY(f.file().contains(QStringLiteral("ComDevice=/dev/pts/3\r\n")));

    LinkForm other{QStringLiteral("COM33 (ttyUSB0)"), QStringLiteral("9600"), {}, {}, {}};
    QVERIFY(f.settings.SetupSave(other, typicalBright()));
    QCOMPARE(f.config.ComPort, 33);
    // A different COM number drops the device path, and the file then has no ComDevice key at all.
    // The reopen request still carries the old path.
    QVERIFY(f.config.ComDevice.isEmpty());
    QVERIFY(!f.file().contains(QStringLiteral("ComDevice")));
    QCOMPARE(f.reopened.last().ComDevice, QStringLiteral("/dev/pts/3"));
}

// Each row is one save with a single field that cannot be converted, plus the one message that
// save must show.
void TestBoardSettings::conversionErrorSavesNothing_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("error");
    const auto client = [](QString ip, QString port) {
        return Action([ip, port](Fixture& f) {
            LinkForm link{{}, {}, ip, port, {}};
            return f.settings.SetupSave(link, typicalBright());
        });
    };
    const auto bright = [](std::function<void(BrightForm&)> change) {
        return Action([change](Fixture& f) {
            LinkForm link{{}, {}, QStringLiteral("10.0.0.1"), QStringLiteral("3001"), {}};
            BrightForm form = typicalBright();
            change(form);
            return f.settings.SetupSave(link, form);
        });
    };
    const auto sensor = [](int field, QString text) {
        return Action([field, text](Fixture& f) {
            SensorForm form = f.settings.sensorForm();
            // Changes one field of the form as read back from the record, so every other field
            // holds a valid value.
            form.values[size_t(field)] = text;
            return f.settings.SensorSave(301, form);
        });
    };
    // Port 0 and port 65536 fall just outside the range and use this message. "3OO1" uses the
    // letter O and fails earlier, as an integer.
    const QString portRange = QStringLiteral("포트 번호는 1에서 65535 사이여야 합니다 : %1");
    QTest::newRow("client port text") << client(QStringLiteral("10.0.0.1"), QStringLiteral("3OO1"))
                                      << QStringLiteral("'3OO1' is not a valid integer value");
    QTest::newRow("client port 0")
        << client(QStringLiteral("10.0.0.1"), QStringLiteral("0")) << portRange.arg(0);
    QTest::newRow("client port 65536")
        << client(QStringLiteral("10.0.0.1"), QStringLiteral("65536")) << portRange.arg(65536);
    QTest::newRow("ip not an address")
        << client(QStringLiteral("192.168.0"), QStringLiteral("3001"))
        << QStringLiteral("IP 주소가 올바르지 않습니다 : 192.168.0");
    // An address longer than the 49 bytes the file keeps would be cut on the way there.
    const QString scoped = QStringLiteral("fe80::1234:5678:9abc:def0%enp0s20f0u1u2u3-board-link");
    // The scoped address has 52 characters and the host name has 54, both over the 49 bytes
    // allowed, so the text is refused instead of being cut short.
    QTest::newRow("ip longer than its field")
        << client(scoped, QStringLiteral("3001"))
        << QStringLiteral("IP 주소가 너무 깁니다 (49바이트까지) : %1").arg(scoped);
    const QString longName =
        QStringLiteral("a-long-host-name-for-the-led-board.plant-3.example.com");
    QTest::newRow("host name longer than the field")
        << client(longName, QStringLiteral("3001"))
        << QStringLiteral("IP 주소가 너무 깁니다 (49바이트까지) : %1").arg(longName);
    QTest::newRow("server port empty") << Action([](Fixture& f) {
        // In server mode for this press only, so that the records compare in mode 1.
        f.config.TxMode = 2;
        // An empty server port is checked as an integer text, so it fails with the quoted empty
        // string.
        LinkForm link{{}, {}, {}, {}, {}};
        const bool saved = f.settings.SetupSave(link, typicalBright());
        // Mode 1 is restored before returning because the test compares the whole record with its
        // snapshot.
        f.config.TxMode = 1;
        return saved;
    }) << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("slot in use without level")
        << bright([](BrightForm& b) { b.rows[1].level = -1; })
        << QStringLiteral("사용하는 시간대의 시간과 밝기를 선택해 주세요.");
    QTest::newRow("counter target") << Action([](Fixture& f) {
        return f.settings.MujaeSave(131, {QStringLiteral("12x"), f.now});
    }) << QStringLiteral("'12x' is not a valid integer value");
    QTest::newRow("sensor integer") << sensor(SensorForm::OnDoMax, QStringLiteral("1.5"))
                                    << QStringLiteral("'1.5' is not a valid integer value");
    QTest::newRow("sensor real, last field")
        << sensor(SensorForm::HumDispMax, QStringLiteral("1OO"))
        << QStringLiteral("'1OO' is not a valid floating point value");
    QTest::newRow("font width") << Action([](Fixture& f) {
        return f.settings.PathSave(321, QStringLiteral("16px"), 3);
    }) << QStringLiteral("'16px' is not a valid integer value");
}

// On each failure the test expects no file, no queued entry in either queue and no reopen request.
// The error icon is checked on the first dialog call.
void TestBoardSettings::conversionErrorSavesNothing()
{
    QFETCH(Action, action);
    QFETCH(QString, error);
    Fixture f;
    const QByteArray before = f.snapshot();

    QVERIFY(!action(f));
    QCOMPARE(f.messages(), QStringList{error});
    QCOMPARE(f.dialogs.calls.value(0).icon, Dialogs::Icon::Error);
    // config.ini was never written by the fixture, so its absence shows the failing save wrote
    // nothing.
    QVERIFY(!QFile::exists(f.configPath()));
    QVERIFY(f.comm.txEntries().isEmpty());
    QVERIFY(f.comm.txDatEntries().isEmpty());
    QVERIFY(f.reopened.isEmpty());
    // Not even the fields read before the bad one change in memory.
    QCOMPARE(f.snapshot(), before);
}

void TestBoardSettings::counterApplyWritesThenReads_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("counter 1") << 131
                               << QStringList{QStringLiteral("w,1,무재해_1"),
                                              QStringLiteral("r,5,2")};
    QTest::newRow("counter 3") << 133
                               << QStringList{QStringLiteral("w,3,무재해_3"),
                                              QStringLiteral("r,25,2")};
}

void TestBoardSettings::counterApplyWritesThenReads()
{
    QFETCH(int, button);
    QFETCH(QStringList, entries);
    Fixture f;
    // With 131 this is counter 1 and with 133 counter 3. Counters is indexed from zero, hence
    // counter - 1.
    const int counter = button - 130;
    const QDateTime start(QDate(2017, 1, 1), QTime(10, 0));

    QVERIFY(f.settings.MujaeSave(button, {QStringLiteral("365"), start}));
    QCOMPARE(f.config.Counters[size_t(counter - 1)].TargetDay, 365);
    QCOMPARE(f.config.Counters[size_t(counter - 1)].Start, start);
    // 10:00 is written in the 12-hour form with the morning marker.
    QVERIFY(f.file().contains(QStringLiteral("[Mujae_%1]\r\nTargetDay=365\r\n"
                                             "Start=2017-01-01 오전 10:00:00\r\n")
                                  .arg(counter)));
    QCOMPARE(f.comm.txEntries(), entries);
    QCOMPARE(f.messages(), QStringList{BoardSettings::SavedMessage});

    // A start still to come (a campaign set up in advance) is taken; each apply queues its
    // write before its read.
    const QDateTime later = f.now.addDays(30);
    QVERIFY(f.settings.MujaeSave(button, {QStringLiteral("-1"), later}));
    // The second apply adds its write and its read again in the same order, so the queue holds the
    // pair twice.
    QCOMPARE(f.comm.txEntries(), entries + entries);
    // -1 is accepted and stored as the target.
    QCOMPARE(f.config.Counters[size_t(counter - 1)].TargetDay, -1);
    QCOMPARE(f.config.Counters[size_t(counter - 1)].Start, later);
    // Thirty days after the fixture's clock, written with the clock's time of day.
    QVERIFY(f.file().contains(QStringLiteral("Start=2017-10-20 오후 2:05:09\r\n")));
}

void TestBoardSettings::unorderedTimetableGoesAsEntered()
{
    // As a Windows file may hold it: the fixed slot 1 starts late, slot 2 at midnight, two
    // slots at one time. With a new address in the same press.
    Fixture f;
    // Set in the record before brightForm() is read, so row 0 of the form comes from this slot.
    f.config.Bright[0] = {1, 7, 0, 10};
    BrightForm bright = f.settings.brightForm();
    bright.mode = 2;
    bright.rows[1] = {true, 0, 0, 3};
    bright.rows[2] = {true, 19, 30, 5};
    bright.rows[3] = {true, 19, 30, 6};
    LinkForm link{{}, {}, QStringLiteral("10.0.0.9"), QStringLiteral("3001"), {}};

    QVERIFY(f.settings.SetupSave(link, bright));
    QCOMPARE(f.messages(), QStringList{BoardSettings::SavedMessage});
    QCOMPARE(f.config.IP, QStringLiteral("10.0.0.9"));
    QCOMPARE(f.reopened.size(), 1);
    QVERIFY(f.file().contains(
        QStringLiteral("[Bright]\r\n1=1,7,0,10\r\n2=1,0,0,3\r\n3=1,19,30,5\r\n4=1,19,30,6\r\n")));
    QCOMPARE(f.comm.txEntries(), QStringList{QStringLiteral("B,0,Bright")});
    // The board receives the slots in the order of the rows.
    QCOMPARE(EncodeBright(f.config), QByteArray("070010000003193005193006      "));
}

void TestBoardSettings::counterStartInASkippedHour()
{
    // A PC on a zone with daylight saving time: 02:00 to 03:00 does not exist on that day.
    const QByteArray zone = qgetenv("TZ");
    // The fixture is built after TZ is set, so its local times follow this zone. The guard unsets
    // TZ if it was unset before, and otherwise restores its old value.
    qputenv("TZ", "Europe/Berlin");
    const auto restore =
        qScopeGuard([&zone] { zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone); });
    Fixture f;
    const QDate day(2024, 3, 31);
    QVERIFY(f.settings.MujaeSave(131, {QStringLiteral("100"), QDateTime(day, QTime(2, 30))}));
    QCOMPARE(f.messages(), QStringList{BoardSettings::SavedMessage});
    // Qt 6.4 hands over an invalid value for 02:30, which the program moves to 03:00; later
    // versions move it on by the length of the skip themselves (03:30). Either way the start
    // is a time the clock shows that day, just after the skip, and it is what the file holds.
    const QDateTime start = f.config.Counters[0].Start;
    QVERIFY(start.isValid());
    QCOMPARE(start.date(), day);
    // The string is printed on failure to show which adjusted time the program chose.
    QVERIFY2(start.time() >= QTime(3, 0) && start.time() <= QTime(3, 30),
             qPrintable(start.toString()));
    // The file holds the same adjusted time, in the morning form.
    QVERIFY(f.file().contains(
        QStringLiteral("Start=2024-03-31 오전 %1\r\n").arg(start.time().toString(u"h:mm:ss"))));
}

void TestBoardSettings::unreadStartIsKeptUntilTheCounterIsApplied()
{
    Fixture f;
    // Stored as CP949 bytes and compared as raw bytes, so the test shows the text is kept
    // unchanged, not decoded and written again.
    const QByteArray unread = Cp949::encode(QStringLiteral("2017년 3월 15일"));
    QFile file(f.configPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Mujae_1]\r\nTargetDay=300\r\nStart=" + unread + "\r\n");
    file.close();
    // Loaded again so the record holds the unreadable Start before any save.
    LoadConfig(f.config, f.configPath(), f.now);

    // Another setting applied: the text stays as it was.
    QVERIFY(f.settings.SensorSave(301, f.settings.sensorForm()));
    // Saving the sensor rewrites config.ini, yet the counter's Start line comes back byte for
    // byte.
    QVERIFY(
        readAll(f.configPath()).contains("[Mujae_1]\r\nTargetDay=300\r\nStart=" + unread + "\r\n"));
    // The counter applied: the picker's date replaces it.
    QVERIFY(f.settings.MujaeSave(131, {QStringLiteral("300"), f.now}));
    QVERIFY(f.file().contains(
        QStringLiteral("[Mujae_1]\r\nTargetDay=300\r\nStart=2017-09-20 오후 2:05:09\r\n")));
}

void TestBoardSettings::sensorApplyQueuesTheWrite()
{
    Fixture f;
    QVERIFY(f.settings.SensorSave(301, f.settings.sensorForm()));
    // One write entry for sensor 1, which button 301 applies.
    QCOMPARE(f.comm.txEntries(), QStringList{QStringLiteral("w,7,온습도_1")});
    // The eleven keys of the sensor's section, from the defaults.
    const QString tail = typicalTail();
    // Cuts the Sensor_1 section out of typicalTail, up to the first font section, and expects
    // those exact lines in the file.
    const qsizetype section = tail.indexOf(QStringLiteral("[Sensor_1]"));
    QVERIFY(
        f.file().contains(tail.mid(section, tail.indexOf(QStringLiteral("[Font_1]")) - section)));

    SensorForm form = f.settings.sensorForm();
    form.mode = 1;
    form.values[SensorForm::OnDoDispMin] = QStringLiteral("-20.5");
    // The spaces are trimmed before conversion, so " 300 " becomes 300.
    form.values[SensorForm::HumUse] = QStringLiteral(" 300 ");
    QVERIFY(f.settings.SensorSave(301, form));
    QCOMPARE(f.config.Sensor[0].GetMode, 1);
    // -20.5 can be held exactly as a float, so an exact comparison is sound.
    QCOMPARE(f.config.Sensor[0].OnDo_Disp_Min, -20.5f);
    QCOMPARE(f.config.Sensor[0].Hum_Use, 300);
    QVERIFY(f.file().contains(QStringLiteral("GetMode=1\r\n")));
    QVERIFY(f.file().contains(QStringLiteral("OnDo_Disp_Min=-20.5\r\n")));
    // The form shows "-20.5" again, not a float text with more digits.
    QCOMPARE(f.settings.sensorForm().values[SensorForm::OnDoDispMin], QStringLiteral("-20.5"));

    // No radio button checked keeps the source.
    form.mode = -1;
    QVERIFY(f.settings.SensorSave(301, form));
    QCOMPARE(f.config.Sensor[0].GetMode, 1);
}

void TestBoardSettings::sensorCheckNeedsTheAppliedCurrentLoop()
{
    Fixture f;
    // The signal carries whether the check is now on, and 1 for the sensor.
    QSignalSpy changed(&f.settings, &BoardSettings::sensorCheckChanged);
    // "4 ~ 20mA " chosen on screen but not applied: the applied source decides.
    QVERIFY(!f.settings.SensorCheckClick(371));
    QCOMPARE(f.messages(), QStringList{BoardSettings::NotSupportedMessage});
    QVERIFY(!f.comm.isSensorCheckOn());
    QVERIFY(changed.isEmpty());

    SensorForm form = f.settings.sensorForm();
    form.mode = 2;
    QVERIFY(f.settings.SensorSave(301, form));
    // Mode 2 applied: a click starts the check, and the next click stops it.
    QVERIFY(f.settings.SensorCheckClick(371));
    QVERIFY(f.comm.isSensorCheckOn());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0], (QVariantList{true, 1}));
    QVERIFY(!f.settings.SensorCheckClick(371));
    QVERIFY(!f.comm.isSensorCheckOn());
    QCOMPARE(changed[1], (QVariantList{false, 1}));

    // Another source applied while the check runs: stopping still works.
    QVERIFY(f.settings.SensorCheckClick(371));
    form.mode = 1;
    QVERIFY(f.settings.SensorSave(301, form));
    QVERIFY(!f.settings.SensorCheckClick(371));
    QVERIFY(!f.comm.isSensorCheckOn());
    // Start, stop, start, stop: applying mode 1 during the check emitted nothing.
    QCOMPARE(changed.size(), 4);
    QCOMPARE(changed[3], (QVariantList{false, 1}));
    // Stopping under another source shows no message, so only the first refusal counts so far.
    QCOMPARE(f.messages().count(BoardSettings::NotSupportedMessage), 1);
    // Starting again needs the current loop again.
    QVERIFY(!f.settings.SensorCheckClick(371));
    QCOMPARE(f.messages().count(BoardSettings::NotSupportedMessage), 2);
}

void TestBoardSettings::fontDialogShowsEveryLetterCase()
{
    // The desktop's dialog matches each pattern by letter case, as the Windows names come.
    const QString filter = BoardSettings::FontDialogFilter;
    // The patterns lie between the first '(' and the closing ')' at the end, separated by spaces.
    const qsizetype open = filter.indexOf(QLatin1Char('('));
    QVERIFY(open > 0 && filter.endsWith(QLatin1Char(')')));
    const QStringList patterns =
        filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto shown = [&patterns](const QString& name) {
        // QRegularExpression is case sensitive by default, so "A.BMP" and "c.Bmp" pass only if the
        // filter lists those spellings.
        for (const QString& pattern : patterns)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                    .match(name)
                    .hasMatch())
                return true;
        return false;
    };
    for (const char* name : {"숫자16.bmp", "A.BMP", "c.Bmp"})
        QVERIFY2(shown(QString::fromUtf8(name)), name);
    QVERIFY(!shown(QStringLiteral("숫자16.ini")));
}

void TestBoardSettings::fontFromSideFileIsSavedAndQueuedOnce()
{
    Fixture f;
    const QString path = f.writeFont(f.fontFolder() + QStringLiteral("/숫자24.bmp"), {120, 24},
                                     "[Font]\r\nWidth=4\r\nHeight=24\r\nGap=2\r\n");
    QSignalSpy changed(&f.settings, &BoardSettings::fontSlotChanged);
    f.dialogs.fileNames << path;
    // The side file sets the slot: Width 4 is shown as "32", which is 4 × 8 pixels.
    QVERIFY(f.settings.FindFile(343));
    QCOMPARE(changed.value(0).value(0).toInt(), 3);
    const FontSlotForm shown = f.settings.fontSlotForm(3);
    QCOMPARE(shown.image, QStringLiteral("숫자24.bmp"));
    QCOMPARE(shown.widthText, QStringLiteral("32"));
    QCOMPARE(shown.gap, 2);
    QCOMPARE(f.settings.fontImage(3).size(), QSize(120, 24));
    // Choosing the file changes only the form and the picture; nothing is saved yet.
    QVERIFY(!QFile::exists(f.configPath())); // nothing is written before "저장"

    // The side file is removed, so the check after the save shows PathSave wrote it again from the
    // slot's values.
    QFile::remove(path.left(path.size() - 3) + QStringLiteral("ini"));
    QVERIFY(f.settings.PathSave(323, shown.widthText, shown.gap));
    QVERIFY(f.file().contains(
        QStringLiteral("[Font_3]\r\nWidth=4\r\nHeight=24\r\nGap=2\r\nImage=숫자24.bmp\r\n")));
    QCOMPARE(Cp949::decode(readAll(f.fontFolder() + QStringLiteral("/숫자24.ini"))),
             QStringLiteral("[Font]\r\nWidth=4\r\nHeight=24\r\nGap=2\r\n"));
    // Slot 3 goes out as 52; fontSlotWithoutImage shows slot 5 as 54.
    QCOMPARE(f.comm.txDatEntries(), QStringList{QStringLiteral("A,52,숫자24.bmp")});
    // The shared sheet is replaced by the chosen image, so it takes the image's size and its red
    // pixels.
    QCOMPARE(f.sheet.size(), QSize(120, 24));
    QCOMPARE(f.sheet.pixel(0, 0), qRgb(255, 0, 0));

    // A second save with the same values queues nothing more, though it still shows the saved
    // message.
    QVERIFY(f.settings.PathSave(323, shown.widthText, shown.gap));
    QCOMPARE(f.comm.txDatEntries().size(), 1);
    QCOMPARE(f.messages(), (QStringList{BoardSettings::SavedMessage, BoardSettings::SavedMessage}));
}

void TestBoardSettings::everyWidthItemSurvivesSaveAndShow()
{
    Fixture f;
    // Each width text is stored as text / 8, from 8 → 1 up to 64 → 8. Saving the text that
    // fontSlotForm shows back must keep the same stored width.
    for (const char* item : {"8", "16", "32", "48", "64"}) {
        const QString text = QString::fromLatin1(item);
        QVERIFY(f.settings.PathSave(321, text, 14));
        QCOMPARE(f.settings.fontSlotForm(1).widthText, text);
        const int width = f.config.Fonts[0].Width;
        QCOMPARE(width, text.toInt() / 8);
        QVERIFY(f.settings.PathSave(321, f.settings.fontSlotForm(1).widthText, 14));
        QCOMPARE(f.config.Fonts[0].Width, width);
    }
}

void TestBoardSettings::fontOutsideTheFolderKeepsOnlyItsName()
{
    Fixture f;
    QTemporaryDir elsewhere;
    // Only the file name is kept, so the slot points at a Font-folder file that does not exist.
    f.dialogs.fileNames << f.writeFont(elsewhere.filePath(QStringLiteral("big.bmp")), {64, 32});
    QVERIFY(f.settings.FindFile(341));
    QCOMPARE(f.config.Fonts[0].Image, QStringLiteral("big.bmp"));
    // Side file missing: the side file's defaults, not the configuration's.
    QCOMPARE(f.config.Fonts[0].Width, 2);
    QCOMPARE(f.config.Fonts[0].Height, 16);
    // Gap 8 comes from the side file's defaults, unlike the configuration's default of 14.
    QCOMPARE(f.config.Fonts[0].Gap, 8);
    // Only the Font folder is read: no such file there, so no picture.
    QVERIFY(f.settings.fontImage(1).isNull());

    // A cancelled dialog changes nothing.
    QVERIFY(!f.settings.FindFile(342));
    QVERIFY(f.config.Fonts[1].Image.isEmpty());

    // A name config.ini cannot hold in CP949 is refused with a message; a side file's width
    // beyond the page's 64 pixels is taken as 64.
    f.dialogs.fileNames << f.writeFont(f.fontFolder() + QStringLiteral("/숫자ก.bmp"), {64, 32});
    QVERIFY(!f.settings.FindFile(342));
    QVERIFY(f.config.Fonts[1].Image.isEmpty());
    QCOMPARE(f.messages().size(), 1);
    f.dialogs.fileNames << f.writeFont(f.fontFolder() + QStringLiteral("/wide.bmp"), {64, 32},
                                       "[Font]\r\nWidth=2147483647\r\n");
    // The huge side width is capped at the page's 64 pixels, and 64 / 8 gives the stored 8.
    QVERIFY(f.settings.FindFile(343));
    QCOMPARE(f.config.Fonts[2].Width, 8);
}

void TestBoardSettings::fontSlotWithoutImage()
{
    Fixture f;
    // Slot 5 is saved with its width text "16" and an empty image name.
    QVERIFY(f.settings.PathSave(325, QStringLiteral("16"), 14));
    // Queued without a name; the tick drops it as "전송 정보 부족". No side file appears.
    QCOMPARE(f.comm.txDatEntries(), QStringList{QStringLiteral("A,54,")});
    QCOMPARE(QDir(f.fontFolder()).entryList(QDir::Files), QStringList());
}

// Builds main with a QCoreApplication, which is enough because the handlers run without widgets.
QTEST_GUILESS_MAIN(TestBoardSettings)
#include "tst_boardsettings.moc"
