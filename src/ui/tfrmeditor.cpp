/*
 * Runs the editor dialog's lifecycle and file actions around one QTextEdit. Every change to the
 * text, module counts, line spacing, shift or scroll position ends in RenderBoardImage. That call
 * captures the document at the board's size and builds m_board, the picture that Save writes.
 * m_geometry holds the module counts, spacing and shift, and is shared by the layout, the renderer
 * and the files. ResetEditor runs on each show started by the program and sets the format,
 * geometry and controls back to their defaults.
 */
#include "ui/tfrmeditor.h"

#include "core/dialogs.h"
#include "editor/boardrenderer.h"
#include "editor/editorfiles.h"
#include "ui/tfrmspecial.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Used by both the open and the save dialog.
const QString FileFilter = QStringLiteral("RTF 파일(*.rtf)");
// Shown after a save whose text does not fit the board surface.
const QString TextTooLong =
    QStringLiteral("문안이 편집 화면보다 길어서 넘치는 부분은 그림에 들어가지 않았습니다.");

// Callers add in 64 bits and this brings the sum back into int range, so a shift at INT_MAX plus 1
// stays at INT_MAX instead of overflowing.
int clampedShift(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

} // namespace

TfrmEditor::TfrmEditor(const QString& home, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_home(home), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(QStringLiteral("문안 작성"));
    setModal(true);
    // Default of the public ImageFolder field; the caller may replace it before showing.
    ImageFolder = QDir(home).filePath(QStringLiteral("Data"));
    buildControls();
    // buildControls has to run first, because both SetupPalette and LayoutEditor size widgets it
    // creates; LayoutEditor also reads this geometry.
    m_geometry = EditorGeometry::reset(DefaultModulesX, DefaultModulesY);
    SetupPalette();
    LayoutEditor();
}

void TfrmEditor::setSpecialPicker(TfrmSpecial* picker)
{
    m_special = picker;
}

void TfrmEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Skipping them keeps the typed text; only show() or exec() called by the program
    // starts a new text.
    if (!event->spontaneous())
        ResetEditor(); // FormActivate
}

