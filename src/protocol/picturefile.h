#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>

// Every board picture is a Windows bitmap (BMP). This is the one place that reads and writes
// them. Reading checks the header itself before the decoder sees a byte, so a truncated or
// hostile file fails with a reason instead of crashing or allocating gigabytes.
class PictureFile
{
public:
    // Limits on what a header may claim, checked before anything is decoded: a side of at most
    // MaxSide pixels and at most MaxPixels pixels in all (board pictures are 256 × 48, font
    // sheets 600 × 64), so that a tiny hostile file cannot cost more than a few megabytes.
    static constexpr int MaxSide = 4096;
    static constexpr qint64 MaxPixels = qint64(4096) * 1024;
    // Larger files are refused before they are read: MaxPixels at 32 bits plus headers.
    static constexpr qint64 MaxFileBytes = MaxPixels * 4 + 65536;

    struct Loaded
    {
        // Format_RGB32, the file's size; null on failure. Pixels an RLE file skips (delta and
        // end-of-line escapes) are black, as unlit on the board.
        QImage image;
        int bitsPerPixel = 0; // as the file stores it (1, 4, 8, 16, 24, 32)
        QString error;        // why the file was refused; empty on success
        bool ok() const { return error.isEmpty() && !image.isNull(); }
    };

    static Loaded load(const QString& path);
    static Loaded fromBytes(QByteArrayView bytes);

    // Empty when the BMP header is sound and everything it points at lies inside the bytes;
    // otherwise the reason. Sets *bitsPerPixel from the header when it gets that far.
    static QString checkBmp(QByteArrayView bytes, int* bitsPerPixel = nullptr);

    // The 16 swatch colours in their index order: black, maroon, green, olive, navy, purple,
    // teal, silver, gray, red, lime, yellow, blue, fuchsia, aqua, white.
    static QList<QRgb> boardPalette();

    // BMP bytes at 4, 8 or 24 bits per pixel. 4 maps every pixel to the nearest board palette
    // colour; 8 keeps up to 256 exact colours; 24 keeps every colour. Empty with *error for
    // another depth or a null image.
    static QByteArray toBmp(const QImage& image, int bitsPerPixel, QString* error);
    // The same, written atomically to path: the old file stays whole when writing fails.
    static bool save(const QImage& image, const QString& path, int bitsPerPixel, QString* error);
};
