/*
 * Builds the schedule-editing tab and routes its buttons, lists and grid to the application core.
 * The left group lists either image files or data-screen files, and the right side holds the
 * command buttons, a connection-wait label, a fixed-size preview and the schedule grid. Every
 * schedule edit goes through the shared ScheduleEditor, which the grid's ScheduleTableModel wraps,
 * and afterwards the grid's current cell moves to the line number the editor returns. Previews are
 * drawn by one SchedulePreview whose folders are set again on each use. Transmission checks the
 * working schedule, asks only when problems are found, queues its entries, and shows the
 * transfer's confirmed/total counts in a progress bar.
 */
#include "ui/scheduletab.h"

#include "app/appcore.h"
#include "core/dialogs.h"
#include "datascreens/datascreenrenderer.h"
#include "datascreens/livevalues.h"
#include "schedule/contentlibrary.h"
#include "schedule/paintlauncher.h"
#include "schedule/schedulecheck.h"
#include "schedule/schedulepreview.h"
#include "schedule/scheduletablemodel.h"
#include "schedule/scheduletransfer.h"
#include "ui/choicedelegate.h"
#include "ui/imageview.h"
#include "ui/tfrmeditor.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Creates a button owned by the given parent and gives it the object name, so the widget can be
// found by that name at run time.
QPushButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The names passed in are plain ASCII identifiers, so reading them as Latin-1 keeps them
    // unchanged.
    button->setObjectName(QLatin1String(name));
    return button;
}
} // namespace

// The build order matters: buildScheduleGroup creates m_model and m_grdSch, so nothing that uses
// the grid may run before it.
ScheduleTab::ScheduleTab(AppCore& core, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_core(core), m_dialogs(dialogs), m_editor(core.scheduleEditor()),
      m_paint(std::make_unique<PaintLauncher>())
{
    setObjectName(QStringLiteral("tabSch"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildFileGroup());
    auto* right = new QVBoxLayout;
    // Stretch factor 1 gives the right column all the extra width, while the file group keeps its
    // fixed 250 px.
    layout->addLayout(right, 1);

    auto* top = new QHBoxLayout;
    right->addLayout(top);
    auto* commands = new QVBoxLayout;
    top->addLayout(commands);
    commands->addWidget(buildToolBar());
    // Only for the TCP server mode: shown until the board has connected and answered.
    m_lblConWait = new QLabel(QStringLiteral("전광판 접속을 기다리는 중.."), this);
    m_lblConWait->setObjectName(QStringLiteral("lblConWait"));
    m_lblConWait->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    // The current state is read once here because the signal below only reports later changes;
    // without this the label would keep its default visibility until the first change.
    m_lblConWait->setVisible(core.comm().isConWaitVisible());
    // The label is the connection's context, so the connection ends when the label is destroyed.
    connect(&core.comm(), &CommCore::conWaitChanged, m_lblConWait, &QLabel::setVisible);
    commands->addWidget(m_lblConWait);
    commands->addStretch(1);
    top->addStretch(1);
    m_imgSch = new ImageView(this);
    m_imgSch->setObjectName(QStringLiteral("imgSch"));
    m_imgSch->setAccessibleName(QStringLiteral("미리보기"));
    // The preview starts as a blank picture of the preview's own dimensions and is fixed to that
    // size, so the layout never depends on which picture is shown.
    m_imgSch->setBlank(QSize(SchedulePreview::Width, SchedulePreview::Height));
    m_imgSch->setFixedSize(SchedulePreview::Width, SchedulePreview::Height);
    top->addWidget(m_imgSch);
    right->addWidget(buildScheduleGroup(), 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pgbTxSch"));
    m_progress->setAccessibleName(QStringLiteral("스케줄 전송 진행"));
    m_progress->setFormat(QStringLiteral("%v / %m"));
    // Hidden until showProgress receives a total above zero.
    m_progress->setVisible(false);
    // The lambda forwards both counts, and the tab as context drops the connection when the tab is
    // destroyed.
    connect(&core.scheduleTransfer(), &ScheduleTransfer::progressChanged, this,
            [this](int confirmed, int total) { showProgress(confirmed, total); });

    // The folders start empty and are filled in by preview() before each use.
    m_preview = std::make_unique<SchedulePreview>(QString(), QString(), &m_dialogs);
    // Data screens are drawn by the one drawing module the board's own picture matches: the
    // screen's live fields over the picture clicked, with the values last read from the board
    // and the computer's clock.
    m_preview->setDataScreenDrawer([&core](QImage& picture, int screen) {
        // A separate copy is taken because RenderDataScreen writes into picture while it reads
        // background. QImage copies share data until written, so the first write detaches picture
        // and leaves background as the untouched original.
        const QImage background = picture;
        ::RenderDataScreen(picture, background, core.dataScreens().fields(screen),
                           LiveValues::fromConfig(core.config(), core.comm().now().time()),
                           core.digitFonts());
    });
    // Keeps the group title in step with the store whenever its current schedule file changes, not
    // only after this tab's own buttons.
    connect(&core.schedules(), &ScheduleStore::currentSchFileChanged, this,
            &ScheduleTab::ShowScheduleName);
}

// Defined here rather than in the header so the unique_ptr members of types the header only
// forward-declares are destroyed where those types are complete.
ScheduleTab::~ScheduleTab() = default;

// Each table entry becomes one button in a margin-free row, in left-to-right order, connected to
// its member slot.
QWidget* ScheduleTab::buildToolBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlSchTool"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* text;
        const char* name;
        // A pointer to a parameterless member function; Qt drops the bool argument of clicked when
        // it connects to such a slot.
        void (ScheduleTab::*slot)();
    } buttons[] = {{"새 스케줄", "btnNewSch", &ScheduleTab::btnNewSchClick},
                   {"스케줄 열기", "btnOpenSch", &ScheduleTab::btnOpenSchClick},
                   {"스케줄 저장", "btnSaveSch", &ScheduleTab::btnSaveSchClick},
                   {"시간 전송", "btnTxTime", &ScheduleTab::btnTxTimeClick},
                   {"스케줄 전송", "btnTxSch", &ScheduleTab::btnTxSchClick}};
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(QString::fromUtf8(b.text), b.name, bar);
        button->setMinimumHeight(34);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.slot);
    }
    return bar;
}

