#pragma once

#include "schedule/schedule.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ScheduleStore;

// The editing operations of the schedule tab on WorkingSchedule. Rows are positions 1 to 40;
// each operation returns the row that is current afterwards. Every operation that changes a
// line ends with the silent save of the schedule file.
class ScheduleEditor : public QObject
{
    Q_OBJECT
public:
    // Which folder the content list shows, and so the kind of a line added from it.
    enum class ListKind
    {
        Images,
        DataScreens
    };
    // The editable columns of the grid and their drop-down lists.
    enum Column
    {
        NumberColumn,
        KindColumn,
        FileColumn,
        EffectColumn,
        SpeedColumn,
        TimeColumn
    };
    static constexpr int Columns = 6;
    static constexpr int DelayChoices = 255;

    explicit ScheduleEditor(ScheduleStore& store, QObject* parent = nullptr);

    ScheduleStore& store() { return m_store; }

    // The data screen 1..9 whose name ("데이타_1" .. "데이타_9") begins fileName, the first
    // that does in that order; 0 when none.
    static int dataScreenNumber(const QString& fileName);
    // "%i.%i초": tenths of a second as the grid shows them.
    static QString delayText(int delay);
    // The items of the drop-down list of column 3, 4 or 5; empty for other columns.
    static QStringList choices(int column);
    // The index the list of column shows for the line at position (its current value), or -1.
    int currentChoice(int position, int column) const;

    // Inserts a line for fileName at position, shifting the lines below down (the 40th is
    // dropped). Returns the row after the inserted one (40 stays 40); a name the schedule
    // cannot hold (ScheduleNames::problem) changes nothing and returns position.
    int InsertLineFromList(int position, ListKind kind, const QString& fileName);
    int MoveLineUp(int position);
    int MoveLineDown(int position);
    // Removes the line; the lines below move up and position 40 is cleared. The row stays.
    int DeleteLine(int position);
    // Sets Func, Speed or Delay of the line at position from item index of its list.
    void setChoice(int position, int column, int index);

    // "새 스케줄": CurrentSchFile := "noname.sch" and all 40 lines cleared. Nothing is written.
    void NewSchedule();
    // "스케줄 열기": LoadSchedule with asking; false when the dialog was cancelled.
    bool OpenSchedule();

    // The entries of "스케줄 전송", in order: "L,3,초기화", "A,%i,%s" for each used position,
    // "S,3,저장". The label of an "A" entry is its file name made fit for an entry
    // (ScheduleNames::entryLabel).
    static QStringList transmissionEntries(const Schedule& schedule);
    QStringList transmissionEntries() const;

    // Silent save; a refused write is shown by the store.
    void save();

signals:
    // WorkingSchedule changed (an edit, a new or opened schedule).
    void scheduleChanged();

private:
    void edited();

    ScheduleStore& m_store;
};
