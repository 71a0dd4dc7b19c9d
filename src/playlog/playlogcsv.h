#pragma once

#include "playlog/playlogday.h"

#include <QByteArray>
#include <QString>

// A day's records as CSV (UTF-8 with a byte order mark, so spreadsheet programs read the
// Korean texts): one row per record with the local time and its UTC offset.
namespace PlayLogCsv {

QByteArray toCsv(const PlayLogDay& day);
// Writes atomically; false with the reason.
bool save(const PlayLogDay& day, const QString& path, QString* error);

} // namespace PlayLogCsv
