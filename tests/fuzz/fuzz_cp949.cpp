// CP949 text from files and the wire: decoded, encoded again and cut to a byte budget.
#include "core/cp949.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = Cp949::decode(QByteArrayView(data, qsizetype(size)));
    const QByteArray bytes = Cp949::encode(text);
    if (Cp949::byteLength(text) != bytes.size())
        __builtin_trap();
    const qsizetype budget = size > 0 ? data[0] : 0;
    if (Cp949::byteLength(Cp949::truncated(text, budget)) > budget)
        __builtin_trap();
    return 0;
}
