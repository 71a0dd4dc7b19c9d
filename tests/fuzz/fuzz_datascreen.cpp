// Data screen files as any disk may hold them: a background file ("Background",
// "Element_1" to "Element_20"), drawn as the background editor draws it; or a display-field
// file ("Element_1" to "Element_17") with a digit font's side file ("Font") and the live values
// ("Live") in the same document, drawn as every preview draws live fields.
#include "core/boardconfig.h"
#include "core/inifile.h"
#include "datascreens/backgroundpicture.h"
#include "datascreens/datascreenfiles.h"
#include "datascreens/datascreenrenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVAK_LSAN 1
#endif
#endif

// Allocations made while one of these lives are not reported as leaks.
struct LeaksIgnored
{
#ifdef SORVAK_LSAN
    LeaksIgnored()
    {
        __lsan_disable();
    }
    ~LeaksIgnored()
    {
        __lsan_enable();
    }
#else
    LeaksIgnored() {}
    ~LeaksIgnored() {}
#endif
    LeaksIgnored(const LeaksIgnored&) = delete;
    LeaksIgnored& operator=(const LeaksIgnored&) = delete;
};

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
        const LeaksIgnored ignored;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static const QImage sheet = fontSheet();

    // Byte 0 says which file the rest is: even a background file, drawn; odd a display-field
    // file with a font side file and live values, drawn over a background of a size the next
    // bits choose (the board's, none, larger, tiny).
    if (size == 0)
        return 0;
    const std::uint8_t kind = data[0];
    const IniFile ini = IniFile::fromBytes(QByteArrayView(data + 1, qsizetype(size - 1)));

    if (kind % 2 == 0) {
        const DataBackground background = DataScreenFiles::readBackground(ini);
        for (const BackgroundElement& e : background.Elements) {
            if (e.X < BackgroundElement::MinPosition || e.X > BackgroundElement::MaxPosition ||
                e.Y < BackgroundElement::MinPosition || e.Y > BackgroundElement::MaxPosition ||
                e.FontSize < BackgroundElement::MinFontSize ||
                e.FontSize > BackgroundElement::MaxFontSize)
                __builtin_trap();
        }
        // The faces come from the system's font configuration, not from this program: every
        // element is drawn with one of the two faces the stored names stand for, so that the
        // run tests the drawing, not fontconfig's lookup of random names.
        DataBackground drawn = background;
        for (BackgroundElement& e : drawn.Elements)
            e.FontName = e.FontName.size() % 2 ? QStringLiteral("굴림체") : QStringLiteral("굴림");
        QImage picture(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
        picture.fill(Qt::black);
        // Qt keeps what fontconfig gives it for the whole process; LeakSanitizer would count it.
        const LeaksIgnored ignored;
        BackgroundPicture::drawElements(picture, drawn);
        return 0;
    }

    // The side file's sizes as the font slot page takes them.
    FontSlot slot;
    slot.Width = FontSlot::clampedWidth(ini.readInteger(u"Font", u"Width", 2));
    slot.Height = ini.readInteger(u"Font", u"Height", 16);
    slot.Gap = ini.readInteger(u"Font", u"Gap", 8);
    DigitFonts fonts;
    for (size_t i = 0; i < fonts.size(); ++i)
        fonts[i] = DigitFont(sheet, slot.Width, slot.Height, slot.Gap);

    static const QSize sizes[] = {
        {DataScreen::BoardWidth, DataScreen::BoardHeight}, {0, 0}, {320, 64}, {8, 8}};
    const QSize size4 = sizes[(kind >> 1) % 4];
    QImage background;
    if (!size4.isEmpty()) {
        background = QImage(size4, QImage::Format_RGB32);
        background.fill(Qt::black);
    }
    const DisplayFields fields = DataScreenFiles::readDisplayFields(ini);
    QImage target;
    RenderDataScreen(target, background, fields, liveValues(ini), fonts);
    const QSize expected =
        background.isNull() ? QSize(DataScreen::BoardWidth, DataScreen::BoardHeight) : size4;
    if (target.size() != expected)
        __builtin_trap();
    return 0;
}
