#pragma once

#include "editor/editorgeometry.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>

class ColourSwatch;
class Dialogs;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class TfrmSpecial;

// The text-to-image editor window. Created at start, after the main window; shown modally from
// the schedule tab. The operator formats text on a surface of the board's pixel size and saves
// it as name.rtf with its board picture name.rtf.bmp and side file name.rtf.ini.
class TfrmEditor : public QDialog
{
    Q_OBJECT
public:
    TfrmEditor(const QString& home, Dialogs& dialogs, QWidget* parent = nullptr);

    QString home() const { return m_home; }
    void setSpecialPicker(TfrmSpecial* picker);

    // Inputs set by the caller before SetupPalette and showing.
    int DefaultModulesX = 16;
    int DefaultModulesY = 3;
    QString ImageFolder; // the open and save dialogs start here
    char ColourMode = '3';

    void SetupPalette();
    void ResetEditor();
    void LayoutEditor();
    void ApplyColours();
    void ApplyStyle();
    void ApplyAlignment();
    void ReflectSelection();
    void RenderBoardImage();

    QTextEdit* edtData() const { return m_edtData; }
    const EditorGeometry& geometry() const { return m_geometry; }
    QImage boardImage() const { return m_board; }
    QString currentTextFile() const { return m_currentTextFile; }
    int foreIndex() const { return m_foreIndex; }
    int backIndex() const { return m_backIndex; }
    static QColor swatchColour(int index);
    // The swatch of exactly this colour; any other colour is yellow (11).
    static int ColourToSwatch(QColor colour);

public slots:
    void btnNewClick() { ResetEditor(); }
    void btnOpenClick();
    void btnSaveClick();
    void btnSpecialClick();
    void edtExitClick() { close(); }
    void edtXmdlChange(int value);
    void edtYmdlChange(int value);
    void cboFontNameClick(int index);
    void edtFontSizeChange(int value);
    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();
    void btnCenterClick();
    void btnLeftClick();
    void btnRightClick();
    void btnBaseLineGapClick();
    void btnSmallLineGapClick();
    void btnPosXMClick() { shift(-1, 0); }
    void btnPosXPClick() { shift(1, 0); }
    void btnPosYMClick() { shift(0, -1); }
    void btnPosYPClick() { shift(0, 1); }
    void pnl1MouseUp(int tag, Qt::MouseButton button);
    void edtDataChange() { RenderBoardImage(); }
    void edtDataSelectionChange() { ReflectSelection(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildSwatches();
    void shift(int dx, int dy);
    void lineSpacingAction(int spacing);
    void alignmentClick(bool* pressed);
    void updateCaption();
    void updatePosLabel();
    void updatePreviewCaption();
    void updateSwatchCaptions();
    void fillFontList();
    void mergeFormat(const QTextCharFormat& format);

    const QString m_home;
    Dialogs& m_dialogs;
    QPointer<TfrmSpecial> m_special;

    EditorGeometry m_geometry;
    QString m_currentTextFile = QStringLiteral("noname.rtf");
    bool m_bold = false, m_italic = false, m_underline = false;
    bool m_centre = false, m_left = false, m_right = false;
    int m_foreIndex = 10;
    int m_backIndex = 0;
    int m_panelWidth = 692; // the surface's panel in the stacked layout
    QImage m_board;

    QToolButton *m_btnNew, *m_btnOpen, *m_btnSave, *m_btnSpecial, *m_edtExit;
    QSpinBox *m_edtXmdl, *m_edtYmdl, *m_edtFontSize;
    QComboBox* m_cboFontName;
    QToolButton *m_btnBaseLineGap, *m_btnSmallLineGap;
    QToolButton *m_btnBold, *m_btnItalic, *m_btnUnderline;
    QToolButton *m_btnCenter, *m_btnLeft, *m_btnRight;
    QLabel* m_lblPos;
    QToolButton *m_btnPosXM, *m_btnPosXP, *m_btnPosYM, *m_btnPosYP;
    QFrame* m_pnlColor;
    QList<ColourSwatch*> m_swatches;
    QFrame* m_pnlData;
    QTextEdit* m_edtData;
    QGroupBox* m_grpPreview;
    QLabel* m_imgPreview;
    QLabel* m_imgCap; // hidden: the capture of the surface, before spacing and shift
};
