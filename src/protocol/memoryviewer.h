#pragma once

#include <QObject>
#include <QStandardItemModel>

class CommCore;
enum class EntryOutcome;

// What the memory viewer window (TfrmMem, "메모리 읽기") shows, without its widgets: the request
// it queues and the grid "주소" / "값" of the cells the board sent back.
//
// The viewer has at most one request pending: readPending is set when it is queued and cleared
// when its answer is shown or the entry ends otherwise (refused, timed out, cancelled, answered
// for another cell). Only the answer to the viewer's own entry, once the tick has sent it, is
// taken; every other "r" answer (a counter or sensor read queued by another page, an equal
// entry queued before the viewer's) goes on to ApplyMemoryResult, so a viewer request never
// changes the counter or sensor values. The typed cell is read by the queue's own parser.
class MemoryViewer : public QObject
{
    Q_OBJECT
public:
    static constexpr int RowsMax = 100;

    // Installs itself as the memory viewer hook of comm; comm must outlive the viewer.
    explicit MemoryViewer(CommCore& comm, QObject* parent = nullptr);
    ~MemoryViewer() override;

    // "읽기": queues "r,<start>,<count>" with the texts exactly as typed and sets readPending.
    // A text that is not a number makes an entry the tick drops with its log line; nothing is
    // then awaited. While a request is pending nothing is queued and the result is false.
    bool btnReadClick(const QString& startText, const QString& countText);
    bool readPending() const { return m_readPending; }

    // Fills the grid from an "r" answer (the 50-byte answer buffer): rows := the count of byte
    // 12, at most 100; row i holds cell byte 11 + i and the ValueText of value i. Only the
    // values the frame carries (valuesInFrame) get a row.
    void ShowMemoryResult(const QByteArray& frame, int valuesInFrame);

    // Header row "주소", "값"; one row per cell shown.
    QStandardItemModel* model() { return &m_model; }

signals:
    void resultShown();
    void readPendingChanged(bool pending);

private:
    bool takeAnswer(const QByteArray& frame);
    void entryMoved(const QString& entry, EntryOutcome outcome, quint64 id);
    void forgetIfGone();
    void setPending(bool pending);

    CommCore& m_comm;
    QStandardItemModel m_model;
    bool m_readPending = false;
    quint64 m_pendingId = 0;  // the entry as queued (CommCore's entry id)
    int m_requestedCell = -1; // its first cell as the board receives it (low byte)
    bool m_sent = false;      // the tick sent it; its answer is awaited
};
