/*
 * Exercises the schedule store against a throwaway workspace holding Sch and Info folders, with
 * scripted dialogs standing in for every prompt. Each test builds a fresh Workspace, edits the
 * store's working schedule, saves, loads or commits it, then checks the result by reading the
 * files back through IniFile or ScheduleFile, by raw bytes, or through the configuration. The
 * dialogs record each file prompt and message, so tests can check the starting folder, filter and
 * default name. Unanswered questions return No and unset file answers act as cancel, so by default
 * nothing is ever replaced.
 */
#include "../fifoguard.h"
#include "core/cp949.h"
#include "core/dialogs.h"
#include "core/inifile.h"
#include "schedule/effecttable.h"
#include "schedule/kindnames.h"
#include "schedule/schedulefile.h"
#include "schedule/schedulestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Answers the file dialogs with prepared paths (empty = cancel) and records what was asked.
class ScriptedDialogs : public Dialogs
{
public:
    QString openAnswer;
    QString saveAnswer;
    QStringList messages;
    QStringList questions;
    QList<Answer> answers; // for the questions, in order; No when none is left
    QStringList asked;     // "open|<folder>|<filter>" and "save|<folder>|<filter>|<name>"

    void message(const QString& text, Icon, const QString&) override { messages << text; }
    Answer question(const QString& text, const QString&, Icon) override
    {
        questions << text;
        // takeFirst consumes the answer, so each queued Yes covers exactly one question. Once the
        // list is empty every further question is refused.
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }
    QString openFileName(const QString&, const QString& folder, const QString& filter) override
    {
        // The title argument is dropped and the rest is joined with '|', so a test can check
        // folder, filter and name with a single string comparison.
        asked << QStringList{"open", folder, filter}.join('|');
        return openAnswer;
    }
    QString saveFileName(const QString&, const QString& folder, const QString& filter,
                         const QString& name) override
    {
        asked << QStringList{"save", folder, filter, name}.join('|');
        return saveAnswer;
    }
};

// One isolated workspace per test: the temporary folder and everything written under it is removed
// when dir is destroyed.
struct Workspace
{
    QTemporaryDir dir;
    BoardConfig config;
    ScriptedDialogs dialogs;
    // Members are built in declaration order, so dir, config and dialogs exist before the store
    // receives them. The Sch and Info folders are only made later, in the constructor body.
    ScheduleStore store{config, dir.filePath("Sch"), dir.filePath("Info"), &dialogs};

    Workspace()
    {
        QDir(dir.path()).mkpath("Sch");
        QDir(dir.path()).mkpath("Info");
        // Gives every test a known configured name. Save dialogs offer it as the default name, and
        // tests that must leave the configuration alone compare against it.
        config.SchFile = QStringLiteral("noname.sch");
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    // Stored files are CP949.
    void write(const QString& relative, const QString& text) const
    {
        QFile file(path(relative));
        // QVERIFY in a void helper only returns from write. The failure is still recorded against
        // the running test.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Cp949::encode(text));
    }

    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        // A missing or unreadable file yields an empty array, so before/after byte comparisons
        // still work when nothing was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Builds a used line whose Func, Speed, Delay and Item default to 1, 5, 30 and 0 unless given.
ScheduleLine line(int gubun, const QString& file, int func = 1, int speed = 5, int delay = 30,
                  int item = 0)
{
    ScheduleLine l;
    l.Gubun = gubun;
    l.Item = item;
    l.File = file;
    l.Func = func;
    l.Speed = speed;
    l.Delay = delay;
    return l;
}

// A line read from a file with missing keys gets Delay 3, unlike a default-constructed
// ScheduleLine, whose Delay is 30 (see clearAndLineSource).
ScheduleLine readDefaults()
{
    ScheduleLine l;
    l.Delay = 3;
    return l;
}

} // namespace

class TestScheduleStore : public QObject
{
    Q_OBJECT
private slots:
    // Every one of the 40 sections is written with all six keys in a fixed order, including unused
    // ones. An empty file name is still written as "File=" followed by CRLF.
    void savesAllFortySections()
    {
        Workspace w;
        w.store.setCurrentSchFile("three.sch");
        w.store.WorkingSchedule().at(1) = line(1, "hello.rtf.bmp");
        w.store.WorkingSchedule().at(2) = line(2, "데이타_3.bmp", 4, 9, 255, 3);
        w.store.WorkingSchedule().at(3) = line(1, "b.bmp", 15, 1, 1);
        QVERIFY(w.store.SaveSchedule(false));

        const IniFile ini = IniFile::fromFile(w.path("Sch/three.sch"));
        QCOMPARE(ini.sectionNames().size(), 40);
        for (int p = 1; p <= 40; ++p)
            QCOMPARE(ini.keyNames(ScheduleFile::sectionName(p)),
                     QStringList({"Gubun", "Item", "File", "Func", "Speed", "Delay"}));
        QCOMPARE(ini.readString(u"Sch_2", u"File"), QStringLiteral("데이타_3.bmp"));
        QVERIFY(w.read("Sch/three.sch").contains("File=\r\n"));

        const Schedule back = ScheduleFile::read(w.path("Sch/three.sch"));
        QCOMPARE(back, w.store.WorkingSchedule());
        // Unused lines were saved with their in-memory values, so reading them back gives Delay 30
        // and Speed 5 rather than the read defaults.
        QCOMPARE(back.at(4).Delay, 30);
        QCOMPARE(back.at(40).Speed, 5);
        QCOMPARE(back.usedCount(), 3);
    }

