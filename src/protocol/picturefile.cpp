#include "picturefile.h"

#include "core/atomicwrite.h"
#include "core/safefile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// BMP layout: a 14-byte file header, then an info header whose first 4 bytes give its size.
constexpr qint64 FileHeaderSize = 14;
constexpr qint64 OffsetOfPixelOffset = 10; // bfOffBits, uint32
constexpr qint64 OffsetOfInfoSize = 14;    // biSize, uint32
// BITMAPCOREHEADER (12 bytes): width, height as uint16 at 18, 20; bit count uint16 at 24.
constexpr qint64 CoreHeaderSize = 12;
// BITMAPINFOHEADER and later: width, height int32 at 18, 22; bit count uint16 at 28;
// compression uint32 at 30; colours used uint32 at 46.
constexpr qint64 InfoHeaderSize = 40;

enum Compression : quint32
{
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3
};

quint32 readU32(QByteArrayView b, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 readU16(QByteArrayView b, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data()) + at;
    return quint16(p[0] | p[1] << 8);
}

QRgb paletteColour(QByteArrayView b, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data()) + at;
    return qRgb(p[2], p[1], p[0]); // stored blue, green, red, reserved
}

// What checkHeader found in a BMP's headers.
struct Header
{
    qint64 width = 0;
    qint64 height = 0; // negative when the rows are stored top-down
    int bits = 0;
    quint32 compression = Rgb;
    qint64 paletteAt = 0;        // where the palette starts
    qint64 colours = 0;          // palette entries, at 8 bits or fewer
    qint64 paletteEntrySize = 4; // 3 in the old 12-byte header
    qint64 pixelOffset = 0;
};

// Checks the headers as checkBmp describes and fills in h from them as far as it gets.
QString checkHeader(QByteArrayView bytes, Header& h)
{
    const qint64 size = bytes.size();
    if (size < FileHeaderSize + 4)
        return QStringLiteral("truncated BMP file header (%1 bytes)").arg(size);
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return QStringLiteral("not a BMP file");

    const qint64 infoSize = readU32(bytes, OffsetOfInfoSize);
    if (infoSize != CoreHeaderSize && infoSize != InfoHeaderSize && infoSize != 52 &&
        infoSize != 56 && infoSize != 108 && infoSize != 124)
        return QStringLiteral("unsupported BMP info header of %1 bytes").arg(infoSize);
    if (size < FileHeaderSize + infoSize)
        return QStringLiteral("truncated BMP info header");

    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = Rgb;
    qint64 coloursUsed = 0;
    qint64 paletteEntrySize = 4;
    if (infoSize == CoreHeaderSize) {
        width = readU16(bytes, 18);
        height = readU16(bytes, 20);
        bits = readU16(bytes, 24);
        paletteEntrySize = 3;
    } else {
        width = qint32(readU32(bytes, 18));
        height = qint32(readU32(bytes, 22));
        bits = readU16(bytes, 28);
        compression = readU32(bytes, 30);
        coloursUsed = readU32(bytes, 46);
    }
    h.width = width;
    h.height = height;
    h.bits = bits;
    h.compression = compression;

    if (width <= 0 || height == 0)
        return QStringLiteral("bad BMP size %1 x %2")
            .arg(QString::number(width), QString::number(height));
    const qint64 rows = std::llabs(height);
    if (width > PictureFile::MaxSide || rows > PictureFile::MaxSide ||
        width * rows > PictureFile::MaxPixels)
        return QStringLiteral("BMP too large (%1 x %2)")
            .arg(QString::number(width), QString::number(rows));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QStringLiteral("bad BMP bit count %1").arg(bits);

    const bool compressionFits = compression == Rgb ||
                                 (compression == Rle8 && bits == 8 && height > 0) ||
                                 (compression == Rle4 && bits == 4 && height > 0) ||
                                 (compression == BitFields && (bits == 16 || bits == 32));
    if (!compressionFits)
        return QStringLiteral("unsupported BMP compression %1 at %2 bits")
            .arg(compression)
            .arg(bits);

    // A plain info header keeps its three colour masks right behind itself.
    qint64 headersEnd = FileHeaderSize + infoSize;
    if (compression == BitFields && infoSize == InfoHeaderSize)
        headersEnd += 12;
    if (headersEnd > size)
        return QStringLiteral("truncated BMP colour masks");

    h.paletteAt = headersEnd;
    if (bits <= 8) {
        const qint64 colours = coloursUsed != 0 ? coloursUsed : qint64(1) << bits;
        if (colours > 256)
            return QStringLiteral("BMP palette of %1 colours").arg(colours);
        if (headersEnd + colours * paletteEntrySize > size)
            return QStringLiteral("BMP palette past the end of the file");
        h.colours = colours;
        h.paletteEntrySize = paletteEntrySize;
    }

    const qint64 pixelOffset = readU32(bytes, OffsetOfPixelOffset);
    if (pixelOffset < FileHeaderSize + infoSize)
        return QStringLiteral("BMP pixel offset %1 inside the header").arg(pixelOffset);
    if (pixelOffset >= size)
        return QStringLiteral("BMP pixel offset %1 past the end of the file").arg(pixelOffset);
    h.pixelOffset = pixelOffset;
    if (compression == Rgb || compression == BitFields) {
        const qint64 stride = (width * bits + 31) / 32 * 4;
        if (pixelOffset + stride * rows > size)
            return QStringLiteral("truncated BMP pixel data");
    }
    return {};
}

