#pragma once

#include "playlog/playlogevent.h"

#include <QList>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Writes play log records on a thread of its own, so that the main thread only hands a record
// over. The thread writes whatever is waiting at once, in one transaction, so a record is on
// disk a moment after it was handed over: a killed program loses at most that record.
class PlayLogWriter
{
public:
    // Called on the writer thread after each write, with the error text (empty when written).
    using Written = std::function<void(const QString& error)>;

    PlayLogWriter() = default;
    ~PlayLogWriter();
    PlayLogWriter(const PlayLogWriter&) = delete;
    PlayLogWriter& operator=(const PlayLogWriter&) = delete;

    // Starts the thread on the database file; records made before pruneBeforeMs are deleted
    // first (0: none). Opening happens on the thread; a failure comes through written.
    void start(const QString& path, qint64 pruneBeforeMs, Written written);
    // Hands one record over; never waits for the disk.
    void append(const PlayLogEvent& event);
    // Waits until every record handed over is written (or failed).
    void flush();
    // Writes what is waiting and ends the thread.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

private:
    void run(QString path, qint64 pruneBeforeMs);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QList<PlayLogEvent> m_waiting;
    bool m_busy = false;
    bool m_stopping = false;
    Written m_written;
};
