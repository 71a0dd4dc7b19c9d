// The schedule tab's editing rules on WorkingSchedule, its grid model and the entries of a
// schedule transmission, each against a small workspace.
#include "core/boardconfig.h"
#include "protocol/queueentry.h"
#include "schedule/scheduleeditor.h"
#include "schedule/schedulefile.h"
#include "schedule/schedulenames.h"
#include "schedule/schedulestore.h"
#include "schedule/scheduletablemodel.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Kind = ScheduleEditor::ListKind;

// Members are built in declaration order, and each one is made from the one above. dir must exist
// before the store's paths are formed, the store before the editor, and the editor before the
// model.
struct Workspace
{
    QTemporaryDir dir;
    BoardConfig config;
    ScheduleStore store{config, dir.filePath("Sch"), dir.filePath("Info"), nullptr};
    ScheduleEditor editor{store};
    ScheduleTableModel model{editor, nullptr};

    Workspace()
    {
        // Makes the Sch and Info folders that the store's paths point into.
        QDir(dir.path()).mkpath("Sch");
        QDir(dir.path()).mkpath("Info");
    }
    // The file names of positions 1..40, "" for empty lines, trailing empties cut.
    QStringList files() const
    {
        QStringList names;
        for (int p = 1; p <= Schedule::Lines; ++p)
            names << (store.WorkingSchedule().at(p).isEmpty() ? QString()
                                                              : store.WorkingSchedule().at(p).File);
        while (!names.isEmpty() && names.last().isEmpty())
            names.removeLast();
        return names;
    }
    void fill(int count)
    {
        // Line i ends up holding "f<i>.bmp", because each name is inserted at its own position.
        for (int i = 1; i <= count; ++i)
            editor.InsertLineFromList(i, Kind::Images, QStringLiteral("f%1.bmp").arg(i));
    }
    // What the silent save left on disk.
    Schedule saved() const { return ScheduleFile::read(store.workingPath()); }
    // Rows here are 1-based schedule positions; model rows start at 0.
    QString cell(int row, int column) const
    {
        return model.index(row - 1, column).data().toString();
    }
};

} // namespace

class TstScheduleEditor : public QObject
{
    Q_OBJECT
private slots:
    void insertAddsInClickOrderAndSaves();
    void insertAtRow40ReplacesOnlyTheLastLine();
    void insertIntoFullScheduleDropsTheLastLine();
    void insertWithoutFileChangesNothing();
    void dataScreenLineTakesItsScreenNumber_data();
    void dataScreenLineTakesItsScreenNumber();
    void moveAtTheEdgesDoesNothing();
    void moveDownPastLastLineLeavesAGap();
    void deleteMovesTheRestUp();
    void choicesSetTheFields_data();
    void choicesSetTheFields();
    void gridShowsLinesAsTheyAre();
    void transmissionSkipsGapsButKeepsPositions();
    void newScheduleClearsInMemoryOnly();
    void namesThatWouldNotSurviveAreRefused_data();
    void namesThatWouldNotSurviveAreRefused();
    void entryLabelsOfFileNamesAlwaysSplitInThree();
};

