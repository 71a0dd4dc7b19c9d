#include "protocol/memoryviewer.h"

#include "protocol/commcore.h"
#include "protocol/framecodec.h"
#include "protocol/queueentry.h"
#include "protocol/valuetext.h"

#include <algorithm>

MemoryViewer::MemoryViewer(CommCore& comm, QObject* parent) : QObject(parent), m_comm(comm)
{
    m_model.setHorizontalHeaderLabels({QStringLiteral("주소"), QStringLiteral("값")});
    m_comm.setMemoryViewerHook([this](const QByteArray& frame) { return takeAnswer(frame); });
    connect(&m_comm, &CommCore::entryOutcome, this, &MemoryViewer::entryMoved);
    // An entry taken out of the queue by any other way is no longer awaited either.
    QStringListModel* queue = m_comm.txModel();
    connect(queue, &QAbstractItemModel::rowsRemoved, this, &MemoryViewer::forgetIfGone);
    connect(queue, &QAbstractItemModel::modelReset, this, &MemoryViewer::forgetIfGone);
}

MemoryViewer::~MemoryViewer()
{
    m_comm.setMemoryViewerHook({});
}

bool MemoryViewer::btnReadClick(const QString& startText, const QString& countText)
{
    if (m_readPending)
        return false;
    const QString line = QStringLiteral("r,%1,%2").arg(startText, countText);
    const quint64 id = m_comm.EnqueueCommand(line);
    // The cell is read as the tick will read it when it sends the entry.
    const std::optional<QueueEntry> entry = QueueEntry::parse(line);
    if (!entry || entry->letter != 'r')
        return true; // dropped by the tick with its log line
    m_pendingId = id;
    m_requestedCell = entry->number & 0xFF; // the board receives the low byte and echoes it
    m_sent = false;
    setPending(true);
    return true;
}

void MemoryViewer::setPending(bool pending)
{
    if (pending == m_readPending)
        return;
    m_readPending = pending;
    if (!pending)
        m_sent = false;
    emit readPendingChanged(pending);
}

void MemoryViewer::entryMoved(const QString&, EntryOutcome outcome, quint64 id)
{
    if (!m_readPending || id != m_pendingId)
        return;
    if (outcome == EntryOutcome::Sent)
        m_sent = true;
    else // confirmed without its answer shown (another cell), refused, timed out or cancelled
        setPending(false);
}

void MemoryViewer::forgetIfGone()
{
    if (m_readPending && !m_comm.isQueued(m_pendingId))
        setPending(false);
}

bool MemoryViewer::takeAnswer(const QByteArray& frame)
{
    if (!m_readPending || !m_sent || frame.size() <= AnswerOffset::Count ||
        quint8(frame[AnswerOffset::FirstCell]) != m_requestedCell)
        return false;
    // The answer's last byte before the check byte: at most nine values fit in a frame.
    const int valuesInFrame =
        std::clamp((m_comm.channel().rxEnd - AnswerOffset::Values) / 4, 0, RowsMax);
    ShowMemoryResult(frame, valuesInFrame);
    setPending(false);
    return true;
}

void MemoryViewer::ShowMemoryResult(const QByteArray& frame, int valuesInFrame)
{
    if (frame.size() <= AnswerOffset::Count)
        return;
    const int first = quint8(frame[AnswerOffset::FirstCell]);
    const int rows = std::min({int(quint8(frame[AnswerOffset::Count])), RowsMax, valuesInFrame});
    m_model.removeRows(0, m_model.rowCount());
    for (int i = 0; i < rows; ++i) {
        m_model.appendRow(
            {new QStandardItem(QString::number(first + i)),
             new QStandardItem(ValueText(ReadSingleLE(frame, AnswerOffset::Values + 4 * i)))});
    }
    emit resultShown();
}
