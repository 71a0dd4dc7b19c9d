#include "protocol/memoryviewer.h"

#include "protocol/commcore.h"
#include "protocol/valuetext.h"

#include <algorithm>

namespace {
constexpr int OffsetFirstCell = 11;
constexpr int OffsetCount = 12;
constexpr int OffsetValues = 13;
} // namespace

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
    if (!m_readPending || frame.size() <= OffsetCount ||
        quint8(frame[OffsetFirstCell]) != m_requestedCell)
        return false;
    // The answer's last byte before the check byte: at most nine values fit in a frame.
    const int valuesInFrame = std::clamp((m_comm.channel().rxEnd - OffsetValues) / 4, 0, RowsMax);
    ShowMemoryResult(frame, valuesInFrame);
    m_readPending = false;
    return true;
}

void MemoryViewer::ShowMemoryResult(const QByteArray& frame, int valuesInFrame)
{
    if (frame.size() <= OffsetCount)
        return;
    const int first = quint8(frame[OffsetFirstCell]);
    const int rows = std::min({int(quint8(frame[OffsetCount])), RowsMax, valuesInFrame});
    m_model.removeRows(0, m_model.rowCount());
    for (int i = 0; i < rows; ++i) {
        m_model.appendRow(
            {new QStandardItem(QString::number(first + i)),
             new QStandardItem(ValueText(ReadSingleLE(frame, OffsetValues + 4 * i)))});
    }
    emit resultShown();
}
