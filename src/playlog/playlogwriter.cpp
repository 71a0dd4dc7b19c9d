/*
 * Runs a worker thread that owns a PlayLogDatabase. start opens the file on that thread and can
 * prune it first; append queues events under the mutex; the thread takes the whole waiting list as
 * one batch each time it wakes. m_busy and m_waiting together tell flush when nothing is pending,
 * and m_stopping lets stop end the loop only once the queue is empty. The Written callback runs on
 * the worker thread after opening and after each batch.
 */
#include "playlog/playlogwriter.h"

#include "playlog/playlogdatabase.h"

PlayLogWriter::~PlayLogWriter()
{
    stop();
}

void PlayLogWriter::start(const QString& path, qint64 pruneBeforeMs, Written written)
{
    // Joins any earlier thread first so start can be called again; assigning to a std::thread that
    // is still joinable would call std::terminate.
    stop();
    m_stopping = false;
    m_written = std::move(written);
    m_busy = true; // opening counts as work, so that flush() waits for it
    m_thread = std::thread([this, path, pruneBeforeMs] { run(path, pruneBeforeMs); });
}

void PlayLogWriter::append(const PlayLogEvent& event)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.append(event);
    }
    m_wake.notify_one();
}

void PlayLogWriter::flush()
{
    if (!m_thread.joinable())
        return;
    std::unique_lock lock(m_mutex);
    // Returns only once the thread has finished opening and the batch it took, and nothing more
    // waits; run signals m_idle under the same mutex.
    m_idle.wait(lock, [this] { return !m_busy && m_waiting.isEmpty(); });
}

void PlayLogWriter::stop()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void PlayLogWriter::run(QString path, qint64 pruneBeforeMs)
{
    PlayLogDatabase db;
    QString error;
    bool usable = db.open(path, &error);
    if (usable && pruneBeforeMs > 0 && db.pruneBefore(pruneBeforeMs, &error) < 0)
        usable = false;
    if (m_written)
        m_written(error);
    // A file that cannot be used drops what comes; the error was reported once.
    std::unique_lock lock(m_mutex);
    m_busy = false;
    m_idle.notify_all();
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.isEmpty(); });
        // The loop ends only with an empty queue, so records appended before stop are still
        // written.
        if (m_waiting.isEmpty() && m_stopping)
            break;
        // The whole list is taken at once and the lock is released during the insert, so append
        // never waits for the disk.
        const QList<PlayLogEvent> batch = std::exchange(m_waiting, {});
        m_busy = true;
        lock.unlock();
        error.clear();
        if (usable) {
            const bool ok = db.insert(batch, &error);
            if (m_written)
                m_written(ok ? QString() : error);
        }
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
    lock.unlock();
    db.close();
}
