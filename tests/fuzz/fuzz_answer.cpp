// The program's side of the wire: answer frames reassembled byte by byte and acted upon, with
// an image entry waiting for its answer so that "OK", error and memory answers all take effect.
#include "core/boardconfig.h"
#include "protocol/commcore.h"

#include <QDateTime>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A mode without a link: frames are built and go nowhere, so the entry is sent and waits
    // for its answer (with a serial link that never opens it would wait at the head instead,
    // and every tick would drop the bytes received so far).
    BoardConfig config;
    config.TxMode = 3;
    CommCore core(config);
    const QDateTime fixed(QDate(2026, 12, 12), QTime(12, 0));
    core.setClock([fixed] { return fixed; });
    core.EnqueueCommand(QStringLiteral("T,0,시간"));
    for (int i = 0; i < CommCore::AnswerTimeoutTicks + 1; ++i)
        core.RunTick();
    // In pieces as a link delivers them: the first byte of each piece says how long it is.
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = std::min<std::size_t>(1 + data[at] % 64, size - at);
        core.feedBytes(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(piece)));
        at += piece;
        core.RunTick();
    }
    return 0;
}
