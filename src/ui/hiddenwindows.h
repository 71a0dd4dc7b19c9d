#pragma once

#include <QObject>
#include <memory>

class AppCore;
class Dialogs;
class TfrmEditor;
class TfrmMain;
class TfrmMem;
class TfrmSpecial;

// The windows that are not shown at start: the text editor with its special-character picker,
// opened from the schedule tab's "텍스트 편집", and the memory viewer, opened from the settings
// page's "메모리 읽기". Each is created the first time it is opened, after the main window
// (the editor takes the workspace home from it), and lives until the end. Neither holds state
// of its own before it is opened: the editor is reset when shown, and the memory viewer shows
// the core's MemoryViewer.
class HiddenWindows : public QObject
{
    Q_OBJECT
public:
    HiddenWindows(AppCore& core, Dialogs& dialogs, TfrmMain& main);
    ~HiddenWindows() override;

    // The text editor, with the special-character picker created before it.
    TfrmEditor& editor();
    TfrmSpecial& special();
    TfrmMem& memoryViewer();
    bool isEditorCreated() const { return bool(m_editor); }
    bool isMemoryViewerCreated() const { return bool(m_memoryViewer); }

private:
    AppCore& m_core;
    Dialogs& m_dialogs;
    TfrmMain& m_main;
    // Destroyed in reverse: the viewer, the editor, then the picker the editor points to.
    std::unique_ptr<TfrmSpecial> m_special;
    std::unique_ptr<TfrmEditor> m_editor;
    std::unique_ptr<TfrmMem> m_memoryViewer;
};
