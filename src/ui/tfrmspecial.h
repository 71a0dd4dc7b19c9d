#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;
class QTableWidget;
class QTextEdit;

// The special-character picker of the text editor. Created at start; shown modally from the
// editor, it inserts characters into the editor's surface until it is closed.
class TfrmSpecial : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSpecial(QWidget* parent = nullptr);

    // The editing surface the characters go into; the editor sets it.
    void setTarget(QTextEdit* target);

    QComboBox* cboSpecial() const { return m_cboSpecial; }
    QTableWidget* grdChar() const { return m_grdChar; }
    QPushButton* btnInput() const { return m_btnInput; }

public slots:
    void FormActivate();
    void cboSpecialChange();
    // Replaces the surface's selection with the current cell's character (nothing for an
    // empty cell), in the surface's attributes at the cursor. The picker stays open.
    void btnInputClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_cboSpecial = nullptr;
    QPushButton* m_btnInput = nullptr;
    QPushButton* m_btnExit = nullptr;
    QTableWidget* m_grdChar = nullptr;
    QPointer<QTextEdit> m_target;
};