    // Missing keys take the read defaults and unparsable values fall back too: "fast" gives Speed
    // 5 and an empty Delay gives 3. A schedule file that does not exist still loads successfully,
    // as all defaults.
    void readingDefaults()
    {
        Workspace w;
        w.write("Sch/one.sch", "[Sch_1]\r\nGubun=1\r\nFile=a.bmp\r\n"
                               "[Sch_2]\r\nGubun=1\r\nSpeed=fast\r\nDelay=\r\n");
        w.store.setCurrentSchFile("one.sch");
        QVERIFY(w.store.LoadSchedule(false));
        const Schedule& s = w.store.WorkingSchedule();
        ScheduleLine first = readDefaults();
        first.Gubun = 1;
        first.File = "a.bmp";
        QCOMPARE(s.at(1), first);
        QCOMPARE(s.at(2).Speed, 5); // not an integer
        QCOMPARE(s.at(2).Delay, 3);
        for (int p = 3; p <= 40; ++p)
            QCOMPARE(s.at(p), readDefaults());

        w.store.setCurrentSchFile("missing.sch");
        QVERIFY(w.store.LoadSchedule(false));
        QCOMPARE(w.store.WorkingSchedule().at(1), readDefaults());
    }

    // A save must keep the leading comment, unknown sections and unknown keys of the file it
    // replaces. A section absent from the file (Sch_2) loads as an empty line and stays absent in
    // content after saving.
    void keepsGapsAndUnknownKeys()
    {
        Workspace w;
        w.write("Sch/gap.sch", "; operator notes\r\n[Info]\r\nOwner=공무과\r\n"
                               "[Sch_1]\r\nGubun=1\r\nFile=a.bmp\r\nMemo=keep me\r\n"
                               "[Sch_3]\r\nGubun=2\r\nItem=5\r\nFile=데이타_5.bmp\r\n");
        w.store.setCurrentSchFile("gap.sch");
        w.store.LoadSchedule(false);
        QVERIFY(w.store.WorkingSchedule().at(2).isEmpty());
        QCOMPARE(w.store.WorkingSchedule().at(3).Item, 5);
        w.store.WorkingSchedule().at(1).Func = 7;
        QVERIFY(w.store.SaveSchedule(false));

        const IniFile ini = IniFile::fromFile(w.path("Sch/gap.sch"));
        QCOMPARE(ini.readString(u"Info", u"Owner"), QStringLiteral("공무과"));
        QCOMPARE(ini.readString(u"Sch_1", u"Memo"), QStringLiteral("keep me"));
        QVERIFY(w.read("Sch/gap.sch").startsWith("; operator notes\r\n"));
        const Schedule back = ScheduleFile::read(w.path("Sch/gap.sch"));
        QCOMPARE(back.at(1).Func, 7);
        QVERIFY(back.at(2).isEmpty());
        QCOMPARE(back.at(3).File, QStringLiteral("데이타_5.bmp"));
    }

