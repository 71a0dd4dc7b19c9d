/*
 * Turns the board's stored pictures, memory and clock into images. renderItem() chooses by item
 * number: a data-screen item is drawn through renderDataScreen(), a data-kind picture gets its
 * screen's fields, and any other picture is returned as stored. drawFields() runs the drawing
 * module with the live values at the given time. renderShown() falls back to a black image of
 * board size.
 */
#include "boardscreen.h"
#include "datascreens/datascreenrenderer.h"
#include "virtualboard.h"

// What the board holds and lights: pictures, sensor values and the drawn data screens.

std::optional<BoardPicture> VirtualBoard::picture(int item) const
{
    const auto it = m_pictures.constFind(item);
    if (it == m_pictures.cend())
        return std::nullopt;
    return *it;
}

bool VirtualBoard::savePicturePng(int item, const QString& path) const
{
    const auto it = m_pictures.constFind(item);
    return it != m_pictures.cend() && it->image.save(path, "PNG");
}

void VirtualBoard::setTemperature(int sensor, float value)
{
    // Sensor s uses cell 41 + 20(s-1) for temperature (41, 61, 81) and the next cell for humidity
    // (42, 62, 82); other sensor numbers are ignored.
    if (sensor >= 1 && sensor <= 3)
        m_memory.setValue(41 + 20 * (sensor - 1), value);
}

void VirtualBoard::setHumidity(int sensor, float value)
{
    if (sensor >= 1 && sensor <= 3)
        m_memory.setValue(42 + 20 * (sensor - 1), value);
}

QImage VirtualBoard::renderDataScreen(int screen) const
{
    if (screen < 1 || screen > DataScreen::Count)
        return {};
    // Screen 3 takes item 43 as its background; without one, a null image is passed.
    const auto background = m_pictures.constFind(40 + screen);
    return drawFields(background != m_pictures.cend() ? background->image : QImage(), screen,
                      boardTime());
}

QImage VirtualBoard::renderItem(int item) const
{
    // This check comes before the picture lookup, so item 43 is drawn as screen 3 and never
    // returned as a bare picture.
    if (item > BoardPicture::LastScheduleItem && item <= 40 + DataScreen::Count)
        return renderDataScreen(item - 40);
    const auto it = m_pictures.constFind(item);
    if (item < BoardPicture::FirstItem || it == m_pictures.cend())
        return {};
    // Header byte 9 is 128 for an item of the data kind, byte 10 then names its screen.
    if (std::uint8_t(it->header.at(9)) == 128)
        return drawFields(it->image, std::uint8_t(it->header.at(10)), boardTime());
    return it->image;
}

QImage VirtualBoard::drawFields(const QImage& background, int screen, const QDateTime& now) const
{
    QImage target;
    RenderDataScreen(target, background, BoardScreen::displayFields(m_fields.value(screen)),
                     BoardScreen::liveValues(m_memory, now), m_fonts);
    return target;
}

QImage VirtualBoard::renderShown() const
{
    // A dark board, or an item with nothing to render, gives a black image of board size.
    QImage shown = m_shownItem > 0 ? renderItem(m_shownItem) : QImage();
    if (shown.isNull()) {
        shown = QImage(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
        shown.fill(Qt::black);
    }
    return shown;
}

bool VirtualBoard::saveShownPng(const QString& path) const
{
    return renderShown().save(path, "PNG");
}
