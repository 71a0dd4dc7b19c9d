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
    QStringList asked; // "open|<folder>|<filter>" and "save|<folder>|<filter>|<name>"

    void message(const QString& text, Icon, const QString&) override { messages << text; }
    Answer question(const QString&, const QString&, Icon) override { return Answer::No; }
    QString openFileName(const QString&, const QString& folder, const QString& filter) override
    {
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

struct Workspace
{
    QTemporaryDir dir;
    BoardConfig config;
    ScriptedDialogs dialogs;
    ScheduleStore store{config, dir.filePath("Sch"), dir.filePath("Info"), &dialogs};

    Workspace()
    {
        QDir(dir.path()).mkpath("Sch");
        QDir(dir.path()).mkpath("Info");
        config.SchFile = QStringLiteral("noname.sch");
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    // Stored files are CP949.
    void write(const QString& relative, const QString& text) const
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Cp949::encode(text));
    }

    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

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
        QCOMPARE(back.at(4).Delay, 30);
        QCOMPARE(back.at(40).Speed, 5);
        QCOMPARE(back.usedCount(), 3);
    }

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

    void fileNamesCutAtCharacterBoundary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");
        const QString korean = QString(60, QChar(u'가'));
        QTest::newRow("120 bytes") << korean << QString(50, QChar(u'가'));
        QTest::newRow("odd start") << "a" + korean << "a" + QString(49, QChar(u'가'));
        QTest::newRow("exactly 100") << QString(100, 'x') << QString(100, 'x');
    }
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
        w.store.WorkingSchedule().at(2) = line(1, "b.bmp");
        QVERIFY(w.store.SaveSchedule(false));
        QCOMPARE(w.read("elsewhere/공장.Sch"), chosen);
        QCOMPARE(ScheduleFile::read(w.path("Sch/공장.Sch")), w.store.WorkingSchedule());
    }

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
        QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
    }

    void commitDoesNotFollowAFifo()
    {
        // The schedule being edited is a FIFO: the copy to tx.sch is refused at once and tx.sch
        // keeps what the board confirmed before.
        Workspace w;
        w.write("Info/tx.sch", "[Sch_1]\r\nGubun=1\r\nFile=old.bmp\r\n");
        const QString fifo = w.path("Sch/pipe.sch");
        QVERIFY(makeFifo(fifo));
        w.store.setCurrentSchFile("pipe.sch");
        QString error;
        QVERIFY(returnsWithoutBlocking(fifo, [&] { w.store.CommitSentSchedule(&error); }));
        QCOMPARE(w.read("Info/tx.sch"), QByteArray("[Sch_1]\r\nGubun=1\r\nFile=old.bmp\r\n"));
        QCOMPARE(w.store.SentSchedule().at(1).File, QStringLiteral("old.bmp"));
    }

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

    void failedCopyKeepsOldSentSchedule()
    {
        Workspace w;
        const QString old = "[Sch_1]\r\nGubun=1\r\nFile=old.bmp\r\n";
        w.write("Info/tx.sch", old);
        w.store.startUp();
        // A new schedule never edited has no file in the Sch folder.
        w.store.setCurrentSchFile("noname.sch");
        w.store.ClearSchedule();
        w.store.WorkingSchedule().at(5) = line(1, "unsaved.bmp");
        QVERIFY(w.store.CommitSentSchedule());
        QCOMPARE(w.read("Info/tx.sch"), Cp949::encode(old));
        QCOMPARE(w.store.SentSchedule().at(1).File, QStringLiteral("old.bmp"));
        QVERIFY(w.store.SentSchedule().at(5).isEmpty());
        QVERIFY(w.dialogs.messages.isEmpty());
    }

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

QTEST_GUILESS_MAIN(TestScheduleStore)
#include "tst_schedulestore.moc"