    // In CP949 each of these Hangul characters takes 2 bytes and 'x' takes 1. Sixty of them are
    // 120 bytes and are cut to 50 (100 bytes). "a" plus 60 is 121 bytes; keeping 50 would give
    // 101, so only 49 are kept (99 bytes). One hundred ASCII bytes fit unchanged.
    void fileNamesCutAtCharacterBoundary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");
        const QString korean = QString(60, QChar(u'가'));
        QTest::newRow("120 bytes") << korean << QString(50, QChar(u'가'));
        QTest::newRow("odd start") << "a" + korean << "a" + QString(49, QChar(u'가'));
        QTest::newRow("exactly 100") << QString(100, 'x') << QString(100, 'x');
    }
    // The same byte limit is applied both when reading a file and when saving from memory, and a
    // character is never split in half.
    void fileNamesCutAtCharacterBoundary()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        Workspace w;
        // From a file written elsewhere...
        w.write("Sch/long.sch", "[Sch_1]\r\nGubun=1\r\nFile=" + name + "\r\n");
        QCOMPARE(ScheduleFile::read(w.path("Sch/long.sch")).at(1).File, kept);
        // ...and from memory to the file.
        w.store.setCurrentSchFile("long2.sch");
        w.store.WorkingSchedule().at(1) = line(1, name);
        QVERIFY(w.store.SaveSchedule(false));
        QVERIFY(Cp949::byteLength(kept) <= ScheduleLine::FileRoom);
        QCOMPARE(ScheduleFile::read(w.path("Sch/long2.sch")).at(1).File, kept);
    }

    // Save-as opens in the Sch folder with the current name as default and appends ".Sch" when no
    // extension was typed. Only the bare file name becomes the current name, the configured name
    // and the Sch/File entry of Info/config.ini.
    void saveAskingRenamesAndWritesConfig()
    {
        Workspace w;
        QDir(w.dir.path()).mkpath("elsewhere");
        w.store.WorkingSchedule().at(1) = line(1, "a.bmp");
        w.dialogs.saveAnswer = w.path("elsewhere/공장"); // typed without extension
        QVERIFY(w.store.SaveSchedule(true));
        QCOMPARE(w.dialogs.asked,
                 QStringList{"save|" + w.path("Sch") + "|스케줄 파일(*.Sch)|noname.sch"});
        QVERIFY(QFile::exists(w.path("elsewhere/공장.Sch")));
        QCOMPARE(w.store.CurrentSchFile(), QStringLiteral("공장.Sch"));
        QCOMPARE(w.config.SchFile, QStringLiteral("공장.Sch"));
        QCOMPARE(IniFile::fromFile(w.path("Info/config.ini")).readString(u"Sch", u"File"),
                 QStringLiteral("공장.Sch"));

        // Later edits are saved silently into the Sch folder, not the chosen folder.
        const QByteArray chosen = w.read("elsewhere/공장.Sch");
        // The chosen folder is not remembered: this silent save writes Sch/공장.Sch and leaves the
        // copy in the chosen folder byte for byte unchanged.
        w.store.WorkingSchedule().at(2) = line(1, "b.bmp");
        QVERIFY(w.store.SaveSchedule(false));
        QCOMPARE(w.read("elsewhere/공장.Sch"), chosen);
        QCOMPARE(ScheduleFile::read(w.path("Sch/공장.Sch")), w.store.WorkingSchedule());
    }

    // With both file answers empty, save and open are cancelled and return false. The working
    // schedule, the current name and the configured name stay put, and no file is created in Sch
    // or Info.
    void cancelledDialogsChangeNothing()
    {
        Workspace w;
        w.store.setCurrentSchFile("kept.sch");
        w.store.WorkingSchedule().at(1) = line(1, "a.bmp");
        const Schedule before = w.store.WorkingSchedule();
        QVERIFY(!w.store.SaveSchedule(true));
        QVERIFY(!w.store.LoadSchedule(true));
        QCOMPARE(w.store.WorkingSchedule(), before);
        QCOMPARE(w.store.CurrentSchFile(), QStringLiteral("kept.sch"));
        QCOMPARE(w.config.SchFile, QStringLiteral("noname.sch"));
        QVERIFY(QDir(w.path("Sch")).isEmpty());
        QVERIFY(!QFile::exists(w.path("Info/config.ini")));
    }

    // The open dialog starts at the current file's path in Sch. Opening switches the current name
    // to the opened file's bare name but leaves the configured name and config.ini untouched.
    void openAskingLeavesConfiguration()
    {
        Workspace w;
        w.write("Sch/b.sch", "[Sch_1]\r\nGubun=1\r\nFile=b.bmp\r\nDelay=50\r\n");
        w.store.setCurrentSchFile("a.sch");
        w.dialogs.openAnswer = w.path("Sch/b.sch");
        QVERIFY(w.store.LoadSchedule(true));
        QCOMPARE(w.dialogs.asked,
                 QStringList{"open|" + w.path("Sch/a.sch") + "|스케줄 파일(*.Sch)"});
        QCOMPARE(w.store.WorkingSchedule().at(1).Delay, 50);
        QCOMPARE(w.store.CurrentSchFile(), QStringLiteral("b.sch"));
        QCOMPARE(w.config.SchFile, QStringLiteral("noname.sch"));
        QVERIFY(!QFile::exists(w.path("Info/config.ini")));
    }

    // Removing the Sch folder and writing a plain file named Sch in its place makes every write
    // inside it fail. The save returns false and shows exactly one non-empty message.
    void refusedWriteIsShown()
    {
        Workspace w;
        // A file where the Sch folder should be: no write can succeed, even for root.
        QDir(w.path("Sch")).removeRecursively();
        w.write("Sch", "not a folder");
        w.store.WorkingSchedule().at(1) = line(1, "a.bmp");
        QVERIFY(!w.store.SaveSchedule(false));
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(!w.dialogs.messages.first().isEmpty());
    }

    void unreadableFileIsNotReplaced()
    {
        // Replacing it would drop every section and key the program does not know. A FIFO in
        // the file's place cannot be read, by root either; the save must neither hang on it
        // nor replace it.
        Workspace w;
        const QString fifo = w.path("Sch/locked.sch");
        QVERIFY(makeFifo(fifo));
        w.store.setCurrentSchFile("locked.sch");
        w.store.WorkingSchedule().at(1) = line(1, "a.bmp");
        bool saved = true;
        QVERIFY(returnsWithoutBlocking(fifo, [&] { saved = w.store.SaveSchedule(false); }));
        QVERIFY(!saved);
        QCOMPARE(w.dialogs.messages.size(), 1);
        // Not a regular file yet still present: the FIFO was neither read to completion nor
        // replaced by the saved schedule.
        QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
    }

    void commitDoesNotFollowAFifo()
    {
        // The schedule being edited is a FIFO: it is not read (its other keys are lost to
        // tx.sch), tx.sch records what was sent all the same, and the FIFO stays.
        Workspace w;
        w.write("Info/tx.sch", "[Sch_1]\r\nGubun=1\r\nFile=old.bmp\r\n");
        const QString fifo = w.path("Sch/pipe.sch");
        QVERIFY(makeFifo(fifo));
        w.store.setCurrentSchFile("pipe.sch");
        w.store.WorkingSchedule().at(1) = line(1, "sent.bmp");
        QString error;
        QVERIFY(returnsWithoutBlocking(fifo, [&] { w.store.CommitSentSchedule(&error); }));
        // The sent schedule still equals what was being edited, even though its source file was
        // skipped.
        QCOMPARE(w.store.SentSchedule(), w.store.WorkingSchedule());
        QVERIFY(!QFileInfo(fifo).isFile() && QFileInfo::exists(fifo));
    }

    // A commit copies the saved schedule file byte for byte into Info/tx.sch, replaces the sent
    // schedule, emits sentScheduleChanged once, and makes the committed name the configured one.
    void commitReplacesSentSchedule()
    {
        Workspace w;
        w.write("Info/tx.sch", "[Sch_1]\r\nGubun=1\r\nFile=old.bmp\r\n");
        w.store.startUp();
        QCOMPARE(w.store.SentSchedule().at(1).File, QStringLiteral("old.bmp"));
        w.store.setCurrentSchFile("new.sch");
        w.store.WorkingSchedule().at(1) = line(1, "new.bmp");
        w.store.WorkingSchedule().at(3) = line(2, "데이타_1.bmp", 0, 5, 30, 1);
        QVERIFY(w.store.SaveSchedule(false));
        int changed = 0;
        // Connected only after startUp and the save, so the count covers the commit alone.
        connect(&w.store, &ScheduleStore::sentScheduleChanged, this, [&] { ++changed; });

        QString error;
        QVERIFY2(w.store.CommitSentSchedule(&error), qPrintable(error));
        QCOMPARE(w.read("Info/tx.sch"), w.read("Sch/new.sch"));
        QCOMPARE(w.store.SentSchedule(), w.store.WorkingSchedule());
        QCOMPARE(changed, 1);
        QCOMPARE(w.config.SchFile, QStringLiteral("new.sch"));
        QCOMPARE(IniFile::fromFile(w.path("Info/config.ini")).readString(u"Sch", u"File"),
                 QStringLiteral("new.sch"));
    }

    void commitRecordsWhatWasSent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("new schedule never edited") << "new";
        QTest::newRow("opened from another folder") << "opened";
        QTest::newRow("opened over another schedule in Sch") << "opened over";
        QTest::newRow("silent save failed") << "failed save";
    }

    // This overload takes the schedule and name explicitly. tx.sch must hold exactly that schedule
    // and no message may be shown, in each of the four ways the working schedule can differ from
    // what Sch holds.
    void commitRecordsWhatWasSent()
    {
        // tx.sch and the configured name follow the schedule sent, never whatever Sch holds
        // under its name.
        QFETCH(QString, how);
        Workspace w;
        w.write("Info/tx.sch", "[Sch_1]\r\nGubun=1\r\nFile=old.bmp\r\n");
        w.store.startUp();
        QString name = "noname.sch";
        if (how == "new") {
            w.store.NewSchedule();
        } else if (how.startsWith("opened")) {
            if (how == "opened over")
                w.write("Sch/site.sch", "[Sch_1]\r\nGubun=1\r\nFile=another.bmp\r\n");
            QDir(w.dir.path()).mkpath("usb");
            w.write("usb/site.sch", "[Sch_1]\r\nGubun=1\r\nFile=usb.bmp\r\nKeep=1\r\n");
            w.dialogs.openAnswer = w.path("usb/site.sch");
            QVERIFY(w.store.LoadSchedule(true));
            // Over another schedule of its name the configuration keeps the one it named.
            name = how == "opened" ? "site.sch" : "noname.sch";
        } else {
            w.write("Sch/noname.sch", "[Sch_1]\r\nGubun=1\r\nFile=on-disk.bmp\r\n");
            // Only memory holds this edit. tx.sch must still match it, and Sch/noname.sch exists
            // but is not compared.
            w.store.WorkingSchedule().at(2) = line(1, "edited.bmp"); // never reached the disk
        }
        const Schedule sent = w.store.WorkingSchedule();
        QString error;
        QVERIFY2(w.store.CommitSentSchedule(sent, w.store.CurrentSchFile(), &error),
                 qPrintable(error));
        QCOMPARE(ScheduleFile::read(w.path("Info/tx.sch")), sent);
        QCOMPARE(w.store.SentSchedule(), sent);
        QCOMPARE(w.config.SchFile, name);
        // The configured schedule exists (it never did before that open).
        QCOMPARE(QFileInfo(w.path("Sch/" + name)).isFile(), how != "opened over");
        if (how == "opened over")
            QCOMPARE(ScheduleFile::read(w.path("Sch/site.sch")).at(1).File, "another.bmp");
        else if (how != "failed save")
            QCOMPARE(ScheduleFile::read(w.path("Sch/" + name)), sent);
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    void commitTakesTheSnapshotNotTheEditedSchedule()
    {
        // Edited (and saved) while its entries were on their way: the board has the schedule as
        // queued, and so does tx.sch; the other keys of its file come along.
        Workspace w;
        w.store.setCurrentSchFile("a.sch");
        w.store.WorkingSchedule().at(1) = line(1, "one.bmp");
        w.store.WorkingSchedule().at(2) = line(1, "two.bmp");
        QVERIFY(w.store.SaveSchedule(false));
        const Schedule queued = w.store.WorkingSchedule();
        w.store.WorkingSchedule().at(1) = w.store.WorkingSchedule().at(2);
        w.store.ClearLine(2);
        QVERIFY(w.store.SaveSchedule(false));
        // The file here is plain ASCII, so the Latin-1 round trip and CP949 encoding keep its
        // bytes. The extra section must then travel into tx.sch.
        w.write("Sch/a.sch", QString::fromLatin1(w.read("Sch/a.sch")) + "[Extra]\r\nKey=1\r\n");
        QVERIFY(w.store.CommitSentSchedule(queued, "a.sch", nullptr));
        QCOMPARE(ScheduleFile::read(w.path("Info/tx.sch")), queued);
        QCOMPARE(IniFile::fromFile(w.path("Info/tx.sch")).readString(u"Extra", u"Key"), "1");
        // The commit leaves the working file as last saved and does not overwrite it with the
        // snapshot.
        QCOMPARE(ScheduleFile::read(w.path("Sch/a.sch")), w.store.WorkingSchedule());
    }

    // Configured names that are empty or reduce to a dot, parent folder or bare separator are all
    // replaced by noname.sch at startUp. Saving then writes there silently.
    void degenerateConfiguredNameFallsBackToNoname_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::newRow("empty") << "";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot dot slash") << "../";
        QTest::newRow("backslash") << "..\\";
        QTest::newRow("dot") << ".";
    }

    void degenerateConfiguredNameFallsBackToNoname()
    {
        QFETCH(QString, configured);
        Workspace w;
        w.config.SchFile = configured;
        w.store.startUp();
        QCOMPARE(w.store.CurrentSchFile(), QStringLiteral("noname.sch"));
        w.store.WorkingSchedule().at(1) = line(1, "a.bmp");
        QVERIFY(w.store.SaveSchedule(false));
        QVERIFY(w.dialogs.messages.isEmpty());
        QCOMPARE(ScheduleFile::read(w.path("Sch/noname.sch")), w.store.WorkingSchedule());
    }

    void firstSilentSaveAsksBeforeReplacingAnotherSchedule_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("asks");
        QTest::newRow("new over another noname.sch") << "new" << true;
        QTest::newRow("new over an empty noname.sch") << "new empty" << false;
        QTest::newRow("new without noname.sch") << "new none" << false;
        QTest::newRow("opened from usb over another x.sch") << "usb" << true;
        QTest::newRow("opened from usb, same x.sch") << "usb same" << false;
        QTest::newRow("opened from Sch") << "sch" << false;
        QTest::newRow("saved as on usb over another x.sch") << "save as" << true;
    }

    // The first silent save after New, after opening from elsewhere or after save-as elsewhere
    // asks before overwriting a different schedule of the same name in Sch. Cases that do not ask:
    // an existing file whose only line has Gubun=0, identical contents, or a file opened from Sch
    // itself.
    void firstSilentSaveAsksBeforeReplacingAnotherSchedule()
    {
        QFETCH(QString, how);
        QFETCH(bool, asks);
        Workspace w;
        QDir(w.dir.path()).mkpath("usb");
        const QString other = "[Sch_1]\r\nGubun=1\r\nFile=other.bmp\r\n";
        const QString usb = "[Sch_1]\r\nGubun=1\r\nFile=usb.bmp\r\n";
        QString name = "x.sch";
        if (how.startsWith("new")) {
            name = "noname.sch";
            if (how == "new")
                w.write("Sch/noname.sch", other);
            else if (how == "new empty")
                w.write("Sch/noname.sch", "[Sch_1]\r\nGubun=0\r\n");
            w.store.NewSchedule();
        } else if (how.startsWith("usb")) {
            w.write("Sch/x.sch", how == "usb" ? other : usb);
            w.write("usb/x.sch", usb);
            w.dialogs.openAnswer = w.path("usb/x.sch");
            QVERIFY(w.store.LoadSchedule(true));
        } else if (how == "sch") {
            w.write("Sch/x.sch", other);
            w.dialogs.openAnswer = w.path("Sch/x.sch");
            QVERIFY(w.store.LoadSchedule(true));
        } else {
            w.write("Sch/x.sch", other);
            w.store.WorkingSchedule().at(1) = line(1, "mine.bmp");
            w.dialogs.saveAnswer = w.path("usb/x.sch");
            QVERIFY(w.store.SaveSchedule(true));
        }
        const QByteArray before = w.read("Sch/" + name);
        w.store.WorkingSchedule().at(3) = line(1, "edit.bmp");

        // No, and the save dialog cancelled: nothing is written; the next edit asks again.
        QCOMPARE(w.store.SaveSchedule(false), !asks);
        QCOMPARE(w.dialogs.questions.size(), asks ? 1 : 0);
        if (!asks) {
            QCOMPARE(ScheduleFile::read(w.path("Sch/" + name)), w.store.WorkingSchedule());
            return;
        }
        QVERIFY(w.dialogs.questions.first().contains(name));
        QCOMPARE(w.read("Sch/" + name), before);
        QVERIFY(w.dialogs.asked.last().startsWith("save|"));
        // Yes lets this save overwrite the file. The next silent save does not ask again, so the
        // question count stays at 2.
        w.dialogs.answers = {Dialogs::Answer::Yes};
        QVERIFY(w.store.SaveSchedule(false));
        QCOMPARE(w.dialogs.questions.size(), 2);
        QCOMPARE(ScheduleFile::read(w.path("Sch/" + name)), w.store.WorkingSchedule());
        QVERIFY(w.store.SaveSchedule(false));
        QCOMPARE(w.dialogs.questions.size(), 2);
    }

    // startUp loads the configured schedule from Sch as the working schedule and Info/tx.sch as
    // the sent schedule.
    void startUpReadsConfiguredSchedule()
    {
        Workspace w;
        w.config.SchFile = QStringLiteral("현장.sch");
        w.write("Sch/현장.sch", "[Sch_2]\r\nGubun=1\r\nFile=x.bmp\r\n");
        w.write("Info/tx.sch", "[Sch_1]\r\nGubun=2\r\nItem=9\r\n");
        w.store.startUp();
        QCOMPARE(w.store.CurrentSchFile(), QStringLiteral("현장.sch"));
        QCOMPARE(w.store.WorkingSchedule().at(2).File, QStringLiteral("x.bmp"));
        QCOMPARE(w.store.SentSchedule().at(1).Item, 9);
    }

    void clearAndLineSource()
    {
        Workspace w;
        w.store.WorkingSchedule().at(1) = line(2, "데이타_2.bmp", 3, 7, 90, 2);
        // lineSource returns a callable mapping a 1-based position to that line's fields. Position
        // 41 is past the 40 lines and yields Gubun 0.
        const ImageCommand::LineSource source = w.store.lineSource();
        const ImageCommand::LineInfo info = source(1);
        QCOMPARE(info.Gubun, 2);
        QCOMPARE(info.File, QStringLiteral("데이타_2.bmp"));
        QCOMPARE(info.Func, 3);
        QCOMPARE(info.Speed, 7);
        QCOMPARE(info.Delay, 90);
        QCOMPARE(info.Item, 2);
        QCOMPARE(source(41).Gubun, 0);

        w.store.ClearLine(0);
        w.store.ClearLine(41);
        w.store.ClearLine(1);
        QCOMPARE(w.store.WorkingSchedule().at(1), ScheduleLine{});
        QCOMPARE(w.store.WorkingSchedule().at(1).Delay, 30);
    }

    // The effect names are indexed 0 to 15, and any index outside that range gives an empty
    // string. Each name fits NameRoom bytes in CP949. KindNames only knows kinds 1 and 2.
    void names()
    {
        QCOMPARE(EffectTable::names().size(), 16);
        QCOMPARE(EffectTable::name(0), QStringLiteral("정지"));
        QCOMPARE(EffectTable::name(15), QStringLiteral("오른쪽으로표출"));
        QCOMPARE(EffectTable::name(16), QString());
        QCOMPARE(EffectTable::name(-1), QString());
        for (const QString& name : EffectTable::names())
            QVERIFY(Cp949::byteLength(name) <= EffectTable::NameRoom);
        QCOMPARE(KindNames::name(1), QStringLiteral("이미지"));
        QCOMPARE(KindNames::name(2), QStringLiteral("데이터"));
        QCOMPARE(KindNames::name(0), QString());
        QCOMPARE(KindNames::name(3), QString());
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestScheduleStore)
#include "tst_schedulestore.moc"
