// config.ini as any file may hold it: read, written back into the same document and read
// again, all in memory, as LoadConfig and SaveConfig do it around the file (whose own reading
// and writing tst_boardconfig covers).
#include "core/boardconfig.h"
#include "core/cp949.h"
#include "core/inifile.h"

#include <QDateTime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The boards' time zone, fixed so that runs do not depend on the machine's (Seoul kept daylight
// saving time in 1987 and 1988: skipped hours to reach). With TZ unset, glibc also looks at
// /etc/localtime again for every local time, a system call each.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "Asia/Seoul", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
    IniFile ini = IniFile::fromBytes(QByteArrayView(data, qsizetype(size)));
    BoardConfig config;
    QStringList errors;
    ReadConfig(config, ini, now, errors);
    WriteConfig(config, ini);
    // A value saved as it was loaded keeps its bytes, so it reads back the same. A value the
    // load changed (cut to its room) is written anew: text that CP949 cannot hold (from
    // undecodable bytes) is then stored as '?' and a line break inside it as a blank; blanks
    // around it are kept (the value is quoted).
    const auto stored = [](const QString& text) {
        QString kept = Cp949::decode(Cp949::encode(text));
        return kept.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    BoardConfig again;
    ReadConfig(again, IniFile::fromBytes(ini.toBytes()), now, errors);
    const auto same = [&stored](const QString& read, const QString& saved) {
        return read == saved || read == stored(saved);
    };
    // What was saved reads back the same.
    if (again.TxMode != config.TxMode || !same(again.IP, config.IP) || again.Port != config.Port ||
        !same(again.SchFile, config.SchFile) || !same(again.ComDevice, config.ComDevice)) {
        const auto hex = [](const QString& text) { return text.toUtf8().toHex(' '); };
        std::fprintf(stderr, "%d [%s] %d [%s] [%s]\n-> %d [%s] %d [%s] [%s]\n", config.TxMode,
                     hex(config.IP).constData(), config.Port, hex(config.SchFile).constData(),
                     hex(config.ComDevice).constData(), again.TxMode, hex(again.IP).constData(),
                     again.Port, hex(again.SchFile).constData(), hex(again.ComDevice).constData());
        __builtin_trap();
    }
    return 0;
}