QGroupBox* ScheduleTab::buildFileGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" 파일 목록 "), this);
    group->setObjectName(QStringLiteral("grpFile"));
    group->setFixedWidth(250);
    auto* column = new QVBoxLayout(group);

    m_rbtBmp = new QRadioButton(QStringLiteral("이미지(*.bmp)"), group);
    m_rbtBmp->setObjectName(QStringLiteral("rbtBmp"));
    // Starting with the image kind checked makes listKind() return Images until the data button is
    // chosen. Both buttons share one parent, so Qt makes them mutually exclusive.
    m_rbtBmp->setChecked(true);
    m_rbtData = new QRadioButton(QStringLiteral("데이타(*.bmp)"), group);
    m_rbtData->setObjectName(QStringLiteral("rbtData"));
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_rbtBmp);
    kinds->addWidget(m_rbtData);
    column->addLayout(kinds);
    // clicked is emitted only on user activation, not on setChecked calls, so switching the kind
    // from code does not refresh the list.
    connect(m_rbtBmp, &QRadioButton::clicked, this, &ScheduleTab::rbtBmpClick);
    connect(m_rbtData, &QRadioButton::clicked, this, &ScheduleTab::rbtDataClick);

    m_files = new QStringListModel(this);
    m_flbList = new QListView(group);
    m_flbList->setObjectName(QStringLiteral("flbList"));
    m_flbList->setAccessibleName(QStringLiteral("파일 목록"));
    m_flbList->setModel(m_files);
    // File names are shown read-only, and at most one can be selected, which selectedFile relies
    // on.
    m_flbList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flbList->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(m_flbList, 1);
    // A single click previews the file, and a double click inserts it into the schedule.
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
    // The index at places buttons two per row: at = 3 gives row 1, column 1, and at = 4 gives row
    // 2, column 0 with a span of 2.
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(QString::fromUtf8(b.text), b.name, group);
        connect(button, &QPushButton::clicked, this, b.slot);
        // The folder button spans the whole row under the four others.
        grid->addWidget(button, at / 2, at % 2, 1, at == 4 ? 2 : 1);
        ++at;
        // at has already been incremented here, so the value 5 marks the fifth button, the folder
        // one, which the tab keeps for its btnImgDirOpen() accessor.
        if (at == 5)
            m_btnImgDirOpen = button;
    }
    column->addLayout(grid);
    return group;
}