void TstScheduleEditor::insertAddsInClickOrderAndSaves()
{
    Workspace w;
    int row = 1;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        row = w.editor.InsertLineFromList(row, Kind::Images, QString::fromUtf8(name));
    QCOMPARE(row, 4);
    QCOMPARE(w.files(), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
    // Inserted at the current row: what was there moves down.
    QCOMPARE(w.editor.InsertLineFromList(2, Kind::Images, QStringLiteral("x.bmp")), 3);
    QCOMPARE(w.files(), (QStringList{"a.bmp", "x.bmp", "b.bmp", "c.bmp"}));
    const ScheduleLine& line = w.store.WorkingSchedule().at(2);
    QCOMPARE(line.Gubun, 1);
    QCOMPARE(line.Item, 0);
    QCOMPARE(line.Speed, 5);
    QCOMPARE(line.Delay, 30);
    QCOMPARE(w.saved(), w.store.WorkingSchedule());
}

void TstScheduleEditor::insertAtRow40ReplacesOnlyTheLastLine()
{
    Workspace w;
    w.fill(2);
    // Position 40 has no row after it, so 40 is returned. A second insert there replaces the line,
    // leaving three used lines: f1, f2 and new.
    QCOMPARE(w.editor.InsertLineFromList(40, Kind::Images, QStringLiteral("old.bmp")), 40);
    QCOMPARE(w.editor.InsertLineFromList(40, Kind::Images, QStringLiteral("new.bmp")), 40);
    QCOMPARE(w.store.WorkingSchedule().at(40).File, QStringLiteral("new.bmp"));
    QCOMPARE(w.store.WorkingSchedule().usedCount(), 3);
    QCOMPARE(w.files().mid(0, 2), (QStringList{"f1.bmp", "f2.bmp"}));
}

void TstScheduleEditor::insertIntoFullScheduleDropsTheLastLine()
{
    Workspace w;
    w.fill(40);
    // Every line moves down one place and f40 falls off the end, so forty lines stay in use.
    w.editor.InsertLineFromList(1, Kind::Images, QStringLiteral("new.bmp"));
    QCOMPARE(w.store.WorkingSchedule().usedCount(), 40);
    QCOMPARE(w.files().first(), QStringLiteral("new.bmp"));
    QCOMPARE(w.files().last(), QStringLiteral("f39.bmp"));
}

void TstScheduleEditor::insertWithoutFileChangesNothing()
{
    Workspace w;
    // An empty name returns the row unchanged and writes no file.
    QCOMPARE(w.editor.InsertLineFromList(3, Kind::Images, QString()), 3);
    QVERIFY(!QFileInfo::exists(w.store.workingPath()));
}

void TstScheduleEditor::dataScreenLineTakesItsScreenNumber_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("shown");
    // The screen number comes from the name and the grid shows it as "[item] name". "데이타_10.bmp"
    // takes 1, not 10. A name with no screen takes 0.
    QTest::newRow("screen 2") << "데이타_2.bmp" << 2 << "[2] 데이타_2.bmp";
    QTest::newRow("first match wins") << "데이타_10.bmp" << 1 << "[1] 데이타_10.bmp";
    QTest::newRow("no screen") << "other.bmp" << 0 << "[0] other.bmp";
}

void TstScheduleEditor::dataScreenLineTakesItsScreenNumber()
{
    QFETCH(QString, file);
    QFETCH(int, item);
    QFETCH(QString, shown);
    Workspace w;
    w.editor.InsertLineFromList(1, Kind::DataScreens, file);
    QCOMPARE(w.store.WorkingSchedule().at(1).Gubun, 2);
    QCOMPARE(w.store.WorkingSchedule().at(1).Item, item);
    QCOMPARE(w.cell(1, ScheduleEditor::KindColumn), QStringLiteral("데이터"));
    QCOMPARE(w.cell(1, ScheduleEditor::FileColumn), shown);
}

void TstScheduleEditor::moveAtTheEdgesDoesNothing()
{
    Workspace w;
    // Lines are set directly, so nothing has been saved yet. A save by a move would create the
    // working file.
    w.store.WorkingSchedule().at(1).Gubun = 1;
    w.store.WorkingSchedule().at(40).Gubun = 1;
    QCOMPARE(w.editor.MoveLineUp(1), 1);
    QCOMPARE(w.editor.MoveLineDown(40), 40);
    QVERIFY(!QFileInfo::exists(w.store.workingPath())); // no save either
}

