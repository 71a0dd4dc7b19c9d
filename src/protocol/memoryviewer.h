#pragma once

#include <QObject>
#include <QStandardItemModel>

class CommCore;

// What the memory viewer window (TfrmMem, "메모리 읽기") shows, without its widgets: the request
// it queues and the grid "주소" / "값" of the cells the board sent back.
//
// readPending is set when the request is queued and cleared when its answer is shown. Only an
// answer for the viewer's own first cell is taken; any other "r" answer (a counter or sensor
// read queued by another page) goes on to ApplyMemoryResult, so a request that was never
// answered cannot swallow the next one.
class MemoryViewer : public QObject
{
    Q_OBJECT
public:
    static constexpr int RowsMax = 100;

    // Installs itself as the memory viewer hook of comm; comm must outlive the viewer.
    explicit MemoryViewer(CommCore& comm, QObject* parent = nullptr);
    ~MemoryViewer() override;

    // "읽기": queues "r,<start>,<count>" with the texts exactly as typed and sets readPending.
    // A text that is not a number makes an entry the tick drops with its log line.
    void btnReadClick(const QString& startText, const QString& countText);
    bool readPending() const { return m_readPending; }

    // Fills the grid from an "r" answer (the 50-byte answer buffer): rows := the count of byte
    // 12, at most 100; row i holds cell byte 11 + i and the ValueText of value i. Only the
    // values the frame carries (valuesInFrame) get a row.
    void ShowMemoryResult(const QByteArray& frame, int valuesInFrame);

    // Header row "주소", "값"; one row per cell shown.
    QStandardItemModel* model() { return &m_model; }

signals:
    void resultShown();

private:
    bool takeAnswer(const QByteArray& frame);

    CommCore& m_comm;
    QStandardItemModel m_model;
    bool m_readPending = false;
    int m_requestedCell = -1; // first cell of the pending request; -1 when not a number
};
