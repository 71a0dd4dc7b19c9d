// Runs every file of a fuzz target's corpus (seeds and reproducers of past findings) through
// its LLVMFuzzerTestOneInput once, so that the ordinary and sanitizer builds test them too.
// The folder comes from SORVAK_FUZZ_CORPUS or the first argument.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char* argv[])
{
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("SORVAK_FUZZ_CORPUS");
    // A target without seeds yet is skipped (exit 77), not passed.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        std::printf("SKIP: no corpus folder (%s)\n", qPrintable(folder));
        return 77;
    }
    int runs = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        // A copy of exactly the file's size, so that reading past it is caught by the sanitizer.
        auto* copy =
            static_cast<std::uint8_t*>(std::malloc(bytes.isEmpty() ? 1 : size_t(bytes.size())));
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
        LLVMFuzzerTestOneInput(copy, size_t(bytes.size()));
        std::free(copy);
        ++runs;
    }
    std::printf("%d inputs from %s\n", runs, qPrintable(folder));
    return runs > 0 ? 0 : 77;
}
