#include "boardtransport.h"

#include "virtualboard.h"

BoardTransport::BoardTransport(VirtualBoard* board, QObject* parent)
    : QObject(parent), m_board(board)
{
    // Queued: write() and drop() are virtual, and a drop must not happen inside feed().
    connect(board, &VirtualBoard::send, this, [this](const QByteArray& bytes) { write(bytes); });
    connect(
        board, &VirtualBoard::dropRequested, this, [this] { drop(); }, Qt::QueuedConnection);
}
