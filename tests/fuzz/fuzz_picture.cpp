// Picture files as any disk may hold them: the BMP reader, then the board's bit planes of
// whatever it accepted.
#include "protocol/bitplanes.h"
#include "protocol/picturefile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PictureFile::Loaded loaded =
        PictureFile::fromBytes(QByteArrayView(data, qsizetype(size)));
    if (!loaded.ok())
        return 0;
    const QImage& image = loaded.image;
    if (image.format() != QImage::Format_RGB32)
        __builtin_trap();
    const int bytesPerRow = image.width() / 8;
    const int rows = image.height() / 8 * 8;
    std::vector<std::uint8_t> planes(size_t(2 * bytesPerRow * rows) + 1);
    BitPlanes::encode(image, bytesPerRow, rows, planes.data(),
                      planes.data() + size_t(bytesPerRow * rows));
    return 0;
}
