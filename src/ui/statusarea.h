#pragma once

#include <QWidget>

class BandedScrollStyle;
class CommCore;
class ImageView;
class QGroupBox;
class QLabel;
class QListView;

// The top 164 pixels of the main window: on the left what the board shows ("전광판 표출 현황":
// imgMon, lblMonSchNo, lblMonFunc, the log lstLog), on the right what is being sent
// ("전광판 전송 현황": imgTx, lblNoReply, the queues lstTx and lstTxDat). It only shows the
// communication core's state.
class StatusArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AreaHeight = 164; // pixels

    explicit StatusArea(CommCore& comm, QWidget* parent = nullptr);

    ImageView* imgMon() const { return m_imgMon; }
    ImageView* imgTx() const { return m_imgTx; }
    QLabel* lblMonSchNo() const { return m_lblMonSchNo; }
    QLabel* lblMonFunc() const { return m_lblMonFunc; }
    QLabel* lblNoReply() const { return m_lblNoReply; }
    QListView* lstLog() const { return m_lstLog; }
    QListView* lstTx() const { return m_lstTx; }
    QListView* lstTxDat() const { return m_lstTxDat; }

private:
    QListView* makeList(const char* name, QWidget* parent, const QRect& geometry);

    BandedScrollStyle* m_scrollStyle = nullptr; // the lists' vertical scroll bars
    ImageView* m_imgMon = nullptr;
    ImageView* m_imgTx = nullptr;
    QLabel* m_lblMonSchNo = nullptr;
    QLabel* m_lblMonFunc = nullptr;
    QLabel* m_lblNoReply = nullptr;
    QListView* m_lstLog = nullptr;
    QListView* m_lstTx = nullptr;
    QListView* m_lstTxDat = nullptr;
};
