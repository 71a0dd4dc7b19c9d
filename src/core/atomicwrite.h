#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes so that it is never left half-written: the bytes go to
// a temporary file in the same folder, are flushed to disk and then renamed over the old file.
// On failure returns false with the system's message in *error; the old file is untouched.
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error);

// Copies a file the same way: the destination is replaced whole or not at all.
bool copyFileAtomically(const QString& from, const QString& to, QString* error);
