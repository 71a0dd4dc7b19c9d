#pragma once

#include <QByteArrayView>

#include <cstdint>

class Dialogs;
class QImage;
class QRect;
class QString;

// The shared utility of the program; holds no state.
class TCommFunc
{
public:
    // start combined by exclusive-or with each of the first count bytes of data.
    // A count of 0 or less returns start.
    static std::uint8_t ComputeBcc(std::uint8_t start, const std::uint8_t* data, int count)
    {
        for (int i = 0; i < count; ++i)
            start ^= data[i];
        return start;
    }
    static std::uint8_t ComputeBcc(std::uint8_t start, QByteArrayView data)
    {
        return ComputeBcc(start, reinterpret_cast<const std::uint8_t*>(data.data()),
                          int(data.size()));
    }

    // Fills the rectangle of the picture with black. right and bottom are exclusive, as in a
    // Windows RECT; the rectangle is clipped to the picture. A null picture stays null.
    static void FillBlack(QImage& picture, int left, int top, int right, int bottom);

    // Loads the BMP file into picture, which takes the file's size. If it cannot be loaded for
    // any reason, fills rect (x, y, width, height) of the picture black instead and, when tell is
    // set and dialogs is given, shows "<file name> 파일을 읽을 수 없습니다.". Returns whether the
    // file was loaded; never throws.
    static bool LoadPictureOrBlank(QImage& picture, const QString& path, const QRect& rect,
                                   bool tell, Dialogs* dialogs);
};
