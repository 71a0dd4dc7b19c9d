#pragma once

#include "schedule/scheduleeditor.h"

#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <functional>
#include <memory>

class AppCore;
class Dialogs;
class ImageView;
class PaintLauncher;
class TfrmEditor;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QStringListModel;
class QTableView;
class QTimer;
class ScheduleTableModel;
class SchedulePreview;

// Tab 1, "스케줄 편집": the schedule commands, the content file list, the preview of the
// selected item and the schedule grid grdSch. The schedule and its transmission belong to
// AppCore (ScheduleEditor, ScheduleTransfer); this tab only shows and edits them.
class ScheduleTab : public QWidget
{
    Q_OBJECT
public:
    ScheduleTab(AppCore& core, Dialogs& dialogs, QWidget* parent = nullptr);
    ~ScheduleTab() override;

    // The text editor window "텍스트 편집" opens; created after the main window.
    void setEditorWindow(TfrmEditor* editor)
    {
        m_editorWindow = [editor] { return editor; };
    }
    // The same, for a window created the first time "텍스트 편집" is pressed.
    void setEditorWindowSource(std::function<TfrmEditor*()> source)
    {
        m_editorWindow = std::move(source);
    }
    // The paint program starter of "이미지 편집" (tests replace its seams).
    PaintLauncher& paintLauncher() { return *m_paint; }
    // The transfer progress the main window shows in its status bar: items confirmed of the
    // items sent ("3 / 5").
    QProgressBar* transferProgress() const { return m_progress; }
    // How long the bar stays after a transmission has ended.
    static constexpr int ProgressLingerMs = 2000;

    QLabel* lblConWait() const { return m_lblConWait; }
    QPushButton* btnImgDirOpen() const { return m_btnImgDirOpen; }
    QTableView* grdSch() const { return m_grdSch; }
    QListView* flbList() const { return m_flbList; }
    ImageView* imgSch() const { return m_imgSch; }
    QGroupBox* grpSch() const { return m_grpSch; }
    ScheduleTableModel* scheduleModel() const { return m_model; }

    // The grid's current row, 1..40 (1 when nothing is selected).
    int currentRow() const;
    void setCurrentRow(int row);

    // The first activation: RefreshScheduleGrid, ShowScheduleName and the file list.
    void fillOnActivation();
    void ShowScheduleName();
    void RefreshFileList();

public slots:
    void btnNewSchClick();
    void btnOpenSchClick();
    void btnSaveSchClick();
    void btnTxTimeClick();
    void btnTxSchClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnSchDeleteClick();
    void grdSchClick();
    void rbtBmpClick();
    void rbtDataClick();
    void flbListClick();
    void flbListDblClick();
    void btnFileDeleteClick();
    void btnEditBmpClick();
    void btnEditTextClick();
    // Opens the Data folder in the desktop's file browser; the result is not checked.
    void btnImgDirOpenClick();

private:
    static QPushButton* makeButton(const QString& text, const char* name, QWidget* parent);
    QWidget* buildToolBar();
    QGroupBox* buildFileGroup();
    QGroupBox* buildScheduleGroup();
    void buildProgress();
    ScheduleEditor::ListKind listKind() const;
    QString selectedFile() const;
    void showPreview(const QImage& picture);
    // The preview over the workspace's folders (known only once the window is created).
    SchedulePreview& preview();
    // Shown while a transmission is under way, hidden a moment after it ends.
    void showProgress(int confirmed, int total, bool active);

    AppCore& m_core;
    Dialogs& m_dialogs;
    ScheduleEditor& m_editor;
    ScheduleTableModel* m_model = nullptr;
    std::unique_ptr<SchedulePreview> m_preview;
    std::unique_ptr<PaintLauncher> m_paint;
    std::function<TfrmEditor*()> m_editorWindow;
    QLabel* m_lblConWait = nullptr;
    QPushButton* m_btnImgDirOpen = nullptr;
    QGroupBox* m_grpSch = nullptr;
    QTableView* m_grdSch = nullptr;
    ImageView* m_imgSch = nullptr;
    QRadioButton* m_rbtBmp = nullptr;
    QRadioButton* m_rbtData = nullptr;
    QListView* m_flbList = nullptr;
    QStringListModel* m_files = nullptr;
    QPointer<QProgressBar> m_progress;
    QTimer* m_progressHide = nullptr;
};
