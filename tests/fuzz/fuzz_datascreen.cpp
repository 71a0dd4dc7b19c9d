// Data screen files as any disk may hold them, in one INI document: the background file
// ("Background", "Element_1" to "Element_20"), the display-field file ("Element_1" to
// "Element_17") and a digit font's side file ("Font"), plus the live values ("Live"). The
// background is drawn as the editor draws it, the fields as every preview draws them.
#include "core/boardconfig.h"
#include "core/inifile.h"
#include "datascreens/backgroundpicture.h"
#include "datascreens/datascreenfiles.h"
#include "datascreens/datascreenrenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>

namespace {

// A font sheet with every glyph cell lit in a different pattern, for any width up to 64 pixels.
QImage fontSheet()
{
    QImage sheet(DigitFont::CellCount * 64, 64, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if ((x * 7 + y * 3) % (x / 64 + 3) == 0)
                sheet.setPixel(x, y, qRgb(255, 255, 255));
    return sheet;
}

LiveValues liveValues(const IniFile& ini)
{
    const QString live = QStringLiteral("Live");
    LiveValues values;
    values.startYear = ini.readInteger(live, u"Year", 2017);
    values.startMonth = ini.readInteger(live, u"Month", 3);
    values.startDay = ini.readInteger(live, u"Day", 15);
    values.targetDay = ini.readInteger(live, u"Target", 1000);
    values.achievedDays = ini.readInteger(live, u"Achieved", LiveValues::NotRead);
    values.achievementRate = ini.readInteger(live, u"Rate", LiveValues::NotRead);
    values.curTemp = ini.readFloat(live, u"Temp", LiveValues::NotRead);
    values.curHum = ini.readFloat(live, u"Hum", LiveValues::NotRead);
    values.tempDisplayMin = ini.readFloat(live, u"TempMin", -10);
    values.time = QTime(ini.readInteger(live, u"Hour", 9), ini.readInteger(live, u"Minute", 5));
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Text is drawn with the system's fonts, which needs a GUI application; no screen.
    static int argc = 1;
    static char name[] = "fuzz_datascreen";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static const QImage sheet = fontSheet();

    const IniFile ini = IniFile::fromBytes(QByteArrayView(data, qsizetype(size)));

    const DataBackground background = DataScreenFiles::readBackground(ini);
    for (const BackgroundElement& e : background.Elements) {
        if (e.X < BackgroundElement::MinPosition || e.X > BackgroundElement::MaxPosition ||
            e.Y < BackgroundElement::MinPosition || e.Y > BackgroundElement::MaxPosition ||
            e.FontSize < BackgroundElement::MinFontSize ||
            e.FontSize > BackgroundElement::MaxFontSize)
            __builtin_trap();
    }
    QImage picture(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    BackgroundPicture::drawElements(picture, background);

    // The side file's sizes as the font slot page takes them.
    FontSlot slot;
    slot.Width = FontSlot::clampedWidth(ini.readInteger(u"Font", u"Width", 2));
    slot.Height = ini.readInteger(u"Font", u"Height", 16);
    slot.Gap = ini.readInteger(u"Font", u"Gap", 8);
    DigitFonts fonts;
    for (size_t i = 0; i < fonts.size(); ++i)
        fonts[i] = DigitFont(sheet, slot.Width, slot.Height, slot.Gap);

    const DisplayFields fields = DataScreenFiles::readDisplayFields(ini);
    QImage target;
    RenderDataScreen(target, picture, fields, liveValues(ini), fonts);
    if (target.size() != picture.size())
        __builtin_trap();
    return 0;
}
