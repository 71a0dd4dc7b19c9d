#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>

// Files larger than this are not copied: the program's own files hold a few kilobytes.
inline constexpr qint64 MaxCopyBytes = 16 * 1024 * 1024;

// Replaces the file at path with bytes so that it is never left half-written: the bytes go to
// a temporary file in the same folder, named ".<target name>.<8 hex digits>.tmp", are flushed
// to disk and then renamed over the old file. On failure returns false with the system's
// message in *error; the old file is untouched.
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error);

// Replaces several files so that either every one holds its new bytes or every one keeps its
// old content (a data screen's settings and its picture): all new files are written and flushed
// first, then renamed over their targets one by one; should a rename fail, the files already
// replaced get their old content back (kept under a second name meanwhile). On failure returns
// false with the system's message in *error.
bool writeFilesAtomically(const QList<std::pair<QString, QByteArray>>& files, QString* error);

// Copies a regular file the same way: the destination is replaced whole or not at all.
bool copyFileAtomically(const QString& from, const QString& to, QString* error);

// Removes the temporary files a write killed midway left in folder: regular files named like
// those writeFileAtomically makes, and nothing else. Only call it while no write can be under
// way (at start, with the one-copy lock held). Returns the names removed.
QStringList removeStaleTemporaryFiles(const QString& folder);
