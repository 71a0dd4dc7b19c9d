/*
 * Builds the fixed-height status strip as two side-by-side group boxes, each HalfWidth wide: the
 * left holds the monitor picture, two labels and the log list, the right holds the transmit
 * picture, the no-reply warning and two queue lists. The three lists take their models from the
 * CommCore passed in and share one scroll-bar style. The no-reply label is kept in step with the
 * core through its noReplyChanged signal.
 */
#include "ui/statusarea.h"

#include "protocol/commcore.h"
#include "ui/bandedscrollstyle.h"
#include "ui/cachedgroupbox.h"
#include "ui/imageview.h"
#include "ui/linesizedelegate.h"

#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

namespace {
constexpr int HalfWidth = 637; // the window's 1274 pixels split in two
} // namespace

StatusArea::StatusArea(CommCore& comm, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlStatus"));
    setFixedHeight(AreaHeight);
    // Must exist before the first makeList call, because makeList puts this one style on every
    // list's vertical scroll bar.
    m_scrollStyle = new BandedScrollStyle(this);

    // Left: what the board shows.
    auto* grpMon = new CachedGroupBox(QStringLiteral("전광판 표출 현황"), this);
    grpMon->setObjectName(QStringLiteral("grpMon"));
    // Inset 4 pixels inside its half: 637 - 8 = 629 pixels wide and 164 - 4 = 160 high.
    grpMon->setGeometry(4, 2, HalfWidth - 8, AreaHeight - 4);
    m_imgMon = new ImageView(grpMon);
    m_imgMon->setObjectName(QStringLiteral("imgMon"));
    // The two board views get their place, size and black picture, and the monitor labels
    // their waiting texts, from the window's set-up at its first activation.
    m_lblMonSchNo = new QLabel(grpMon);
    m_lblMonSchNo->setObjectName(QStringLiteral("lblMonSchNo"));
    m_lblMonSchNo->setGeometry(7, 86, 256, 22);
    m_lblMonFunc = new QLabel(grpMon);
    m_lblMonFunc->setObjectName(QStringLiteral("lblMonFunc"));
    m_lblMonFunc->setGeometry(7, 112, 256, 22);
    // Fills the left group to the right of the 272-pixel picture column: 637 - 8 - 272 - 8 = 349
    // pixels wide.
    m_lstLog = makeList("lstLog", grpMon, QRect(272, 20, HalfWidth - 8 - 272 - 8, 130));
    m_lstLog->setModel(comm.logModel());
    m_lstLog->setItemDelegate(new LineSizeDelegate(m_lstLog));

    // Right: what is being sent.
    auto* grpTx = new CachedGroupBox(QStringLiteral("전광판 전송 현황"), this);
    grpTx->setObjectName(QStringLiteral("grpTx"));
    // Starts 4 pixels past the middle, mirroring the left group's inset.
    grpTx->setGeometry(HalfWidth + 4, 2, HalfWidth - 8, AreaHeight - 4);
    auto* grpTxImage = new CachedGroupBox(QStringLiteral("전송 이미지"), grpTx);
    grpTxImage->setObjectName(QStringLiteral("grpTxImage"));
    grpTxImage->setGeometry(8, 18, 272, 132);
    m_imgTx = new ImageView(grpTxImage);
    m_imgTx->setObjectName(QStringLiteral("imgTx"));
    m_lblNoReply = new QLabel(QStringLiteral("전광판 응답 없음!!"), grpTxImage);
    m_lblNoReply->setObjectName(QStringLiteral("lblNoReply"));
    m_lblNoReply->setGeometry(7, 86, 258, 40);
    m_lblNoReply->setWordWrap(true);
    m_lblNoReply->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Starts from the core's present state, so the label is right even if the signal fired before
    // this widget existed.
    m_lblNoReply->setVisible(comm.isNoReplyVisible());
    m_lstTx = makeList("lstTx", grpTx, QRect(288, 20, 166, 130));
    m_lstTx->setModel(comm.txModel());
    // Takes the rest of the right group: 637 - 8 - 460 - 8 = 161 pixels wide.
    m_lstTxDat = makeList("lstTxDat", grpTx, QRect(460, 20, HalfWidth - 8 - 460 - 8, 130));
    m_lstTxDat->setModel(comm.txDatModel());

    // An empty text changes only the visibility and keeps the label's last wording. With this
    // widget as the context object, the connection ends when the widget is destroyed.
    connect(&comm, &CommCore::noReplyChanged, this, [this](bool visible, const QString& text) {
        if (!text.isEmpty())
            m_lblNoReply->setText(text);
        m_lblNoReply->setVisible(visible);
    });
}

// Every list made here is read-only, allows one selected row and uses the shared m_scrollStyle, so
// that member must already be set.
QListView* StatusArea::makeList(const char* name, QWidget* parent, const QRect& geometry)
{
    auto* list = new QListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(geometry);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalScrollBar()->setStyle(m_scrollStyle);
    return list;
}
