#pragma once

#include <QString>

// The rule that only one copy of the program runs on the machine. The lock is an exclusive
// flock() on the file "<name>.lock" in /tmp, which every user and session shares; the file is
// made readable by everyone so that another user's copy can test the same lock. The kernel drops
// a flock when its holder ends, however it ends, so a killed copy never blocks the next start;
// the descriptor is close-on-exec, so programs started from here (the file browser) do not
// inherit it. The lock file is never opened through a symbolic link, and anything at its path
// that is not a regular file (a link, a folder, a FIFO) is refused like an unusable folder.
// SORVAK_LOCK_DIR moves the lock to another folder: tests use it so that a copy an
// operator runs on the same machine does not interfere.
class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process holds the lock now.
    bool tryLock();
    // True when another process holds the lock: this copy must not run.
    bool heldElsewhere() const { return m_heldElsewhere; }
    void release();

    QString path() const { return m_path; }
    // Why the lock file could not be opened, if it could not (the program then runs unguarded).
    QString error() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};
