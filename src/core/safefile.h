#pragma once

#include <QByteArray>
#include <QString>

// Reading files whose names come from outside (a schedule line, a font slot, config.ini).
//
// A name stored in a file is a bare file name inside one of the workspace folders: only its
// file-name part is used, so "../../dev/zero" or "/etc/passwd" cannot reach outside the folder.
QString bareFileName(const QString& name);

// Reads the whole of a regular file of at most maxBytes bytes. A FIFO, a device, a folder or a
// larger file is refused without blocking and without allocating more than maxBytes. On failure
// returns false with the reason in *error (the system's message or a short English text);
// *exists tells whether something was found at path at all.
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
                     bool* exists = nullptr);
