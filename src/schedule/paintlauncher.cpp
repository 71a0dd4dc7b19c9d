/*
 * Tries each program from programs() that findProgram resolves and stops at the first detached
 * start that succeeds. If none starts, it falls back to the desktop opener.
 */
#include "schedule/paintlauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QStringList PaintLauncher::programs()
{
    return {QStringLiteral("kolourpaint"), QStringLiteral("pinta"), QStringLiteral("drawing"),
            QStringLiteral("mtpaint"), QStringLiteral("gimp")};
}

// The defaults use a PATH lookup, a detached QProcess and QDesktopServices. Tests replace these
// members.
PaintLauncher::PaintLauncher()
    : findProgram([](const QString& program) { return QStandardPaths::findExecutable(program); }),
      startDetached(
          [](const QString& program, const QStringList& arguments, const QString& workingFolder) {
              return QProcess::startDetached(program, arguments, workingFolder);
          }),
      openWithDesktop(
          [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); })
{
}

QString PaintLauncher::launch(const QString& file) const
{
    const QFileInfo info(file);
    for (const QString& name : programs()) {
        // An unset hook counts as not found, so the loop moves on to the next name.
        const QString path = findProgram ? findProgram(name) : QString();
        // The file is given by its bare name in its own folder, as the paint program was
        // always started.
        if (!path.isEmpty() && startDetached &&
            startDetached(path, {info.fileName()}, info.absolutePath()))
            return path;
    }
    // Reached only when no listed program started. The desktop opener gets the absolute path, not
    // the bare name.
    if (openWithDesktop && openWithDesktop(info.absoluteFilePath()))
        return QStringLiteral("xdg-open");
    return {};
}
