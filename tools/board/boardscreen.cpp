/*
 * Bridges board memory and stored pictures to the data-screen types: it collects live values from
 * memory and the board clock, builds a digit font from a picture, and copies field descriptions
 * into a fixed-size array.
 */
#include "boardscreen.h"

#include <cmath>

namespace BoardScreen {
namespace {
constexpr int HeaderWidthBytes = 8;
constexpr int HeaderGap = 11;

// Non-finite or huge values read as 0, since converting them to an integer is undefined.
qint64 whole(float value)
{
    const double v = value;
    return std::isfinite(v) && std::fabs(v) < 1e15 ? qint64(v) : 0;
}
} // namespace

LiveValues liveValues(const BoardMemory& memory, const QDateTime& boardNow)
{
    // Cells 1 to 6 hold counter 1; reading them through memory computes days achieved and rate for
    // boardNow.
    const QList<float> counter = memory.read(1, 6, boardNow);
    LiveValues values;
    // The remainder keeps each start date part to at most five digits.
    values.startYear = int(whole(counter.value(0)) % 100000);
    values.startMonth = int(whole(counter.value(1)) % 100000);
    values.startDay = int(whole(counter.value(2)) % 100000);
    values.targetDay = whole(counter.value(3));
    values.achievedDays = whole(counter.value(4));
    values.achievementRate = whole(counter.value(5));
    values.curTemp = memory.value(41);
    values.curHum = memory.value(42);
    values.tempDisplayMin = memory.value(47); // OnDo_Disp_Min, fifth setting of sensor 1
    values.time = boardNow.time();
    return values;
}

DigitFont font(const BoardPicture& picture)
{
    if (picture.header.size() < BoardPicture::HeaderSize || picture.image.isNull())
        return {};
    // Only pixels lit both red and green, that is yellow, become white ink; all others turn black.
    QImage sheet = picture.image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(sheet.scanLine(y));
        for (int x = 0; x < sheet.width(); ++x)
            line[x] = qRed(line[x]) && qGreen(line[x]) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    // Glyph width comes from header byte 8 and the gap from byte 11; the height is the whole
    // picture.
    return DigitFont(sheet, std::uint8_t(picture.header.at(HeaderWidthBytes)), sheet.height(),
                     std::uint8_t(picture.header.at(HeaderGap)));
}

DisplayFields displayFields(const QList<BoardField>& fields)
{
    DisplayFields result{};
    // Fields beyond the array's size are dropped; unused entries stay value-initialised, their
    // first member false.
    for (int i = 0; i < fields.size() && i < int(result.size()); ++i) {
        const BoardField& f = fields.at(i);
        result[size_t(i)] = {true,   f.x,        f.y,     f.font, ColorCode(f.color),
                             f.cell, f.totalLen, f.dotLen};
    }
    return result;
}

} // namespace BoardScreen
