/*
 * Reads whole regular files under a size limit, and strips Windows or POSIX folders from stored
 * file names. readRegularFile reports through *exists whether the path names something, so callers
 * can tell a missing file from one they must not overwrite.
 */
#include "safefile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString bareFileName(const QString& name)
{
    // Windows files may hold either separator.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString bare = name.mid(cut + 1);
    // Example: C:\data\a.sch gives a.sch; "." and ".." give an empty name.
    return bare == u"." || bare == u".." ? QString() : bare;
}

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
                     bool* exists)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (exists)
        *exists = false;
    if (path.isEmpty())
        return fail(qt_error_string(ENOENT));
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        // ENOENT and ENOTDIR mean nothing is there. Any other open error, such as a permission
        // error, counts as existing.
        if (exists)
            *exists = openError != ENOENT && openError != ENOTDIR;
        return fail(qt_error_string(openError));
    }
    if (exists)
        *exists = true;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("not a regular file"));
    }
    // The size is checked before allocating, so an oversized file is never read.
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(QStringLiteral("file too large (%1 bytes)").arg(qint64(st.st_size)));
    }
    QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    // The file may change while it is read: never past the size allocated.
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int readError = errno;
            ::close(fd);
            return fail(qt_error_string(readError));
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    // A file that shrank while being read stops at EOF, and the buffer is cut to the bytes
    // actually read.
    data.truncate(got);
    *bytes = std::move(data);
    return true;
}
