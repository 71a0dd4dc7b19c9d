#pragma once

#include <QDialog>

class AppCore;
class QLineEdit;
class QPushButton;
class QTableView;

// The board memory viewer "메모리 읽기". Created at start and kept until the end; the settings
// page's "메모리 읽기" shows it without closing anything. The request and the grid's rows live
// in AppCore's MemoryViewer; this window only edits and shows them.
class TfrmMem : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMem(AppCore& core, QWidget* parent = nullptr);

    AppCore& core() const { return m_core; }
    QLineEdit* edtStartAddr() const { return m_edtStartAddr; }
    QLineEdit* edtReadCnt() const { return m_edtReadCnt; }
    QPushButton* btnRead() const { return m_btnRead; }
    QTableView* grdMemList() const { return m_grdMemList; }

    // "읽기": queues the read of the typed first cell and count, as typed.
    void btnReadClick();
    // Shows the window centred on the main window, not modally.
    void showCentred(QWidget* mainWindow);

private:
    AppCore& m_core;
    QLineEdit* m_edtStartAddr = nullptr;
    QLineEdit* m_edtReadCnt = nullptr;
    QPushButton* m_btnRead = nullptr;
    QTableView* m_grdMemList = nullptr;
};
