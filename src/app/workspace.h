#pragma once

#include <QString>

// The folders the program keeps its files in, fixed for the whole run. home holds nothing of its
// own; the five below it are created at start-up.
struct WorkspacePaths
{
    QString home; // no trailing separator
    QString Sch;  // schedule files (*.sch) the operator opens and saves
    QString Data; // schedule item images (*.bmp) and the text editor's files
    QString Info; // config.ini and tx.sch
    QString Item; // data screen files
    QString Font; // digit font images and their side files
};

// Where the workspace lives. The variable SORVAK_HOME, when set and not empty, wins. Otherwise
// the folder of the executable, as on the operator PCs where the program sits in its own folder;
// an installed program whose folder is not writable keeps its data in fallbackDir instead
// (the per-user application data folder, e.g. ~/.local/share/Sorvak).
QString ChooseWorkspaceHome(const QString& override, const QString& executableDir,
                            const QString& fallbackDir);

// ChooseWorkspaceHome with SORVAK_HOME, the running executable's folder and
// QStandardPaths::AppDataLocation. A build for the system's folders (SORVAK_SYSTEM_INSTALL, the
// Debian package) passes no executable folder, so the data folder serves. Needs the application
// object.
QString DefaultWorkspaceHome();

// Forms the six paths from home and creates Sch, Data, Info, Item and Font in that order,
// with any missing parents. A folder that cannot be created is not reported: operations on
// files in it fail where they happen. home itself is not created on its own.
WorkspacePaths MakeWorkspace(const QString& home);
