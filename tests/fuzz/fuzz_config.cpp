// config.ini as any file may hold it: loaded, saved over itself and loaded again.
#include "core/boardconfig.h"
#include "core/cp949.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder for the whole run, in memory where possible: every save syncs to disk.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/sorvak-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/sorvak-fuzz-XXXXXX"));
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
    // Text that CP949 cannot hold (from undecodable bytes) is stored as '?', a line break
    // inside a value as a blank, and values are read without blanks around them (a value cut to
    // its room may end in one): compare the stored form.
    const auto stored = [](const QString& text) {
        QString kept = Cp949::decode(Cp949::encode(text));
        return kept.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '))
            .trimmed();
    };
    config.IP = stored(config.IP);
    config.SchFile = stored(config.SchFile);
    config.ComDevice = stored(config.ComDevice);
    BoardConfig again;
    LoadConfig(again, path, now);
    // What was saved reads back the same.
    if (again.TxMode != config.TxMode || again.IP != config.IP || again.Port != config.Port ||
        again.SchFile != config.SchFile || again.ComDevice != config.ComDevice) {
        const auto hex = [](const QString& text) { return text.toUtf8().toHex(' '); };
        std::fprintf(stderr, "%d [%s] %d [%s] [%s]\n-> %d [%s] %d [%s] [%s]\n", config.TxMode,
                     hex(config.IP).constData(), config.Port, hex(config.SchFile).constData(),
                     hex(config.ComDevice).constData(), again.TxMode, hex(again.IP).constData(),
                     again.Port, hex(again.SchFile).constData(), hex(again.ComDevice).constData());
        __builtin_trap();
    }
    return 0;
}