void TstScheduleEditor::moveDownPastLastLineLeavesAGap()
{
    Workspace w;
    w.fill(3);
    QCOMPARE(w.editor.MoveLineDown(3), 4);
    QCOMPARE(w.files(), (QStringList{"f1.bmp", "f2.bmp", "", "f3.bmp"}));
    QCOMPARE(w.editor.MoveLineUp(2), 1);
    QCOMPARE(w.files(), (QStringList{"f2.bmp", "f1.bmp", "", "f3.bmp"}));
    QCOMPARE(w.saved(), w.store.WorkingSchedule());
    // The gap keeps its number in the grid, but its other cells stay blank.
    QCOMPARE(w.cell(3, ScheduleEditor::KindColumn), QString()); // the gap shows blank
    QCOMPARE(w.cell(3, ScheduleEditor::NumberColumn), QStringLiteral("3"));
}

void TstScheduleEditor::deleteMovesTheRestUp()
{
    Workspace w;
    w.fill(7);
    // The lines after 5 move up one place and position 40 becomes an empty ScheduleLine.
    QCOMPARE(w.editor.DeleteLine(5), 5);
    QCOMPARE(w.files(), (QStringList{"f1.bmp", "f2.bmp", "f3.bmp", "f4.bmp", "f6.bmp", "f7.bmp"}));
    QCOMPARE(w.store.WorkingSchedule().at(40), ScheduleLine{});
    QCOMPARE(w.saved(), w.store.WorkingSchedule());
}

void TstScheduleEditor::choicesSetTheFields_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    // Choice index to stored value: an effect is stored as its index, a speed as index + 1, and a
    // time as index + 1 tenths of a second. So index 0 is 1 (0.1 s) and index 254 is 255 (25.5 s).
    QTest::newRow("effect laser") << int(ScheduleEditor::EffectColumn) << 14 << "레이저" << 14;
    QTest::newRow("speed 9 [slow]") << int(ScheduleEditor::SpeedColumn) << 8 << "9" << 9;
    QTest::newRow("time first") << int(ScheduleEditor::TimeColumn) << 0 << "0.1초" << 1;
    QTest::newRow("time last") << int(ScheduleEditor::TimeColumn) << 254 << "25.5초" << 255;
}

void TstScheduleEditor::choicesSetTheFields()
{
    QFETCH(int, column);
    QFETCH(int, index);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    Workspace w;
    w.fill(1);
    // Picks Func, Speed or Delay, whichever field the column edits.
    const auto field = [&w, column](int position) {
        const ScheduleLine& line = w.store.WorkingSchedule().at(position);
        return column == ScheduleEditor::EffectColumn  ? line.Func
               : column == ScheduleEditor::SpeedColumn ? line.Speed
                                                       : line.Delay;
    };
    QVERIFY(w.model.setData(w.model.index(0, column), index));
    QCOMPARE(field(1), stored);
    QCOMPARE(w.cell(1, column), shown);
    // ChoiceIndexRole gives the list index back, not the stored value.
    QCOMPARE(w.model.index(0, column).data(ScheduleTableModel::ChoiceIndexRole).toInt(), index);
    // An empty row keeps the choice (and saves it) but stays blank.
    QVERIFY(w.model.setData(w.model.index(9, column), index));
    QCOMPARE(field(10), stored);
    QCOMPARE(w.cell(10, column), QString());
    QCOMPARE(w.saved(), w.store.WorkingSchedule());
    // Out of the list, or a column without one: refused.
    QVERIFY(!w.model.setData(w.model.index(0, column), 9999));
    QVERIFY(!w.model.setData(w.model.index(0, ScheduleEditor::FileColumn), 0));
}

