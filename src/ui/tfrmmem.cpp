/*
 * Builds the non-modal memory reader window: two line edits for the start address and the count, a
 * read button and a read-only table whose model belongs to the core's memory viewer. The button
 * hands both texts, unparsed, to the viewer. The viewer's pending signal keeps the button disabled
 * while a read is outstanding, so the window itself holds no request state.
 */
#include "ui/tfrmmem.h"

#include "app/appcore.h"
#include "protocol/memoryviewer.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TfrmMem::TfrmMem(AppCore& core, QWidget* parent) : QDialog(parent), m_core(core)
{
    setObjectName(QStringLiteral("frmMem"));
    setWindowTitle(QStringLiteral("메모리 읽기"));
    setModal(false);

    m_edtStartAddr = new QLineEdit(this);
    m_edtStartAddr->setObjectName(QStringLiteral("edtStartAddr"));
    m_edtReadCnt = new QLineEdit(this);
    m_edtReadCnt->setObjectName(QStringLiteral("edtReadCnt"));
    m_btnRead = new QPushButton(QStringLiteral("읽기"), this);
    m_btnRead->setObjectName(QStringLiteral("btnRead"));
    m_grdMemList = new QTableView(this);
    m_grdMemList->setObjectName(QStringLiteral("grdMemList"));
    m_grdMemList->setAccessibleName(QStringLiteral("메모리 값"));
    // The table shows the viewer's own model, so rows appear as the viewer fills that model, with
    // nothing copied here.
    m_grdMemList->setModel(m_core.memoryViewer().model());
    m_grdMemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdMemList->verticalHeader()->hide();
    m_grdMemList->horizontalHeader()->setStretchLastSection(true);

    auto* startLabel = new QLabel(QStringLiteral("시작 주소 "), this);
    startLabel->setBuddy(m_edtStartAddr);
    auto* countLabel = new QLabel(QStringLiteral("정보 개수"), this);
    countLabel->setBuddy(m_edtReadCnt);

    auto* layout = new QGridLayout(this);
    layout->addWidget(startLabel, 0, 0);
    layout->addWidget(m_edtStartAddr, 0, 1);
    layout->addWidget(countLabel, 1, 0);
    layout->addWidget(m_edtReadCnt, 1, 1);
    layout->addWidget(m_btnRead, 0, 2, 2, 1);
    layout->addWidget(m_grdMemList, 2, 0, 1, 3);
    setFixedSize(320, 360);

    connect(m_btnRead, &QPushButton::clicked, this, &TfrmMem::btnReadClick);
    // One request at a time: "읽기" waits until the board answered or the entry ended.
    connect(&m_core.memoryViewer(), &MemoryViewer::readPendingChanged, m_btnRead,
            [this](bool pending) { m_btnRead->setEnabled(!pending); });
    // Sets the starting state, since the signal only reports later changes; a window created while
    // a read is pending starts disabled.
    m_btnRead->setEnabled(!m_core.memoryViewer().readPending());
}

void TfrmMem::btnReadClick()
{
    m_core.memoryViewer().btnReadClick(m_edtStartAddr->text(), m_edtReadCnt->text());
}

void TfrmMem::showCentred(QWidget* mainWindow)
{
    // With a null main window the position is left as it is.
    if (mainWindow)
        move(mainWindow->geometry().center() - rect().center());
    show();
    // Brings an already visible window to the front again; show() alone would leave it where it is
    // in the stacking order.
    raise();
}
