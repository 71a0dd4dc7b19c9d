/*
 * Edits the working schedule held by ScheduleStore: inserting lines from the file lists, moving
 * and deleting them, and setting effect, speed and delay from drop-down indices. Each edit goes
 * through edited(), which emits scheduleChanged and then saves. transmissionEntries turns a
 * schedule into the queue lines sent to the board.
 */
#include "schedule/scheduleeditor.h"

#include "schedule/effecttable.h"
#include "schedule/schedulenames.h"
#include "schedule/schedulestore.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int DataScreens = 9;
}

ScheduleEditor::ScheduleEditor(ScheduleStore& store, QObject* parent)
    : QObject(parent), m_store(store)
{
}

int ScheduleEditor::dataScreenNumber(const QString& fileName)
{
    // The first prefix that matches decides: "데이타_3.bmp" gives 3, and a name without such a prefix
    // gives 0.
    for (int n = 1; n <= DataScreens; ++n)
        if (fileName.startsWith(QStringLiteral("데이타_%1").arg(n)))
            return n;
    return 0;
}

QString ScheduleEditor::delayText(int delay)
{
    // Delay is counted in tenths of a second: 15 gives "1.5초" and 7 gives "0.7초".
    return QStringLiteral("%1.%2초").arg(QString::number(delay / 10), QString::number(delay % 10));
}

QStringList ScheduleEditor::choices(int column)
{
    switch (column) {
    case EffectColumn:
        return EffectTable::names();
    case SpeedColumn: {
        QStringList items{QStringLiteral("1 [fast]")};
        for (int speed = 2; speed <= 8; ++speed)
            items << QString::number(speed);
        items << QStringLiteral("9 [slow]");
        return items;
    }
    case TimeColumn: {
        QStringList items;
        for (int k = 1; k <= DelayChoices; ++k)
            items << delayText(k);
        return items;
    }
    default:
        return {};
    }
}

int ScheduleEditor::currentChoice(int position, int column) const
{
    const ScheduleLine line = m_store.WorkingSchedule().value(position);
    // Func is stored as the list index itself. Speed and Delay are 1-based, so Speed 1 is index 0
    // ("1 [fast]").
    int index = -1;
    switch (column) {
    case EffectColumn:
        index = line.Func;
        break;
    case SpeedColumn:
        index = line.Speed - 1;
        break;
    case TimeColumn:
        index = line.Delay - 1;
        break;
    default:
        return -1;
    }
    // Values from a file outside the lists preselect nothing.
    return index >= 0 && index < choices(column).size() ? index : -1;
}

int ScheduleEditor::InsertLineFromList(int position, ListKind kind, const QString& fileName)
{
    if (!Schedule::isPosition(position) || !ScheduleNames::problem(fileName).isEmpty())
        return position;
    Schedule& schedule = m_store.WorkingSchedule();
    for (int p = Schedule::Lines; p > position; --p)
        schedule.at(p) = schedule.at(p - 1);
    // The copy left at position still holds the previous line's fields; clearing it removes them
    // before the new kind and file are set.
    m_store.ClearLine(position);
    ScheduleLine& line = schedule.at(position);
    if (kind == ListKind::Images) {
        line.Gubun = 1;
    } else {
        line.Gubun = 2;
        line.Item = dataScreenNumber(fileName);
    }
    line.File = fileName;
    edited();
    // The next insert goes below this one; at position 40 it stays at 40.
    return std::min(position + 1, Schedule::Lines);
}

int ScheduleEditor::MoveLineUp(int position)
{
    if (position <= 1 || position > Schedule::Lines)
        return position;
    Schedule& schedule = m_store.WorkingSchedule();
    std::swap(schedule.at(position), schedule.at(position - 1));
    edited();
    return position - 1;
}

int ScheduleEditor::MoveLineDown(int position)
{
    if (position < 1 || position >= Schedule::Lines)
        return position;
    Schedule& schedule = m_store.WorkingSchedule();
    std::swap(schedule.at(position), schedule.at(position + 1));
    edited();
    return position + 1;
}

int ScheduleEditor::DeleteLine(int position)
{
    if (!Schedule::isPosition(position))
        return position;
    Schedule& schedule = m_store.WorkingSchedule();
    // Lines below shift up by one, and the copy left at 40 is then cleared, so an empty line
    // enters at the bottom.
    for (int p = position; p < Schedule::Lines; ++p)
        schedule.at(p) = schedule.at(p + 1);
    m_store.ClearLine(Schedule::Lines);
    edited();
    return position;
}

void ScheduleEditor::setChoice(int position, int column, int index)
{
    // A column without a list has no choices, so every index is rejected for it.
    if (!Schedule::isPosition(position) || index < 0 || index >= choices(column).size())
        return;
    ScheduleLine& line = m_store.WorkingSchedule().at(position);
    // Any column other than effect or speed sets Delay; the size check above keeps columns without
    // a list out.
    if (column == EffectColumn)
        line.Func = index;
    else if (column == SpeedColumn)
        line.Speed = index + 1;
    else
        line.Delay = index + 1;
    edited();
}

void ScheduleEditor::NewSchedule()
{
    m_store.NewSchedule();
    emit scheduleChanged();
}

bool ScheduleEditor::OpenSchedule()
{
    // A failed load returns without emitting scheduleChanged.
    if (!m_store.LoadSchedule(true))
        return false;
    emit scheduleChanged();
    return true;
}

QStringList ScheduleEditor::transmissionEntries(const Schedule& schedule)
{
    // The queue always opens with the "L" entry and closes with the "S" entry. Each used line in
    // between becomes an "A" entry numbered by its position, so an empty schedule still gives two
    // entries.
    QStringList entries{QStringLiteral("L,3,초기화")};
    for (int p = 1; p <= Schedule::Lines; ++p)
        if (!schedule.at(p).isEmpty())
            entries << QStringLiteral("A,%1,%2").arg(
                QString::number(p), ScheduleNames::entryLabel(schedule.at(p).File));
    entries << QStringLiteral("S,3,저장");
    return entries;
}

QStringList ScheduleEditor::transmissionEntries() const
{
    return transmissionEntries(m_store.WorkingSchedule());
}

void ScheduleEditor::save()
{
    m_store.SaveSchedule(false);
}

void ScheduleEditor::edited()
{
    emit scheduleChanged();
    save();
}
