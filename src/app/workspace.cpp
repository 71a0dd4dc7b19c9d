#include "app/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ChooseWorkspaceHome(const QString& override, const QString& executableDir,
                            const QString& fallbackDir)
{
    if (!override.isEmpty())
        return QDir::cleanPath(QDir(override).absolutePath());
    if (QFileInfo(executableDir).isWritable() || fallbackDir.isEmpty())
        return QDir::cleanPath(executableDir);
    return QDir::cleanPath(fallbackDir);
}

QString DefaultWorkspaceHome()
{
#ifdef SORVAK_SYSTEM_INSTALL
    // Installed into the system's folders (/usr/bin): root may write there, and must not, so the
    // program's own folder never holds the workspace.
    const QString executableDir;
#else
    const QString executableDir = QCoreApplication::applicationDirPath();
#endif
    return ChooseWorkspaceHome(qEnvironmentVariable("SORVAK_HOME"), executableDir,
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

WorkspacePaths MakeWorkspace(const QString& home)
{
    WorkspacePaths paths;
    // cleanPath drops a trailing separator; "/" stays "/" and must not give "//Sch".
    paths.home = QDir::cleanPath(home);
    const QString base = paths.home.endsWith(u'/') ? paths.home.chopped(1) : paths.home;
    paths.Sch = base + QStringLiteral("/Sch");
    paths.Data = base + QStringLiteral("/Data");
    paths.Info = base + QStringLiteral("/Info");
    paths.Item = base + QStringLiteral("/Item");
    paths.Font = base + QStringLiteral("/Font");
    for (const QString* folder : {&paths.Sch, &paths.Data, &paths.Info, &paths.Item, &paths.Font})
        QDir().mkpath(*folder);
    return paths;
}
