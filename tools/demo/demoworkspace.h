#pragma once

#include <QString>

// A workspace to try the program with at once: board pictures of Korean text made by the text
// editor's drawing, data screen 1 with an accident-free counter, the clock and the temperature
// as live fields in two digit fonts, a schedule naming them with different effects, and a
// brightness timetable in config.ini. script/run fills its demo workspace with it on the first
// run.
namespace DemoWorkspace {

// Creates the workspace at path, whole or not at all: everything is written into a new folder
// beside it that then takes the name in one step. An existing path (a workspace, an empty
// folder or a file) is never touched; that gives false with the reason, as does a failed write.
bool create(const QString& path, QString* error);

} // namespace DemoWorkspace
