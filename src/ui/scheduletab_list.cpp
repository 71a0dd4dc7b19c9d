// The left side of the schedule tab: the content file list, its preview and its buttons.
#include "app/appcore.h"
#include "core/dialogs.h"
#include "schedule/contentlibrary.h"
#include "schedule/paintlauncher.h"
#include "schedule/schedulenames.h"
#include "schedule/schedulepreview.h"
#include "ui/imageview.h"
#include "ui/scheduletab.h"
#include "ui/tfrmeditor.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QUrl>
#include <QVBoxLayout>

// Builds the kind buttons, the read-only single-selection file list and five action buttons, and
// stores the widgets the other methods read.
QGroupBox* ScheduleTab::buildFileGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" 파일 목록 "), this);
    group->setObjectName(QStringLiteral("grpFile"));
    group->setFixedWidth(250);
    auto* column = new QVBoxLayout(group);

    m_rbtBmp = new QRadioButton(QStringLiteral("이미지(*.bmp)"), group);
    m_rbtBmp->setObjectName(QStringLiteral("rbtBmp"));
    m_rbtBmp->setChecked(true);
    m_rbtData = new QRadioButton(QStringLiteral("데이타(*.bmp)"), group);
    m_rbtData->setObjectName(QStringLiteral("rbtData"));
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_rbtBmp);
    kinds->addWidget(m_rbtData);
    column->addLayout(kinds);
    // The checked state, not the click: arrow keys and assistive technology switch them too.
    connect(m_rbtBmp, &QRadioButton::toggled, this, [this](bool on) {
        // Only the button turning on acts. A switch toggles both buttons, one off and one on, so
        // the list is refreshed once rather than twice.
        if (on)
            rbtBmpClick();
    });
    connect(m_rbtData, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbtDataClick();
    });

    m_files = new QStringListModel(this);
    m_flbList = new QListView(group);
    m_flbList->setObjectName(QStringLiteral("flbList"));
    m_flbList->setAccessibleName(QStringLiteral("파일 목록"));
    m_flbList->setModel(m_files);
    m_flbList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flbList->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(m_flbList, 1);
    connect(m_flbList, &QListView::clicked, this, &ScheduleTab::flbListClick);
    connect(m_flbList, &QListView::doubleClicked, this, &ScheduleTab::flbListDblClick);

    const struct
    {
        const char* text;
        const char* name;
        void (ScheduleTab::*slot)();
    } buttons[] = {{"목록 갱신", "btnListUpdate", &ScheduleTab::RefreshFileList},
                   {"파일 삭제", "btnFileDelete", &ScheduleTab::btnFileDeleteClick},
                   {"이미지 편집", "btnEditBmp", &ScheduleTab::btnEditBmpClick},
                   {"텍스트 편집", "btnEditText", &ScheduleTab::btnEditTextClick},
                   {"이미지 폴더 열기", "btnImgDirOpen", &ScheduleTab::btnImgDirOpenClick}};
    auto* grid = new QGridLayout;
    int at = 0;
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(QString::fromUtf8(b.text), b.name, group);
        connect(button, &QPushButton::clicked, this, b.slot);
        // The folder button spans the whole row under the four others.
        grid->addWidget(button, at / 2, at % 2, 1, at == 4 ? 2 : 1);
        ++at;
        // at has already been incremented here, so the value 5 marks the fifth button, the folder
        // one, which the tab keeps for its accessor.
        if (at == 5)
            m_btnImgDirOpen = button;
    }
    column->addLayout(grid);
    return group;
}

ScheduleEditor::ListKind ScheduleTab::listKind() const
{
    return m_rbtData->isChecked() ? ScheduleEditor::ListKind::DataScreens
                                  : ScheduleEditor::ListKind::Images;
}

