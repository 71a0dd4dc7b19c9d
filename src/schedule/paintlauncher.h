#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts an image editor on a file without waiting for it: the first installed of a short
// list of common Linux paint programs, otherwise the desktop's default application for the
// file's type.
class PaintLauncher
{
public:
    // Program names looked up on PATH, in this order.
    static QStringList programs();

    // Seams for tests; the defaults look on PATH, start a detached process in the file's
    // folder and ask the desktop to open the file.
    std::function<QString(const QString& program)> findProgram;
    std::function<bool(const QString& program, const QStringList& arguments,
                       const QString& workingFolder)>
        startDetached;
    std::function<bool(const QString& file)> openWithDesktop;

    PaintLauncher();

    // What was started: the program's path, "xdg-open" for the desktop's default, or an
    // empty text when nothing could be started.
    QString launch(const QString& file) const;
};
