#include "boardtransport.h"

#include "virtualboard.h"

BoardTransport::BoardTransport(VirtualBoard* board, QObject* parent)
    : QObject(parent), m_board(board)
{
    // Answers go out at once. A drop is queued: it must not close the link inside feed(), while
    // the link's own read handler is still running.
    connect(board, &VirtualBoard::send, this, [this](const QByteArray& bytes) { write(bytes); });
    connect(
        board, &VirtualBoard::dropRequested, this, [this] { drop(); }, Qt::QueuedConnection);
}