void TfrmEditor::keyPressEvent(QKeyEvent* event)
{
    // A dialog closes on Esc and the text typed would be gone without a word: the editor
    // closes only through "종료" or its close box.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmEditor::fillFontList()
{
    // Clearing and refilling the box emits no index signals while the blocker lives.
    const QSignalBlocker quiet(m_cboFontName);
    QStringList names = QFontDatabase::families();
    // The Windows faces that stored texts name are drawn with their Nanum substitutes.
    for (const QString& windowsFace : {QStringLiteral("굴림"), QStringLiteral("굴림체")})
        if (!names.contains(windowsFace))
            names.append(windowsFace);
    // Sorting after the append puts the added faces in alphabetical order with the rest.
    names.sort();
    m_cboFontName->clear();
    m_cboFontName->addItems(names);
    // The loop above guarantees this face is in the list, so the index is never -1.
    m_cboFontName->setCurrentIndex(int(names.indexOf(QStringLiteral("굴림체"))));
}

void TfrmEditor::ResetEditor()
{
    m_geometry = EditorGeometry::reset(DefaultModulesX, DefaultModulesY);
    updatePosLabel();
    m_edtData->clear();
    fillFontList();
    // When the value differs, valueChanged runs edtFontSizeChange, which merges 10 points into the
    // current format and renders.
    m_edtFontSize->setValue(10);
    m_currentTextFile = QStringLiteral("noname.rtf");
    updateCaption();
    // A value that differs emits valueChanged; the handlers then update m_geometry, m_panelWidth
    // and the layout.
    m_edtXmdl->setValue(DefaultModulesX);
    m_edtYmdl->setValue(DefaultModulesY);
    // Bold and left alignment are set, not flipped: every new text starts the same way.
    m_bold = true;
    m_btnBold->setChecked(true);
    ApplyStyle();
    m_centre = m_right = false;
    m_left = true;
    m_btnCenter->setChecked(false);
    m_btnRight->setChecked(false);
    m_btnLeft->setChecked(true);
    ApplyAlignment();
    // Swatch 10, the same default foreground as the field's initial value.
    m_foreIndex = 10;
    ApplyColours();
    // The spacing already equals the reset geometry, so this only renders and sets the check
    // marks; the layout comes next.
    lineSpacingAction(m_geometry.lineSpacing);
    LayoutEditor();
    updatePosLabel();
    RenderBoardImage();
    // A new text has nothing to undo, not even the format set up for it above.
    m_edtData->document()->clearUndoRedoStacks();
    m_edtData->setFocus();
}

void TfrmEditor::btnOpenClick()
{
    // The dialog opens on the current file name inside ImageFolder.
    const QString path = m_dialogs.openFileName(
        QStringLiteral("열기"), QDir(ImageFolder).filePath(m_currentTextFile), FileFilter);
    if (path.isEmpty())
        return;
    // On a load error the method returns before the file name and geometry change.
    if (const QString error = EditorFiles::loadText(path, m_edtData->document());
        !error.isEmpty()) {
        m_dialogs.message(error, Dialogs::Icon::Error);
        return;
    }
    m_currentTextFile = QFileInfo(path).fileName();
    updateCaption();
    // The default module counts are handed to the loader with the path.
    m_geometry = EditorFiles::loadGeometry(path, DefaultModulesX, DefaultModulesY);
    // Boards wider than 672 pixels get a 20-pixel margin; narrower ones get 692. For example, a
    // 768-pixel board gives a 788-pixel panel and a 256-pixel board gives 692.
    m_panelWidth = m_geometry.boardWidth() > 672 ? m_geometry.boardWidth() + 20 : 692;
    {
        // The geometry is already read; the boxes only show it.
        const QSignalBlocker quietX(m_edtXmdl), quietY(m_edtYmdl);
        m_edtXmdl->setValue(m_geometry.moduleWidth);
        m_edtYmdl->setValue(m_geometry.moduleHeight);
    }
    updatePreviewCaption();
    lineSpacingAction(m_geometry.lineSpacing);
    LayoutEditor();
    updatePosLabel();
    RenderBoardImage();
}

void TfrmEditor::btnSaveClick()
{
    RenderBoardImage();
    QString path =
        m_dialogs.saveFileName(QStringLiteral("저장"), ImageFolder, FileFilter, m_currentTextFile);
    if (path.isEmpty())
        return;
    // The suffix check runs before the write, so the side files are named from the full .rtf path.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rtf"); // the dialogs' default extension
    // The text is written only if the writability check passed. Either error returns before the
    // file name changes.
    QString error = EditorFiles::checkWritable(path);
    if (error.isEmpty())
        error = EditorFiles::saveText(path, *m_edtData->document());
    if (!error.isEmpty()) {
        m_dialogs.message(error, Dialogs::Icon::Error);
        return;
    }
    m_currentTextFile = QFileInfo(path).fileName();
    updateCaption();
    m_edtFontSize->setFocus();
    m_edtData->viewport()->update();
    RenderBoardImage();
    // Runs after the .rtf is written and the name is updated. A failure here is reported, but the
    // text file stays saved.
    error = EditorFiles::savePicture(path, m_board, ColourMode);
    if (error.isEmpty())
        error = EditorFiles::saveGeometry(path, m_geometry);
    if (!error.isEmpty()) {
        m_dialogs.message(error, Dialogs::Icon::Error);
        return;
    }
    // Saved all the same: the operator may want only the top of a long text on the board.
    if (!BoardRenderer::fits(*m_edtData->document(),
                             QSize(m_geometry.boardWidth(), m_geometry.surfaceHeight())))
        m_dialogs.message(TextTooLong, Dialogs::Icon::Warning);
}

void TfrmEditor::btnSpecialClick()
{
    // With no picker set, or after the picker is deleted (QPointer then reads null), the button
    // does nothing.
    if (!m_special)
        return;
    // The picker gets the surface as its target and runs modally.
    m_special->setTarget(m_edtData);
    m_special->exec();
}

void TfrmEditor::edtXmdlChange(int value)
{
    if (value <= 0)
        return; // 0 (and a negative count) leaves the geometry as it was
    m_geometry.moduleWidth = value;
    // 16 pixels per module. For example, 40 modules give 640 pixels, so the panel is 692; 45
    // modules give 720, so the panel is 740.
    const int surfaceWidth = value * 16;
    m_panelWidth = surfaceWidth > 672 ? surfaceWidth + 20 : 692;
    LayoutEditor();
    updatePreviewCaption();
    RenderBoardImage();
}

// The Y count changes only the height; the panel width stays as it was.
void TfrmEditor::edtYmdlChange(int value)
{
    if (value <= 0)
        return;
    m_geometry.moduleHeight = value;
    LayoutEditor();
    updatePreviewCaption();
    RenderBoardImage();
}

void TfrmEditor::lineSpacingAction(int spacing)
{
    // The layout is redone only when the spacing changes; the render and the check marks happen on
    // every call.
    if (m_geometry.lineSpacing != spacing) {
        m_geometry.lineSpacing = spacing;
        LayoutEditor();
    }
    RenderBoardImage();
    // The mark goes on the active spacing button; a spacing other than 1 or 2 clears both.
    const QIcon mark = style()->standardIcon(QStyle::SP_DialogApplyButton);
    m_btnBaseLineGap->setIcon(spacing == 1 ? mark : QIcon());
    m_btnSmallLineGap->setIcon(spacing == 2 ? mark : QIcon());
}

void TfrmEditor::btnBaseLineGapClick()
{
    lineSpacingAction(1);
}

void TfrmEditor::btnSmallLineGapClick()
{
    lineSpacingAction(2);
}

void TfrmEditor::shift(int dx, int dy)
{
    // Widening to 64 bits before adding lets clampedShift catch a sum beyond int range.
    m_geometry.shiftX = clampedShift(qint64(m_geometry.shiftX) + dx);
    m_geometry.shiftY = clampedShift(qint64(m_geometry.shiftY) + dy);
    updatePosLabel();
    RenderBoardImage();
}

void TfrmEditor::RenderBoardImage()
{
    // The back swatch colour fills both the capture and the board picture.
    const QColor background = swatchColour(m_backIndex);
    // What the surface shows: scrolled to the caret, a text taller than the surface shows
    // lines further down than its first.
    const QPoint scroll(m_edtData->horizontalScrollBar()->value(),
                        m_edtData->verticalScrollBar()->value());
    // The capture is taken at the surface's own size, the board width by the surface height.
    const QImage capture = BoardRenderer::capture(
        *m_edtData->document(), QSize(m_geometry.boardWidth(), m_geometry.surfaceHeight()),
        background, ColourMode, scroll);
    m_imgCap->setPixmap(QPixmap::fromImage(capture));
    // m_board is built from the capture and the geometry; it is what the preview shows and what
    // Save writes.
    m_board = BoardRenderer::boardImage(capture, m_geometry, background);
    m_imgPreview->setFixedSize(m_board.size());
    m_imgPreview->setPixmap(QPixmap::fromImage(m_board));
    // Centred in the preview group and 5 pixels lower to clear its title. For example, a 692-wide
    // group with a 256-wide board puts the image at x = 218.
    m_imgPreview->move((m_grpPreview->width() - m_board.width()) / 2,
                       (m_grpPreview->height() - m_board.height()) / 2 + 5);
}

void TfrmEditor::updateCaption()
{
    // The window title shows the current file name.
    setWindowTitle(QStringLiteral("텍스트 편집기 [ %1 ][%2]")
                       .arg(m_currentTextFile, QStringLiteral("Ver 1.0")));
}

void TfrmEditor::updatePosLabel()
{
    m_lblPos->setText(
        QStringLiteral("좌표 [%1, %2]")
            .arg(QString::number(m_geometry.shiftX), QString::number(m_geometry.shiftY)));
}

void TfrmEditor::updatePreviewCaption()
{
    // Shows the module counts and the board's pixel size from m_geometry.
    m_grpPreview->setTitle(QStringLiteral("미리보기 (%1모듈 x %2모듈)(%3 x %4 픽셀)")
                               .arg(QString::number(m_geometry.moduleWidth),
                                    QString::number(m_geometry.moduleHeight),
                                    QString::number(m_geometry.boardWidth()),
                                    QString::number(m_geometry.boardHeight())));
}
