#include "datascreens/backgroundpicture.h"

#include "core/koreanfontnames.h"
#include "core/safefile.h"
#include "datascreens/colorcode.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace BackgroundPicture {

QString fontFamily(const QString& storedName)
{
    return KoreanFontNames::family(storedName);
}

QFont elementFont(const BackgroundElement& element)
{
    QFont font(fontFamily(element.FontName));
    // Points at 96 dpi, rounded as Windows does (MulDiv); a size below one pixel draws at one.
    // Computed wide: the size is clamped when read, but an element may come from anywhere.
    const qint64 points = std::clamp<qint64>(element.FontSize, BackgroundElement::MinFontSize,
                                             BackgroundElement::MaxFontSize);
    font.setPixelSize(int(std::max<qint64>(1, (points * 96 + 36) / 72)));
    font.setBold(element.Bold);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QImage toBoardPalette(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32)
        .convertToFormat(QImage::Format_Indexed8, PictureFile::boardPalette(),
                         Qt::ThresholdDither | Qt::AvoidDither)
        .convertToFormat(QImage::Format_RGB32);
}

QImage render(const DataBackground& background, const QString& dataFolder)
{
    QImage picture(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The name is a bare file name; anything else in it never reaches outside the Data folder.
    const QString name = bareFileName(background.Image);
    if (!name.isEmpty()) {
        const QString path = QDir(dataFolder).filePath(name);
        if (QFileInfo(path).isFile()) {
            const PictureFile::Loaded loaded = PictureFile::load(path);
            if (loaded.ok())
                picture = loaded.image;
        }
    }
    picture = toBoardPalette(picture);
    drawElements(picture, background);
    return picture;
}

void drawElements(QImage& picture, const DataBackground& background)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setClipRect(picture.rect());
    for (const BackgroundElement& element : background.Elements) {
        if (element.isFree())
            continue;
        const QRgb rgb = ColorCodes::toRgb(element.Color);
        const QFont font = elementFont(element);
        painter.setFont(font);
        painter.setPen(QColor(rgb));
        // The position is the top-left corner of the text's cell; Qt places text by baseline.
        const QFontMetrics metrics(font, &picture);
        const auto position = [](int value) {
            return int(std::clamp<qint64>(value, BackgroundElement::MinPosition,
                                          BackgroundElement::MaxPosition));
        };
        painter.drawText(position(element.X), position(element.Y) + metrics.ascent(), element.Text);
    }
}

bool save(const QImage& picture, const QString& path, QString* error)
{
    return PictureFile::save(picture, path, 4, error);
}

} // namespace BackgroundPicture
