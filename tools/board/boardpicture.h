#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// One picture as the board holds it: the 14-byte header of the "A" payload and the picture that
// the red and green planes light. Header: 0 item number, 5 width in bytes of 8 pixels,
// 6 height in blocks of 8 rows, 7 to 13 effect, speed, hold time and the data-screen bytes.
struct BoardPicture
{
    static constexpr int HeaderSize = 14;
    static constexpr int FirstItem = 1;
    static constexpr int LastItem = 54;
    static constexpr int LastScheduleItem = 40;

    int item = 0;
    QByteArray header;
    QImage image; // RGB32, each pixel black, red, green or yellow

    int effect() const { return std::uint8_t(header.at(7)); }
    int speed() const { return std::uint8_t(header.at(8)); }
    int holdTenths() const { return std::uint8_t(header.at(11)); }

    // Decodes an "A" payload: header, red plane, green plane; each plane 8 × (H/8) rows of W/8
    // bytes, leftmost pixel in the top bit. Fails (with the reason in error) when the item number
    // is outside 1 to 54 or the length does not match the header's size.
    static std::optional<BoardPicture> decode(QByteArrayView payload, QString* error = nullptr);
};
