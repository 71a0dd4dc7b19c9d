#pragma once

#include <QObject>
#include <QString>

class VirtualBoard;

// Carries bytes between one link and the virtual board: received bytes go to
// VirtualBoard::feed, the board's send() goes out on the link, and the board's dropRequested()
// closes the link. One board connection at a time. The board is not owned.
class BoardTransport : public QObject
{
    Q_OBJECT
public:
    BoardTransport(VirtualBoard* board, QObject* parent);

    // Starts listening, connecting or opening; false when that failed for good.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isConnected() const = 0;

signals:
    void connected(const QString& peer);
    void disconnected();
    // What the link is doing, for the operator of the board program.
    void status(const QString& text);

protected:
    VirtualBoard* board() const { return m_board; }
    // Hands the bytes to the link; dropped when nothing is connected.
    virtual void write(const QByteArray& bytes) = 0;
    // Closes the current connection, as a board that loses its link would.
    virtual void drop() = 0;

private:
    VirtualBoard* m_board;
};
