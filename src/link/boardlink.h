#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// What the protocol needs of the link in use (serial port, TCP client or TCP server).
// A link works asynchronously on the main thread, never blocks it, and reports its texts
// (status bar panels 0 and 1, log lines) through signals; it knows nothing of queues.
class BoardLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Can a frame go out now? (port open / client connected / board bound to the slot)
    virtual bool isReady() const = 0;
    // Hands the bytes over without blocking; false when they could not be handed over.
    // A frame that does not reach the board simply gets no answer: the tick's time-out follows.
    virtual bool send(const QByteArray& bytes) = 0;

    // Links whose bytes wait for the tick's poll (the serial link) return true here and hand
    // them out through takeReceived(); the others emit received() as bytes arrive.
    virtual bool isPolled() const { return false; }
    virtual QByteArray takeReceived() { return {}; }

signals:
    void received(const QByteArray& bytes);
    // Text for a status bar panel (0 endpoint or open result, 1 link state).
    void statusText(int panel, const QString& text);
    // A line for the operator log.
    void logLine(const QString& text);
    // The byte stream starts afresh (a connection made, a new connection in the board's slot):
    // half an answer from before must not be joined with what comes now.
    void connectionReset();
    // isReady() changed, so nobody needs to poll it.
    void readyChanged(bool ready);

protected:
    // Emits readyChanged() when isReady() differs from what was last reported. Links call it
    // after anything that can open or close their way to the board.
    void reportReadiness()
    {
        const bool ready = isReady();
        if (ready == m_reportedReady)
            return;
        m_reportedReady = ready;
        emit readyChanged(ready);
    }

private:
    bool m_reportedReady = false;
};
