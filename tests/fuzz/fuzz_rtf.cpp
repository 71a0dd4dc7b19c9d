// libFuzzer entry point for the RTF reader. Not built by default; a fuzz build compiles this
// file with -fsanitize=fuzzer and links sorvak_editor:
//   clang++ -std=c++20 -fsanitize=fuzzer,address,undefined fuzz_rtf.cpp ... -lsorvak_editor
// The parser alone needs no application object; filling a document only touches QTextDocument's
// data structures, never fonts, so no QGuiApplication either.

#include "editor/rtfreader.h"

#include <QTextDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const RtfReader::Result result = RtfReader::parse(bytes);
    if (result.ok()) {
        QTextDocument document;
        RtfReader::fill(result.paragraphs, &document);
    }
    return 0;
}