// Returns the display text of the first selected item, or an empty string when nothing is
// selected.
QString ScheduleTab::selectedFile() const
{
    const QModelIndexList selected = m_flbList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

// Data screens are listed from the Item folder and images from the Data folder; the whole list is
// replaced, so any selection is lost.
void ScheduleTab::RefreshFileList()
{
    const WorkspacePaths& paths = m_core.paths();
    m_files->setStringList(ContentLibrary::listFiles(
        listKind() == ScheduleEditor::ListKind::DataScreens ? paths.Item : paths.Data));
}

void ScheduleTab::rbtBmpClick()
{
    RefreshFileList();
}

void ScheduleTab::rbtDataClick()
{
    RefreshFileList();
}

// Images are previewed directly. Data screens are previewed with the number the editor derives
// from the file name.
void ScheduleTab::flbListClick()
{
    const QString file = selectedFile();
    if (file.isEmpty())
        return;
    if (listKind() == ScheduleEditor::ListKind::Images)
        showPreview(preview().image(file));
    else
        showPreview(preview().dataScreen(file, ScheduleEditor::dataScreenNumber(file)));
}

// A double click with nothing selected does nothing. Otherwise the name is checked before the
// editor sees it.
void ScheduleTab::flbListDblClick()
{
    const QString file = selectedFile();
    if (file.isEmpty())
        return;
    // A name the schedule file would change, or that no entry can carry, is refused here
    // rather than sent as another file's name later.
    if (const QString problem = ScheduleNames::problem(file); !problem.isEmpty()) {
        // The warning shows both the file name and the problem text returned by ScheduleNames.
        m_dialogs.message(
            QStringLiteral("%1\n이 파일은 스케줄에 넣을 수 없습니다: %2\n파일 이름을 바꾸십시오.")
                .arg(file, problem),
            Dialogs::Icon::Warning);
        return;
    }
    // The line number the editor returns after the insertion becomes current.
    setCurrentRow(m_editor.InsertLineFromList(currentRow(), listKind(), file));
}

void ScheduleTab::btnFileDeleteClick()
{
    // Data-screen files are refused with a message; only images can be deleted.
    if (listKind() == ScheduleEditor::ListKind::DataScreens) {
        m_dialogs.message(QStringLiteral("데이터 파일은 삭제할 수 없습니다"));
        return;
    }
    const QString file = selectedFile();
    if (file.isEmpty())
        return;
    if (m_dialogs.question(QStringLiteral("%1 을 삭제하시겠습니까?").arg(file),
                           QStringLiteral("파일 삭제"),
                           Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    // The preview is blanked before deleting, so a picture of the removed file is not left
    // showing.
    m_imgSch->setBlank(QSize(SchedulePreview::Width, SchedulePreview::Height));
    ContentLibrary::deleteImage(m_core.paths().Data, file);
    RefreshFileList();
}

void ScheduleTab::btnEditBmpClick()
{
    const WorkspacePaths& paths = m_core.paths();
    const QString scratch = ContentLibrary::prepareScratchImage(paths.Info, paths.Data);
    // An empty result from launch means no paint program could be started, so the user is warned.
    if (m_paint->launch(scratch).isEmpty())
        m_dialogs.message(QStringLiteral("이미지 편집 프로그램을 실행할 수 없습니다.\n"
                                         "kolourpaint, pinta, drawing, mtpaint 또는 gimp를 "
                                         "설치하십시오."),
                          Dialogs::Icon::Warning);
}

void ScheduleTab::btnEditTextClick()
{
    // Uses whichever editor source was set last; with no source, or a null window, the button does
    // nothing.
    TfrmEditor* editor = m_editorWindow ? m_editorWindow() : nullptr;
    if (!editor)
        return;
    // A board of 16 × 3 modules, pictures in Data, the board's colours; shown modally,
    // centred over the main window.
    editor->DefaultModulesX = 16;
    editor->DefaultModulesY = 3;
    editor->ImageFolder = m_core.paths().Data;
    editor->ColourMode = '3';
    editor->SetupPalette();
    if (QWidget* main = window())
        editor->move(main->geometry().center() - editor->rect().center());
    editor->exec();
}

void ScheduleTab::btnImgDirOpenClick()
{
    // Hands the Data folder to the desktop as a local-file URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_core.paths().Data));
}