// The palette of a header checkHeader accepted: its entries, none above 8 bits.
QList<QRgb> readPalette(QByteArrayView bytes, const Header& h)
{
    QList<QRgb> palette;
    palette.reserve(h.colours);
    for (qint64 i = 0; i < h.colours; ++i)
        palette.append(paletteColour(bytes, h.paletteAt + h.paletteEntrySize * i));
    return palette;
}

// Expands RLE8 or RLE4 pixel data of a header checkHeader accepted. Every pixel starts black, so
// those the data skips (delta and end-of-line escapes, data that ends early) are defined; runs
// past the right or top edge are clipped. Each step takes at least two bytes of input and
// writes no pixel past the right edge, so the work is bounded by the file's size and the
// picture's width.
QImage expandRle(QByteArrayView bytes, const Header& h)
{
    const bool rle4 = h.compression == Rle4;
    const int width = int(h.width);
    const int height = int(h.height);
    const QList<QRgb> palette = readPalette(bytes, h);

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    int x = 0;
    int y = 0; // counted from the bottom row, as the file stores rows
    const auto put = [&](int index) {
        if (x < width && y < height && index < palette.size())
            reinterpret_cast<QRgb*>(image.scanLine(height - 1 - y))[x] = palette.at(index);
        ++x;
    };
    const qint64 size = bytes.size();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    qint64 at = h.pixelOffset;
    while (at + 1 < size && y < height) {
        const int count = data[at];
        const int value = data[at + 1];
        at += 2;
        if (count > 0) { // a run of count pixels; RLE4 alternates the two nibbles
            for (int i = 0; i < count && x < width; ++i)
                put(rle4 ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta: move right and up
            if (at + 1 >= size)
                break;
            // Past the right edge nothing is drawn until the next line: x stops there.
            x = std::min(x + data[at], width);
            y += data[at + 1];
            at += 2;
        } else { // value pixels stored as they are, padded to a 16-bit boundary
            const qint64 length = rle4 ? (value + 1) / 2 : value;
            if (at + length > size)
                break;
            for (int i = 0; i < value && x < width; ++i)
                put(rle4 ? (i % 2 == 0 ? data[at + i / 2] >> 4 : data[at + i / 2] & 0x0F)
                         : data[at + i]);
            at += length + (length % 2);
        }
    }
    return image;
}

// Decodes uncompressed pixel data of a header checkHeader accepted, at 24 bits or at 8 bits
// or fewer with a whole palette: the depths the board's pictures are stored in. Every pixel
// comes from the file (checkHeader has made sure the rows are all there); an index is always
// inside a whole palette. Null when the picture is another kind: Qt's reader takes those.
QImage decodePlain(QByteArrayView bytes, const Header& h)
{
    const bool wholePalette = h.bits <= 8 && h.colours == (qint64(1) << h.bits);
    if (h.compression != Rgb || (h.bits != 24 && !wholePalette))
        return {};
    const int width = int(h.width);
    const int rows = int(std::llabs(h.height));
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const QList<QRgb> palette = readPalette(bytes, h); // whole: every index is inside
    const qint64 stride = (h.width * h.bits + 31) / 32 * 4;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + h.pixelOffset;
    const int bits = h.bits;
    const int mask = (1 << bits) - 1;
    for (int y = 0; y < rows; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const std::uint8_t* in = data + stride * (h.height > 0 ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (bits == 24) {
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = qRgb(in[2], in[1], in[0]);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const qint64 bit = qint64(x) * bits;
            const int shift = 8 - bits - int(bit % 8); // the leftmost pixel in the high bits
            out[x] = palette.at((in[bit / 8] >> shift) & mask);
        }
    }
    return image;
}

} // namespace

QString PictureFile::checkBmp(QByteArrayView bytes, int* bitsPerPixel)
{
    Header header;
    const QString error = checkHeader(bytes, header);
    if (bitsPerPixel && header.bits != 0)
        *bitsPerPixel = header.bits;
    return error;
}

PictureFile::Loaded PictureFile::fromBytes(QByteArrayView bytes)
{
    Loaded result;
    Header header;
    result.error = checkHeader(bytes, header);
    result.bitsPerPixel = header.bits;
    if (!result.error.isEmpty())
        return result;

    // Qt's reader leaves the pixels an RLE file skips unwritten: RLE is expanded here.
    if (header.compression == Rle8 || header.compression == Rle4) {
        result.image = expandRle(bytes, header);
        if (result.image.isNull())
            result.error = QStringLiteral("BMP cannot be decoded: out of memory");
        return result;
    }

    result.image = decodePlain(bytes, header);
    if (!result.image.isNull())
        return result;

    // The reader reads the caller's bytes where they are: they outlive it.
    QByteArray view = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    const QImage decoded = reader.read();
    if (decoded.isNull()) {
        result.error = QStringLiteral("BMP cannot be decoded: %1").arg(reader.errorString());
        return result;
    }
    result.image = decoded.convertToFormat(QImage::Format_RGB32);
    return result;
}

PictureFile::Loaded PictureFile::load(const QString& path)
{
    // Regular files only, capped before anything is allocated: a name from a file may point
    // at a device or a FIFO.
    Loaded result;
    QByteArray bytes;
    if (!readRegularFile(path, MaxFileBytes, &bytes, &result.error))
        return result;
    return fromBytes(bytes);
}

QList<QRgb> PictureFile::boardPalette()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QByteArray PictureFile::toBmp(const QImage& image, int bitsPerPixel, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    if (image.isNull())
        return fail(QStringLiteral("no picture to save"));

    // Qt's BMP writer picks the depth from the image: Indexed8 with at most 16 colours gives
    // 4 bits, Indexed8 with more gives 8, RGB32 gives 24.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage out;
    switch (bitsPerPixel) {
    case 4:
        out = rgb.convertToFormat(QImage::Format_Indexed8, boardPalette(), Qt::ThresholdDither);
        break;
    case 8: {
        out = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        QList<QRgb> table = out.colorTable();
        while (table.size() < 256)
            table.append(qRgb(0, 0, 0)); // unused entries; keeps the file at 8 bits
        out.setColorTable(table);
        break;
    }
    case 24:
        out = rgb;
        break;
    default:
        return fail(QStringLiteral("unsupported BMP depth %1").arg(bitsPerPixel));
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(out))
        return fail(writer.errorString());
    return bytes;
}

bool PictureFile::save(const QImage& image, const QString& path, int bitsPerPixel, QString* error)
{
    const QByteArray bytes = toBmp(image, bitsPerPixel, error);
    if (bytes.isEmpty())
        return false;
    return writeFileAtomically(path, bytes, error);
}