void TstScheduleEditor::gridShowsLinesAsTheyAre()
{
    Workspace w;
    QCOMPARE(w.model.rowCount(), 40);
    QCOMPARE(w.model.columnCount(), 6);
    QStringList titles;
    for (int c = 0; c < 6; ++c)
        titles << w.model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"번호", "구분", "파일명", "효과", "속도", "시간"}));
    QCOMPARE(ScheduleEditor::choices(ScheduleEditor::SpeedColumn),
             (QStringList{"1 [fast]", "2", "3", "4", "5", "6", "7", "8", "9 [slow]"}));
    // 255 time choices, 0.1 s to 25.5 s; 16 effects; 9 speeds, with "1 [fast]" first.
    QCOMPARE(ScheduleEditor::choices(ScheduleEditor::TimeColumn).size(), 255);
    QCOMPARE(ScheduleEditor::choices(ScheduleEditor::EffectColumn).size(), 16);

    ScheduleLine& line = w.store.WorkingSchedule().at(1);
    line = {1, 0, QStringLiteral("hello.rtf.bmp"), 1, 5, 30};
    // Values from a file outside the lists: shown as they are, the list preselects nothing.
    w.store.WorkingSchedule().at(2) = {1, 0, QStringLiteral("odd.bmp"), 99, 12, 0};
    // The lines were changed on the store behind the model's back, so the model is refreshed
    // before it is read.
    w.model.refresh();
    QStringList row1;
    for (int c = 0; c < 6; ++c)
        row1 << w.cell(1, c);
    // Func 1 shows as "왼쪽흐름", and a Delay of 30 tenths shows as "3.0초".
    QCOMPARE(row1, (QStringList{"1", "이미지", "hello.rtf.bmp", "왼쪽흐름", "5", "3.0초"}));
    // Func 99 has no list entry and shows blank. A Delay of 0 still shows "0.0초", and speed 12
    // preselects nothing (index −1).
    QCOMPARE(w.cell(2, ScheduleEditor::EffectColumn), QString());
    QCOMPARE(w.cell(2, ScheduleEditor::TimeColumn), QStringLiteral("0.0초"));
    QCOMPARE(w.model.index(1, ScheduleEditor::SpeedColumn)
                 .data(ScheduleTableModel::ChoiceIndexRole)
                 .toInt(),
             -1);

    const auto align = [&w](int c) {
        return w.model.index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    };
    // Number and time are centred; file name and effect are left-aligned.
    QCOMPARE(align(0), int(Qt::AlignHCenter));
    QCOMPARE(align(2), int(Qt::AlignLeft));
    QCOMPARE(align(3), int(Qt::AlignLeft));
    QCOMPARE(align(5), int(Qt::AlignHCenter));
    // Only effect, speed and time (columns 3 to 5) can be edited.
    for (int c = 0; c < 6; ++c)
        QCOMPARE(bool(w.model.flags(w.model.index(0, c)) & Qt::ItemIsEditable), c >= 3);
}

void TstScheduleEditor::transmissionSkipsGapsButKeepsPositions()
{
    Workspace w;
    // Even an empty schedule sends an "L" entry first and an "S" entry last, each
    // "kind,number,label".
    QCOMPARE(w.editor.transmissionEntries(), (QStringList{"L,3,초기화", "S,3,저장"}));
    w.fill(4);
    w.editor.DeleteLine(3);
    w.editor.MoveLineDown(3); // f4 to position 4, a gap at 3
    w.editor.InsertLineFromList(5, Kind::DataScreens, QStringLiteral("데이타_2.bmp"));
    // The gap at 3 sends nothing, but the lines after it keep their own positions, 4 and 5.
    QCOMPARE(w.editor.transmissionEntries(),
             (QStringList{"L,3,초기화", "A,1,f1.bmp", "A,2,f2.bmp", "A,4,f4.bmp",
                          "A,5,데이타_2.bmp", "S,3,저장"}));
}

void TstScheduleEditor::newScheduleClearsInMemoryOnly()
{
    Workspace w;
    // Sets the current file name directly, without loading it.
    w.store.setCurrentSchFile(QStringLiteral("site.sch"));
    w.fill(2);
    w.editor.NewSchedule();
    QCOMPARE(w.store.CurrentSchFile(), QStringLiteral("noname.sch"));
    QCOMPARE(w.store.WorkingSchedule().usedCount(), 0);
    QVERIFY(!QFileInfo::exists(w.store.workingPath()));
    // fill saved its two lines while site.sch was current. NewSchedule empties memory and names it
    // noname.sch but writes nothing, so site.sch keeps its lines.
    QCOMPARE(ScheduleFile::read(w.dir.filePath("Sch/site.sch")).usedCount(), 2);
}

