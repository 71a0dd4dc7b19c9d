/*
 * Builds the editor, its special-character picker and the memory viewer on first request and keeps
 * each until this object is destroyed. The constructor gives the schedule tab a callback into
 * editor(), so the editor is first built when that tab asks for it.
 */
#include "ui/hiddenwindows.h"

#include "app/appcore.h"
#include "ui/scheduletab.h"
#include "ui/tfrmeditor.h"
#include "ui/tfrmmain.h"
#include "ui/tfrmmem.h"
#include "ui/tfrmspecial.h"

HiddenWindows::HiddenWindows(AppCore& core, Dialogs& dialogs, TfrmMain& main)
    : m_core(core), m_dialogs(dialogs), m_main(main)
{
    main.scheduleTab()->setEditorWindowSource([this] { return &editor(); });
    // "메모리 읽기" shows the viewer without closing anything.
    connect(&main, &TfrmMain::memoryViewerRequested, this,
            [this] { memoryViewer().showCentred(&m_main); });
}

HiddenWindows::~HiddenWindows() = default;

TfrmSpecial& HiddenWindows::special()
{
    if (!m_special)
        m_special = std::make_unique<TfrmSpecial>();
    return *m_special;
}

TfrmEditor& HiddenWindows::editor()
{
    if (!m_editor) {
        // The picker is made first so the editor can be given a pointer to it; m_special is
        // declared before m_editor, so it also outlives the editor.
        TfrmSpecial& picker = special();
        m_editor = std::make_unique<TfrmEditor>(m_core.paths().home, m_dialogs);
        m_editor->setSpecialPicker(&picker);
    }
    return *m_editor;
}

TfrmMem& HiddenWindows::memoryViewer()
{
    if (!m_memoryViewer)
        m_memoryViewer = std::make_unique<TfrmMem>(m_core);
    return *m_memoryViewer;
}
