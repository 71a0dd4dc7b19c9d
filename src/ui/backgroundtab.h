#pragma once

#include "ui/previewgroups.h"

#include <QImage>
#include <QWidget>

class AppCore;
class Dialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// Tab 2, "데이타 배경 편집": the background screen editor of the nine data screens. It edits the
// background of the screen last read (AppCore's DataBackground) through the working element,
// shows the rendered background at board size and enlarged, writes the screen's background file
// and rendered bitmap, and queues the bitmap for the board.
class BackgroundTab : public QWidget
{
    Q_OBJECT
public:
    BackgroundTab(AppCore& core, Dialogs& dialogs, QWidget* parent = nullptr);

    AppCore& core() const { return m_core; }
    // The window's set-up: first screen chosen, installed fonts listed, the previews and their
    // groups placed, the four extra colour buttons hidden.
    void setUp();
    // Font "굴림체" 10 bold, red, the first row selected, the picture black.
    void pageReset();

    // The rendered background, what Save and Transmit write.
    const QImage& picture() const { return m_picture; }
    int screen() const;

    void cboItemClick();
    void btnReadBackClick();
    void btnSaveBackClick();
    void btnTxBackClick();
    void btnFileFindClick();
    void btnBackImgDeleteClick();
    void lstElementClick();
    void btnItemInClick();
    void btnModifyClick();
    void btnItemDelClick();
    void btnBackRClick();
    void btnBackGClick();
    void btnBackYClick();
    void scbHorBackScroll();
    void scbVerBackScroll();

private:
    void buildControls();
    // Whether the files can hold the text and the font name; false after telling the operator.
    bool holdsTexts();
    // Whether the board can take the picture; false after telling the operator.
    bool fitsTheBoard();
    void takeControls();
    void refillList();
    void DrawBackground();
    // Steps 1 and 2 of Save: both files, or a message and false.
    bool writeScreen();
    void setColour(int code);
    // After a scroll: the controls into the selected row, which is drawn where it now stands.
    void moveSelected();
    int selectedRow() const;
    void selectRow(int row);
    void showFontName(const QString& name);

    AppCore& m_core;
    Dialogs& m_dialogs;
    QImage m_picture;
    QString m_refusedText; // the text a scroll bar last refused, told once

    QComboBox* m_cboItem = nullptr;
    QPushButton* m_btnReadBack = nullptr;
    QPushButton* m_btnSaveBack = nullptr;
    QPushButton* m_btnTxBack = nullptr;
    QLineEdit* m_edtBackImg = nullptr;
    QPushButton* m_btnFileFind = nullptr;
    QPushButton* m_btnBackImgDelete = nullptr;
    QComboBox* m_cboFontName = nullptr;
    QSpinBox* m_edtFontSize = nullptr;
    QCheckBox* m_chkBold = nullptr;
    QLineEdit* m_edtText = nullptr;
    QSpinBox* m_edtXPos = nullptr;
    QSpinBox* m_edtYPos = nullptr;
    QList<QPushButton*> m_hiddenColours;
    QListWidget* m_lstElement = nullptr;
    // grpBackStrech with imgBackPartStrech, scbHorBack and scbVerBack; grpBack with imgBackPart.
    PreviewGroups m_preview{};
};
