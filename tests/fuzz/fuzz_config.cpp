// config.ini as any file may hold it: loaded, saved over itself and loaded again.
#include "core/boardconfig.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir; // one folder for the whole run; a file per input in it
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
    BoardConfig config;
    LoadConfig(config, path, now);
    QString error;
    if (!SaveConfig(config, path, &error))
        return 0;
    BoardConfig again;
    LoadConfig(again, path, now);
    // What was saved reads back the same.
    if (again.TxMode != config.TxMode || again.IP != config.IP || again.Port != config.Port ||
        again.SchFile != config.SchFile || again.ComDevice != config.ComDevice)
        __builtin_trap();
    return 0;
}