// Creates m_grpSch, m_model and m_grdSch, which the rest of the tab uses, and returns the group
// for the constructor to place.
QGroupBox* ScheduleTab::buildScheduleGroup()
{
    m_grpSch = new QGroupBox(this);
    m_grpSch->setObjectName(QStringLiteral("grpSch"));
    auto* column = new QVBoxLayout(m_grpSch);
    auto* lineButtons = new QHBoxLayout;
    column->addLayout(lineButtons);
    const struct
    {
        const char* text;
        const char* name;
        void (ScheduleTab::*slot)();
    } buttons[] = {{"위로 이동", "btnMoveUp", &ScheduleTab::btnMoveUpClick},
                   {"아래로 이동", "btnMoveDown", &ScheduleTab::btnMoveDownClick},
                   {"라인 삭제", "btnSchDelete", &ScheduleTab::btnSchDeleteClick}};
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(QString::fromUtf8(b.text), b.name, m_grpSch);
        connect(button, &QPushButton::clicked, this, b.slot);
        lineButtons->addWidget(button);
    }
    lineButtons->addStretch(1);

    // The model reads the editor's lines and is also given the transfer object; the tab owns it.
    m_model = new ScheduleTableModel(m_editor, &m_core.scheduleTransfer(), this);
    m_grdSch = new QTableView(m_grpSch);
    m_grdSch->setObjectName(QStringLiteral("grdSch"));
    m_grdSch->setAccessibleName(QStringLiteral("스케줄"));
    m_grdSch->setModel(m_model);
    m_grdSch->setItemDelegate(new ChoiceDelegate(m_grdSch));
    m_grdSch->verticalHeader()->hide(); // column 0 numbers the rows
    m_grdSch->verticalHeader()->setDefaultSectionSize(22);
    m_grdSch->setSelectionMode(QAbstractItemView::SingleSelection);
    // Single cells are selected, not whole rows; currentRow only uses the row of the current cell.
    m_grdSch->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grdSch->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
    // Each of the editor's columns takes its width from the model's table, so that table needs at
    // least ScheduleEditor::Columns entries.
    for (int c = 0; c < ScheduleEditor::Columns; ++c)
        m_grdSch->setColumnWidth(c, ScheduleTableModel::ColumnWidths[c]);
    m_grdSch->horizontalHeader()->setHighlightSections(false);
    m_grdSch->setCurrentIndex(m_model->index(0, 1));
    column->addWidget(m_grdSch, 1);
    connect(m_grdSch, &QTableView::clicked, this, &ScheduleTab::grdSchClick);
    return m_grpSch;
}

