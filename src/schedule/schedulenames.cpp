/*
 * Checks whether a name may be stored in a schedule line, and turns a name into a queue-entry
 * label. problem runs its checks in a fixed order and returns only the first reason found. Its
 * last check writes the name to an in-memory INI file and parses it back, which catches any change
 * the file format would make. entryLabel rejects nothing; it rewrites the name instead.
 */
#include "schedule/schedulenames.h"

#include "core/cp949.h"
#include "core/inifile.h"
#include "core/safefile.h"
#include "protocol/queueentry.h"
#include "schedule/scheduleline.h"

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Written into a schedule file and read back, the name is the same.
bool survivesTheFile(const QString& name)
{
    IniFile ini;
    ini.writeString(u"Sch_1", u"File", name);
    // The check goes through the INI writer and parser via bytes, without touching the disk.
    return IniFile::fromBytes(ini.toBytes()).readString(u"Sch_1", u"File") == name;
}

} // namespace

QString ScheduleNames::problem(const QString& fileName)
{
    // Testing for empty first means front() and back() below are only reached with at least one
    // character.
    if (fileName.isEmpty())
        return QStringLiteral("이름 없음");
    if (bareFileName(fileName) != fileName)
        return QStringLiteral("폴더가 붙은 이름");
    if (fileName.contains(u','))
        return QStringLiteral("쉼표가 든 이름");
    for (const QChar c : fileName)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral("줄바꿈이나 제어 문자가 든 이름");
    if (fileName.front().isSpace() || fileName.back().isSpace())
        return QStringLiteral("앞뒤에 공백이 있는 이름");
    if (isQuote(fileName.front()) || isQuote(fileName.back()))
        return QStringLiteral("앞뒤에 따옴표가 있는 이름");
    if (!Cp949::holds(fileName))
        return QStringLiteral("완성형 한글(CP949)로 쓸 수 없는 글자가 든 이름");
    // This runs after holds() has passed, so every character has a CP949 encoding. For example, 51
    // Hangul syllables take 102 bytes and are refused.
    if (Cp949::byteLength(fileName) > ScheduleLine::FileRoom)
        return QStringLiteral("%1바이트를 넘는 이름").arg(ScheduleLine::FileRoom);
    if (!survivesTheFile(fileName))
        return QStringLiteral("스케줄 파일에 그대로 저장되지 않는 이름");
    return {};
}

QString ScheduleNames::entryLabel(const QString& fileName)
{
    QString label = fileName;
    for (QChar& c : label)
        if (c == u',' || c.category() == QChar::Other_Control)
            c = u' ';
    label = Cp949::truncated(label, QueueEntry::LabelRoom);
    // A label of blanks only would still be a piece of its own; an empty one would not.
    return label.trimmed().isEmpty() ? QStringLiteral("-") : label;
}
