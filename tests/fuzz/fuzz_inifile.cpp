// INI documents as any file may hold them: parsed, read, changed and written again.
#include "core/inifile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IniFile ini = IniFile::fromBytes(QByteArrayView(data, qsizetype(size)));
    for (const QString& section : ini.sectionNames()) {
        for (const QString& key : ini.keyNames(section)) {
            ini.readString(section, key, {});
            ini.readInteger(section, key, 0);
            ini.readFloat(section, key, 0);
        }
    }
    ini.writeString(QStringLiteral("SYSTEM"), QStringLiteral("IP"), QStringLiteral("10.0.0.1"));
    const QByteArray written = ini.toBytes();
    // What was written reads back with the value just set.
    if (IniFile::fromBytes(written).readString(QStringLiteral("SYSTEM"), QStringLiteral("IP"),
                                               {}) != QStringLiteral("10.0.0.1"))
        __builtin_trap();
    return 0;
}