int ScheduleTab::currentRow() const
{
    const QModelIndex current = m_grdSch->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void ScheduleTab::setCurrentRow(int row)
{
    const int column = std::max(1, m_grdSch->currentIndex().column());
    m_grdSch->setCurrentIndex(m_model->index(std::clamp(row, 1, Schedule::Lines) - 1, column));
}

// Refreshes the grid from the editor first, then the title, then the file list for the checked
// kind.
void ScheduleTab::fillOnActivation()
{
    m_model->refresh();
    ShowScheduleName();
    RefreshFileList();
}

void ScheduleTab::ShowScheduleName()
{
    m_grpSch->setTitle(QStringLiteral("스케줄 [ %1 ]").arg(m_core.schedules().CurrentSchFile()));
}

// The data button alone decides the kind; every other state counts as images.
ScheduleEditor::ListKind ScheduleTab::listKind() const
{
    return m_rbtData->isChecked() ? ScheduleEditor::ListKind::DataScreens
                                  : ScheduleEditor::ListKind::Images;
}

// Returns the display text of the first selected item, or an empty string when nothing is
// selected; callers test for that empty string.
QString ScheduleTab::selectedFile() const
{
    const QModelIndexList selected = m_flbList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

// Data screens are listed from the Item folder and images from the Data folder. Replacing the
// string list resets the model, so any selection is lost.
void ScheduleTab::RefreshFileList()
{
    const WorkspacePaths& paths = m_core.paths();
    m_files->setStringList(ContentLibrary::listFiles(
        listKind() == ScheduleEditor::ListKind::DataScreens ? paths.Item : paths.Data));
}

// Sets the folders on every call, so workspace paths changed after construction are still used.
SchedulePreview& ScheduleTab::preview()
{
    m_preview->setFolders(m_core.paths().Data, m_core.paths().Item);
    return *m_preview;
}

// A null picture leaves the previous preview in place instead of blanking it.
void ScheduleTab::showPreview(const QImage& picture)
{
    if (!picture.isNull())
        m_imgSch->setImage(picture);
}

// With format "%v / %m", 3 confirmed of 5 shows "3 / 5". A total of 0 still gives a range of 0..1,
// because a 0..0 range would turn the bar into a busy indicator.
void ScheduleTab::showProgress(int confirmed, int total)
{
    // m_progress is a QPointer, so it reads as null once the bar has been destroyed, and progress
    // signals arriving after that do nothing.
    if (!m_progress)
        return;
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(confirmed);
    m_progress->setVisible(total > 0);
}

// Replaces the working schedule only after a Yes answer; any other answer leaves everything
// unchanged.
void ScheduleTab::btnNewSchClick()
{
    if (m_dialogs.question(QStringLiteral("새 스케줄을 작성하시겠습니까?"),
                           QStringLiteral("새 스케줄"),
                           Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    m_editor.NewSchedule();
    ShowScheduleName();
}

void ScheduleTab::btnOpenSchClick()
{
    // The store loads the schedule, the model is refreshed so the grid shows the loaded lines, and
    // then the title is updated.
    m_core.schedules().LoadSchedule(true);
    m_model->refresh();
    ShowScheduleName();
}

void ScheduleTab::btnSaveSchClick()
{
    m_core.schedules().SaveSchedule(true);
    ShowScheduleName();
}

void ScheduleTab::btnTxTimeClick()
{
    // Queues this fixed command text through the communication core and returns without waiting
    // for a reply.
    m_core.comm().EnqueueCommand(QStringLiteral("T,0,시간"));
}

// Checks the working schedule against the Data and Item folders. With no problems it queues at
// once; otherwise the listed problems are put to the user, and only Yes continues.
void ScheduleTab::btnTxSchClick()
{
    const WorkspacePaths& paths = m_core.paths();
    const QList<ScheduleCheck::Problem> problems =
        ScheduleCheck::problems(m_core.schedules().WorkingSchedule(), paths.Data, paths.Item);
    if (!problems.isEmpty() &&
        m_dialogs.question(ScheduleCheck::question(problems), QStringLiteral("스케줄 전송"),
                           Dialogs::Icon::Warning) != Dialogs::Answer::Yes)
        return;
    m_core.scheduleTransfer().enqueue(m_editor.transmissionEntries());
}

void ScheduleTab::btnMoveUpClick()
{
    // The line number the editor returns becomes current, clamped by setCurrentRow, so the
    // selection follows the edit.
    setCurrentRow(m_editor.MoveLineUp(currentRow()));
}

void ScheduleTab::btnMoveDownClick()
{
    setCurrentRow(m_editor.MoveLineDown(currentRow()));
}

void ScheduleTab::btnSchDeleteClick()
{
    setCurrentRow(m_editor.DeleteLine(currentRow()));
}

void ScheduleTab::grdSchClick()
{
    // Looks up the working schedule by the 1-based line number and shows the picture the preview
    // draws for that line.
    showPreview(preview().line(m_core.schedules().WorkingSchedule().value(currentRow())));
}

// Both kind buttons only refresh the list, because RefreshFileList reads the checked kind itself.
void ScheduleTab::rbtBmpClick()
{
    RefreshFileList();
}

void ScheduleTab::rbtDataClick()
{
    RefreshFileList();
}

// Images are previewed directly. Data screens are previewed with the screen number the editor
// derives from the file name.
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

// Inserts the selected file, of the current kind, at the current line and makes the line the
// editor returns current.
void ScheduleTab::flbListDblClick()
{
    setCurrentRow(m_editor.InsertLineFromList(currentRow(), listKind(), selectedFile()));
}

// Data-screen files are refused with a message. An image is deleted only when one is selected and
// the user answers Yes.
void ScheduleTab::btnFileDeleteClick()
{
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
    // The preview is blanked first, so a picture of the deleted file is not left on screen.
    m_imgSch->setBlank(QSize(SchedulePreview::Width, SchedulePreview::Height));
    ContentLibrary::deleteImage(m_core.paths().Data, file);
    RefreshFileList();
}

// Prepares a scratch picture from the Info folder into Data and hands its path to the paint
// launcher; an empty result from launch means no program could be started.
void ScheduleTab::btnEditBmpClick()
{
    const WorkspacePaths& paths = m_core.paths();
    const QString scratch = ContentLibrary::prepareScratchImage(paths.Info, paths.Data);
    if (m_paint->launch(scratch).isEmpty())
        m_dialogs.message(QStringLiteral("이미지 편집 프로그램을 실행할 수 없습니다.\n"
                                         "kolourpaint, pinta, drawing, mtpaint 또는 gimp를 "
                                         "설치하십시오."),
                          Dialogs::Icon::Warning);
}

// The window comes from whichever source was set last; with no source, or one returning null,
// nothing happens.
void ScheduleTab::btnEditTextClick()
{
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
    // exec blocks until the editor is closed.
    editor->exec();
}

void ScheduleTab::btnImgDirOpenClick()
{
    // Hands the Data folder to the desktop as a local-file URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_core.paths().Data));
}
