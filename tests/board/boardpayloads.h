#pragma once

#include <QByteArray>
#include <QImage>

// "A" payloads for board tests, built from a picture whose sides are multiples of 8.
namespace {

// An "A" payload of a schedule item with the given header bytes 7 to 13, from image.
inline QByteArray payload(int number, const QImage& image, QByteArray headerTail)
{
    QByteArray bytes = QByteArray::fromHex("0000 00FF FF20 06");
    bytes[0] = char(number);
    bytes[5] = char(image.width() / 8);
    bytes[6] = char(image.height() / 8);
    bytes.append(headerTail);
    QByteArray red, green;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 8; ++x) {
            char r = 0, g = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const QRgb pixel = image.pixel(8 * x + bit, y);
                if (qRed(pixel) >= 128)
                    r = char(r | (0x80 >> bit));
                if (qGreen(pixel) >= 128)
                    g = char(g | (0x80 >> bit));
            }
            red.append(r);
            green.append(g);
        }
    return bytes + red + green;
}

// Header bytes 7 to 13 of an image item: effect, speed, 0, speed, hold, 0, speed.
inline QByteArray imageHeader(int effect, int speed, int hold)
{
    const char bytes[] = {char(effect), char(speed), 0, char(speed), char(hold), 0, char(speed)};
    return QByteArray(bytes, sizeof bytes);
}

} // namespace
