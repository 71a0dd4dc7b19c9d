#pragma once

#include "ui/previewgroups.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

class AppCore;
class Dialogs;
class ImageView;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Tab 3, "데이터 표출 편집": the display-field editor of the nine data screens. It edits the
// in-memory fields of the chosen screen through the working field, shows the screen with its
// live fields through the one data screen drawing module, writes the screen's display-field
// file and queues its display coordinates.
class DisplayTab : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FontViewWidth = 600;
    static constexpr int FontViewHeight = 64;

    DisplayTab(AppCore& core, Dialogs& dialogs, QWidget* parent = nullptr);

    AppCore& core() const { return m_core; }
    // The 13 rows of the list, row k standing for slot k; the number before the first comma is
    // the board memory cell.
    static const QStringList& rowLabels();

    // The window's set-up: first screen chosen, "Font #1" to "Font #5", the previews placed,
    // the four extra colour buttons hidden.
    void setUp();
    void pageReset();

    const QImage& picture() const { return m_picture; }
    int screen() const;

    void cboItemDispStrClick();
    void btnReadDispStrClick();
    void btnSaveDispStrClick();
    void btnTxDispStrClick();
    void lstElemDispClick();
    void btnDispModifyClick();
    void cboFontTypeClick();
    void btnDispRClick();
    void btnDispGClick();
    void btnDispYClick();
    void scbHorDispScroll();
    void scbVerDispScroll();

private:
    void buildControls();
    void fillList();
    // The memory cell of the selected row's label; −1 with no row selected.
    int labelCell() const;
    void takeControls();
    void store();
    void render();
    void showFont();
    int usedFieldsBesides(int row) const;
    int selectedRow() const;
    void selectRow(int row);
    bool writeFields();
    void setColour(int code);

    AppCore& m_core;
    Dialogs& m_dialogs;
    QImage m_picture;

    QComboBox* m_cboItemDispStr = nullptr;
    QPushButton* m_btnSaveDispStr = nullptr;
    QListWidget* m_lstElemDisp = nullptr;
    QCheckBox* m_chkUse = nullptr;
    QComboBox* m_cboFontType = nullptr;
    QList<QPushButton*> m_hiddenColours;
    QSpinBox* m_edtDispXPos = nullptr;
    QSpinBox* m_edtDispYPos = nullptr;
    QSpinBox* m_edtTotalLen = nullptr;
    QSpinBox* m_edtDotLen = nullptr;
    // grpDispStrech with imgDispStrech, scbHorDisp and scbVerDisp; grpDisp with imgDisp.
    PreviewGroups m_preview{};
    ImageView* m_imgFont = nullptr;
    QList<QRadioButton*> m_kindButtons;
    QPlainTextEdit* m_mmLog = nullptr;
};
