// The virtual board's side of the wire: command frames reassembled from pieces of any size.
#include "commandassembler.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CommandAssembler assembler;
    qsizetype wholeFrameBytes = 0;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = std::min<std::size_t>(1 + data[at] % 32, size - at);
        for (const CommandAssembler::Frame& frame :
             assembler.feed(QByteArrayView(data + at, qsizetype(piece)))) {
            // A frame is its header, letter, payload and check byte, as long as it says.
            if (frame.bytes.size() != frame.length + 6 || frame.payload.size() != frame.length - 2)
                __builtin_trap();
            wholeFrameBytes += frame.bytes.size();
        }
        at += piece;
    }
    if (wholeFrameBytes > qsizetype(size))
        __builtin_trap();
    return 0;
}