void TstScheduleEditor::namesThatWouldNotSurviveAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // 48 Hangul syllables at 2 CP949 bytes each give 96 bytes, plus ".b" makes 98. Adding "mp"
    // reaches 100 bytes and is accepted; "mpx" makes 101 and is refused.
    const QString hangul100 = QString(48, QChar(0xAC00)) + QStringLiteral(".b"); // 96 + 2 + 2
    QTest::newRow("plain") << "사진 1.bmp" << true;
    QTest::newRow("100 CP949 bytes") << QString(hangul100 + "mp") << true;
    QTest::newRow("101 CP949 bytes") << QString(hangul100 + "mpx") << false;
    QTest::newRow("comma") << "a,b.bmp" << false;
    QTest::newRow("line break") << "a\nb.bmp" << false;
    QTest::newRow("tab") << "a\tb.bmp" << false;
    QTest::newRow("blank at the end") << "a.bmp " << false;
    QTest::newRow("blank at the start") << " a.bmp" << false;
    // Quotes around the whole name are refused; an apostrophe inside it is accepted.
    QTest::newRow("surrounding quotes") << "\"a.bmp\"" << false;
    QTest::newRow("single quotes") << "'a.bmp'" << false;
    QTest::newRow("quote inside") << "it's.bmp" << true;
    QTest::newRow("not in CP949") << QString::fromUtf8("caf\u00e9\U0001F600.bmp") << false;
    QTest::newRow("empty") << "" << false;
}

void TstScheduleEditor::namesThatWouldNotSurviveAreRefused()
{
    // What enters the schedule is what the file gives back and what the entry can name.
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    Workspace w;
    w.store.setCurrentSchFile(QStringLiteral("n.sch"));
    QCOMPARE(ScheduleNames::problem(name).isEmpty(), accepted);
    // An accepted name is inserted and returns row 2; a refused one leaves row 1 and no used line.
    QCOMPARE(w.editor.InsertLineFromList(1, Kind::Images, name), accepted ? 2 : 1);
    QCOMPARE(w.store.WorkingSchedule().usedCount(), accepted ? 1 : 0);
    if (!accepted)
        return;
    QCOMPARE(w.saved().at(1).File, name);
    // The entry carries the line however long its name: the label is cut, the line kept.
    const std::optional<QueueEntry> entry = QueueEntry::parse(w.editor.transmissionEntries()[1]);
    QVERIFY(entry);
    QCOMPARE(entry->number, 1);
    QVERIFY(name.startsWith(entry->label));
}

void TstScheduleEditor::entryLabelsOfFileNamesAlwaysSplitInThree()
{
    // Names read from a file are kept as they are; their entries must still go out.
    Workspace w;
    // Set directly on the store, so they skip the name check. The list holds a comma, 60 syllables
    // (well past 100 bytes), a line break, a lone comma and a lone blank.
    const QStringList names{"a,b.bmp", QString(60, QChar(0xAC00)) + ".bmp", "x\ny.bmp", ",", " "};
    for (int p = 1; p <= names.size(); ++p)
        w.store.WorkingSchedule().at(p) = ScheduleLine{1, 0, names[p - 1], 0, 5, 30};
    const QStringList entries = w.editor.transmissionEntries();
    // One entry per line plus the "L" and "S" entries. Each line's entry must still parse and
    // carry its own position.
    QCOMPARE(entries.size(), names.size() + 2);
    for (int p = 1; p <= names.size(); ++p) {
        const std::optional<QueueEntry> entry = QueueEntry::parse(entries[p]);
        QVERIFY2(entry, qPrintable(entries[p]));
        QCOMPARE(entry->number, p);
    }
}

QTEST_GUILESS_MAIN(TstScheduleEditor)
#include "tst_scheduleeditor.moc"
