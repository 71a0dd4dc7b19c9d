#include "protocol/memoryviewer.h"

#include "protocol/commcore.h"
#include "protocol/framecodec.h"
#include "protocol/valuetext.h"

#include <algorithm>

MemoryViewer::MemoryViewer(CommCore& comm, QObject* parent) : QObject(parent), m_comm(comm)
{
    m_model.setHorizontalHeaderLabels({QStringLiteral("주소"), QStringLiteral("값")});
    m_comm.setMemoryViewerHook([this](const QByteArray& frame) { return takeAnswer(frame); });
}

MemoryViewer::~MemoryViewer()
{
    m_comm.setMemoryViewerHook({});
}

void MemoryViewer::btnReadClick(const QString& startText, const QString& countText)
{
    m_comm.EnqueueCommand(QStringLiteral("r,%1,%2").arg(startText, countText));
    bool ok = false;
    const int start = startText.trimmed().toInt(&ok);
    // The board receives the low byte of the first cell and echoes it.
    m_requestedCell = ok ? (start & 0xFF) : -1;
    m_readPending = true;
}

bool MemoryViewer::takeAnswer(const QByteArray& frame)
{
    if (!m_readPending || frame.size() <= AnswerOffset::Count ||
        quint8(frame[AnswerOffset::FirstCell]) != m_requestedCell)
        return false;
    // The answer's last byte before the check byte: at most nine values fit in a frame.
    const int valuesInFrame =
        std::clamp((m_comm.channel().rxEnd - AnswerOffset::Values) / 4, 0, RowsMax);
    ShowMemoryResult(frame, valuesInFrame);
    m_readPending = false;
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
