#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lockFolder()
{
    const QString folder = qEnvironmentVariable("SORVAK_LOCK_DIR");
    return folder.isEmpty() ? QStringLiteral("/tmp") : folder;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : m_path(lockFolder() + u'/' + name + QStringLiteral(".lock"))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

bool SingleInstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    m_heldElsewhere = false;
    m_error.clear();
    const QByteArray path = QFile::encodeName(m_path);
    // An existing lock file may belong to another user: open it without O_CREAT, which a
    // sticky /tmp refuses for other users' files. A read-only descriptor is enough for flock.
    // Never through a symbolic link (O_NOFOLLOW), and O_NONBLOCK so that a FIFO put in its
    // place cannot hang the start.
    constexpr int OpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.constData(), OpenFlags);
    if (fd < 0 && errno == ENOENT) {
        // Only a file made here and now is given its mode; O_EXCL also refuses a link planted
        // in the meantime.
        fd = ::open(path.constData(), OpenFlags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0)
            ::fchmod(fd, 0644);   // whatever the umask, others must be able to open it
        else if (errno == EEXIST) // another copy made it first
            fd = ::open(path.constData(), OpenFlags);
    }
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_error = QStringLiteral("not a regular file");
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        m_heldElsewhere = (err == EWOULDBLOCK);
        if (!m_heldElsewhere)
            m_error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::release()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it would let a third copy lock a fresh file while a second
    // still waits on the old one.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
