/*
 * Draws data screen items the way the board shows them. render takes the item's picture and draws
 * every live field received for its screen. Each field's values come from the board's memory and
 * the given time. It uses digit fonts built lazily from the board's font pictures. The fonts are
 * cached in a mutable member and dropped through the connection made in the constructor whenever a
 * new picture arrives, so the next render rebuilds them.
 */
#include "boarddatascreen.h"

#include "datascreens/datascreenrenderer.h"
#include "virtualboard.h"

#include <limits>

namespace {

constexpr int FirstFontItem = 50;

// Glyph sheets are lit exactly white: the board lights a pixel of both planes.
QImage sheetOf(const QImage& picture)
{
    QImage sheet = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(sheet.scanLine(y));
        for (int x = 0; x < sheet.width(); ++x)
            line[x] = qRed(line[x]) >= 128 && qGreen(line[x]) >= 128 ? qRgb(255, 255, 255)
                                                                     : qRgb(0, 0, 0);
    }
    return sheet;
}

} // namespace

BoardDataScreen::BoardDataScreen(const VirtualBoard* board, QObject* parent)
    : QObject(parent), m_board(board)
{
    // Any picture may be a font picture, so the cached fonts are dropped and rebuilt on the next
    // render.
    connect(board, &VirtualBoard::pictureReceived, this, [this] { m_fonts.reset(); });
}

DigitFonts BoardDataScreen::fontsOf(const VirtualBoard& board)
{
    DigitFonts fonts;
    for (int slot = 0; slot < int(fonts.size()); ++slot) {
        const auto picture = board.picture(FirstFontItem + slot);
        if (!picture)
            continue;
        // Header bytes are read as unsigned, so values above 127 do not turn negative.
        const auto byte = [&picture](int i) { return int(std::uint8_t(picture->header.at(i))); };
        fonts[size_t(slot)] =
            DigitFont(sheetOf(picture->image), byte(8), picture->image.height(), byte(11));
    }
    return fonts;
}

LiveValues BoardDataScreen::valuesFor(const BoardMemory& memory, int cell, const QDateTime& now)
{
    LiveValues values;
    // Cells 1–10 map to counter 1, 11–20 to counter 2 and 21–26 to counter 3; any other cell uses
    // counter 1. For example, cell 15 gives counter 2 and base 11, so the start date is read from
    // cells 11 to 13 and the target from 14.
    const int counter = cell >= 1 && cell <= 26 ? (cell - 1) / 10 + 1 : 1;
    const int base = 1 + 10 * (counter - 1);
    values.startYear = int(memory.value(base));
    values.startMonth = int(memory.value(base + 1));
    values.startDay = int(memory.value(base + 2));
    values.targetDay = qint64(memory.value(base + 3));
    values.achievedDays = memory.achievedDays(counter, now.date());
    values.achievementRate = qint64(memory.achievementRate(counter, now.date()));
    // Cells 61–62 use sensor 2 and 81–82 sensor 3, read from cells 61/62 and 81/82; every other
    // cell reads sensor 1 at 41 and 42.
    const int sensor = cell == 61 || cell == 62 ? 2 : cell == 81 || cell == 82 ? 3 : 1;
    values.curTemp = memory.value(41 + 20 * (sensor - 1));
    values.curHum = memory.value(42 + 20 * (sensor - 1));
    // The board measures: whatever it holds is a value read, never the "not read" stand-in.
    values.tempDisplayMin = -std::numeric_limits<double>::infinity();
    values.time = now.time();
    return values;
}

QImage BoardDataScreen::render(const PlaybackItem& item, const QDateTime& now) const
{
    // Screen numbers outside 1 to DataScreen::Count mark an image item, which is returned
    // untouched.
    if (item.screen < 1 || item.screen > DataScreen::Count)
        return item.picture;
    if (!m_fonts)
        m_fonts = fontsOf(*m_board);
    QImage target = item.picture.convertToFormat(QImage::Format_RGB32);
    // Each received field becomes an enabled field, with values worked out for its own cell, and
    // is drawn on the same target in turn.
    for (const BoardField& received : m_board->displayFields(item.screen)) {
        DisplayField field;
        field.Use = true;
        field.X = received.x;
        field.Y = received.y;
        field.FontType = received.font;
        field.Color = ColorCode(received.color);
        field.MemAddr = received.cell;
        field.TotalLen = received.totalLen;
        field.DotLen = received.dotLen;
        const LiveValues values = valuesFor(m_board->memory(), received.cell, now);
        DrawField(target, field, FieldText(field.MemAddr, field.DotLen, values), *m_fonts);
    }
    return target;
}
