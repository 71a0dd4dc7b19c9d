#include "atomicwrite.h"

#include "safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(QString* error, const QString& path, int errorCode)
{
    if (error)
        *error = QStringLiteral("Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(path), qt_error_string(errorCode));
    return false;
}

// Writes all of bytes, going on after short writes and interrupted calls.
bool writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Whether entry is named like the temporary file of a save, ".<name>.<8 hex digits>.tmp":
// of fileName, or of any name when fileName is empty.
bool isTemporaryName(QStringView entry, QStringView fileName)
{
    constexpr qsizetype Digits = 8;
    const QLatin1StringView suffix(".tmp");
    const qsizetype nameSize = entry.size() - 2 - Digits - suffix.size();
    if (nameSize < 1 || !entry.startsWith(u'.') || !entry.endsWith(suffix) ||
        entry.at(1 + nameSize) != u'.')
        return false;
    if (!fileName.isEmpty() && entry.mid(1, nameSize) != fileName)
        return false;
    const QStringView digits = entry.mid(2 + nameSize, Digits);
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// A save cut short by a crash or a kill leaves its temporary file behind. Removes the regular
// files in folder named like one (of fileName, or of any file when it is empty) and returns
// their names; links, folders and FIFOs of such a name are left alone.
QStringList removeTemporaries(const QString& folder, const QString& fileName)
{
    QStringList removed;
    // Names are matched here, without a name filter: a name may hold wildcard characters, and a
    // filter is a regular expression compiled for every listing (every save).
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (!isTemporaryName(name, fileName))
            continue;
        const QByteArray path = QFile::encodeName(entries.filePath());
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(path.constData()) == 0)
            removed.append(name);
    }
    removed.sort(); // the folder's order is the file system's
    return removed;
}

} // namespace

namespace {

// A new file written beside its target, ready to be renamed over it.
struct Prepared
{
    QString path;          // as the caller named it, for messages
    QByteArray finalName;  // the file replaced (a link's target)
    QByteArray tempName;   // the new bytes, flushed to disk
    QByteArray backupName; // a second name of the old file while a group is replaced
    QString folder;
    bool existed = false;
};

// A name ".<fileName>.<8 hex digits>.tmp" in folder that does not exist yet, made by make (an
// exclusive create or a link); false with errno set when make fails otherwise.
bool makeUniqueName(const QString& folder, const QString& fileName, QByteArray* name,
                    const std::function<int(const QByteArray&)>& make, int* result)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Concatenated, not arg()-chained: a "%1" in a folder name must stay as it is.
        *name = QFile::encodeName(folder + QStringLiteral("/.") + fileName + u'.' +
                                  QStringLiteral("%1").arg(QRandomGenerator::global()->generate(),
                                                           8, 16, QLatin1Char('0')) +
                                  QStringLiteral(".tmp"));
        *result = make(*name);
        if (*result >= 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

// Writes bytes to a temporary file beside the target of path and flushes it.
bool prepare(const QString& path, QByteArrayView bytes, Prepared* out, QString* error)
{
    // Through a symbolic link the file it points at is replaced, not the link.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    out->path = path;
    out->folder = QFileInfo(target).absolutePath();
    out->finalName = QFile::encodeName(target);

    struct stat old
    {
    };
    out->existed = ::stat(out->finalName.constData(), &old) == 0;
    if (out->existed && S_ISDIR(old.st_mode))
        return fail(error, path, EISDIR);

    // Only one copy of the program runs, so no other save can be using these.
    const QString fileName = QFileInfo(target).fileName();
    removeTemporaries(out->folder, fileName);

    // The temporary file must be in the same folder, or the rename would not be atomic.
    int fd = -1;
    if (!makeUniqueName(
            out->folder, fileName, &out->tempName,
            [](const QByteArray& name) {
                return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            },
            &fd))
        return fail(error, path, errno);

    const auto abandon = [&](int errorCode) {
        ::close(fd);
        ::unlink(out->tempName.constData());
        return fail(error, path, errorCode);
    };
    if (!writeAll(fd, bytes))
        return abandon(errno);
    if (out->existed) {
        // The new file keeps the old one's permissions and, where allowed, its owner.
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; the file then belongs to us, which is fine.
        }
    }
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int closeError = errno;
        ::unlink(out->tempName.constData());
        return fail(error, path, closeError);
    }
    return true;
}

void discard(const QList<Prepared>& files)
{
    for (const Prepared& file : files) {
        ::unlink(file.tempName.constData());
        if (!file.backupName.isEmpty())
            ::unlink(file.backupName.constData());
    }
}

} // namespace

bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error)
{
    return writeFilesAtomically({{path, bytes.toByteArray()}}, error);
}

bool writeFilesAtomically(const QList<std::pair<QString, QByteArray>>& files, QString* error)
{
    QList<Prepared> prepared;
    for (const auto& [path, bytes] : files) {
        Prepared file;
        if (!prepare(path, bytes, &file, error)) {
            discard(prepared);
            return false;
        }
        prepared.append(file);
    }
    // With more than one file, each old file keeps a second name until all are replaced, so
    // that a failed rename can put the ones already replaced back.
    if (prepared.size() > 1) {
        for (Prepared& file : prepared) {
            if (!file.existed)
                continue;
            int result = -1;
            const QString fileName = QFileInfo(QFile::decodeName(file.finalName)).fileName();
            const QByteArray old = file.finalName;
            if (!makeUniqueName(
                    file.folder, fileName, &file.backupName,
                    [&old](const QByteArray& name) {
                        return ::link(old.constData(), name.constData());
                    },
                    &result)) {
                const int linkError = errno;
                file.backupName.clear();
                discard(prepared);
                return fail(error, file.path, linkError);
            }
        }
    }
    for (qsizetype i = 0; i < prepared.size(); ++i) {
        if (::rename(prepared[i].tempName.constData(), prepared[i].finalName.constData()) == 0)
            continue;
        const int renameError = errno;
        for (qsizetype j = 0; j < i; ++j) {
            const Prepared& done = prepared[j];
            if (done.existed)
                ::rename(done.backupName.constData(), done.finalName.constData());
            else
                ::unlink(done.finalName.constData());
        }
        discard(prepared.mid(i));
        for (qsizetype j = 0; j < i; ++j)
            if (!prepared[j].backupName.isEmpty())
                ::unlink(prepared[j].backupName.constData());
        return fail(error, prepared[i].path, renameError);
    }
    for (const Prepared& file : std::as_const(prepared)) {
        if (!file.backupName.isEmpty())
            ::unlink(file.backupName.constData());
        syncFolder(QFile::encodeName(file.folder));
    }
    return true;
}

bool copyFileAtomically(const QString& from, const QString& to, QString* error)
{
    QByteArray bytes;
    QString reason;
    if (!readRegularFile(from, MaxCopyBytes, &bytes, &reason)) {
        if (error)
            *error =
                QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(from), reason);
        return false;
    }
    return writeFileAtomically(to, bytes, error);
}

QStringList removeStaleTemporaryFiles(const QString& folder)
{
    return removeTemporaries(folder, {});
}
