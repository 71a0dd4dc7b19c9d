/*
 * Lists the used schedule lines whose file name or picture would not reach the board intact, and
 * turns that list into a yes/no question for the operator. problems checks each name with
 * ScheduleNames before pictureProblem opens any file.
 */
#include "schedule/schedulecheck.h"

#include "protocol/imagecommand.h"
#include "protocol/picturefile.h"
#include "schedule/schedulenames.h"

#include <QFileInfo>

QString ScheduleCheck::pictureProblem(const QString& path)
{
    const QFileInfo info(path);
    // The checks run from cheapest to most costly, and the first failure becomes the reason, so a
    // missing file is never opened.
    if (!info.exists())
        return QStringLiteral("파일 없음");
    if (!info.isFile())
        return QStringLiteral("파일이 아님");
    if (!info.isReadable())
        return QStringLiteral("읽을 수 없음");
    const PictureFile::Loaded loaded = PictureFile::load(path);
    if (!loaded.ok())
        return QStringLiteral("BMP 파일이 아님");
    // The encoder would drop it.
    if (!ImageCommand::fitsPayload(loaded.image.width(), loaded.image.height()))
        return QStringLiteral("너무 큼 %1x%2")
            .arg(QString::number(loaded.image.width()), QString::number(loaded.image.height()));
    return {};
}

QList<ScheduleCheck::Problem> ScheduleCheck::problems(const Schedule& schedule,
                                                      const QString& dataFolder,
                                                      const QString& itemFolder)
{
    QList<Problem> found;
    for (int p = 1; p <= Schedule::Lines; ++p) {
        const ScheduleLine& line = schedule.at(p);
        if (line.isEmpty())
            continue;
        // A name from a file is a bare name: a folder part would reach outside the workspace.
        // A name that does not survive the file would name another file in tx.sch.
        const QString folder = line.Gubun == 2 ? itemFolder : dataFolder;
        const QString nameProblem = ScheduleNames::problem(line.File);
        // A bad name takes precedence over the picture checks, so a name with a folder part never
        // reaches the file system here.
        QString reason = !nameProblem.isEmpty()
                             ? QStringLiteral("파일 이름이 잘못됨: %1").arg(nameProblem)
                             : pictureProblem(folder + QLatin1Char('/') + line.File);
        if (!reason.isEmpty())
            found.append({p, line.File, reason});
    }
    return found;
}

QString ScheduleCheck::question(const QList<Problem>& problems)
{
    // With an empty list, the text is just this header followed by the closing question.
    QString text = QStringLiteral("다음 라인은 전광판에 검게 표시되거나 전송되지 않습니다.\n\n");
    for (const Problem& problem : problems)
        text += QStringLiteral("%1: %2 (%3)\n")
                    .arg(QString::number(problem.position), problem.file, problem.reason);
    text += QStringLiteral("\n그래도 전송하시겠습니까?");
    return text;
}
