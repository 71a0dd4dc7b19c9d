/*
 * Decodes an "A" payload into a BoardPicture: it checks the item number, the size bytes and the
 * exact length, keeps the 14 header bytes, and expands the red and green bit planes into an RGB32
 * image.
 */
#include "boardpicture.h"

std::optional<BoardPicture> BoardPicture::decode(QByteArrayView payload, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Bytes 5 and 6 give the size, so the whole header must be present before they are read.
    if (payload.size() < HeaderSize)
        return fail(QStringLiteral("picture payload of %1 bytes is shorter than its header")
                        .arg(payload.size()));
    const auto byte = [&payload](qsizetype i) { return int(std::uint8_t(payload.at(i))); };
    const int item = byte(0);
    if (item < FirstItem || item > LastItem)
        return fail(QStringLiteral("picture item %1 is outside 1 to 54").arg(item));
    const int rowBytes = byte(5);
    // Byte 6 counts blocks of 8 rows.
    const int rows = 8 * byte(6);
    if (rowBytes == 0 || rows == 0)
        return fail(QStringLiteral("picture %1 has no pixels").arg(item));
    const qsizetype planeSize = qsizetype(rowBytes) * rows;
    // For example, width byte 32 and height byte 6 give 256 × 48, planes of 32 × 48 = 1536 bytes,
    // and so exactly 14 + 3072 = 3086 bytes.
    if (payload.size() != HeaderSize + 2 * planeSize)
        return fail(QStringLiteral("picture %1: %2 bytes, but a %3 x %4 picture needs %5")
                        .arg(item)
                        .arg(payload.size())
                        .arg(rowBytes * 8)
                        .arg(rows)
                        .arg(HeaderSize + 2 * planeSize));

    BoardPicture picture;
    picture.item = item;
    picture.header = payload.first(HeaderSize).toByteArray();
    picture.image = QImage(rowBytes * 8, rows, QImage::Format_RGB32);
    picture.image.fill(Qt::black);
    const qsizetype red = HeaderSize;
    const qsizetype green = HeaderSize + planeSize;
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.image.scanLine(y));
        for (int x = 0; x < rowBytes; ++x) {
            const qsizetype offset = qsizetype(y) * rowBytes + x;
            const int r = byte(red + offset);
            const int g = byte(green + offset);
            for (int bit = 0; bit < 8; ++bit) {
                const int mask = 0x80 >> bit;
                // Mask 0x80 is the leftmost pixel of each byte; a pixel with both plane bits set
                // comes out yellow (255, 255, 0).
                line[x * 8 + bit] = qRgb(r & mask ? 255 : 0, g & mask ? 255 : 0, 0);
            }
        }
    }
    return picture;
}
