// RenderDataScreen for a screen with ten live fields: 16 × 16 digit fonts, every kind of cell.
// Goal: at most 1 ms per picture.
#include "datascreens/datascreenrenderer.h"

#include <benchmark/benchmark.h>

namespace {

// A 16 × 16 font (Width 2, Height 16, gap 14) with about half its pixels lit: more work than a
// real font, whose strokes light fewer.
DigitFont syntheticFont()
{
    QImage sheet(16 * 16, 16, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, (x * 7 + y * 3) % 5 < 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return DigitFont(sheet, 2, 16, 14);
}

struct Screen
{
    QImage background{256, 48, QImage::Format_RGB32};
    DisplayFields fields{};
    LiveValues values;
    DigitFonts fonts;

    Screen()
    {
        background.fill(qRgb(255, 0, 0));
        const DigitFont font = syntheticFont();
        fonts.fill(font);
        const int cells[10] = {1, 2, 3, 4, 5, 6, 35, 36, 41, 42};
        for (int i = 0; i < 10; ++i)
            fields[size_t(i)] = {true,
                                 1 + (i % 5) * 50,
                                 1 + (i / 5) * 24,
                                 1 + i % 5,
                                 ColorCode(1 + i % 3),
                                 cells[i],
                                 5,
                                 i % 2};
        values.startYear = 2017;
        values.startMonth = 3;
        values.startDay = 15;
        values.targetDay = 1000;
        values.achievedDays = 3560;
        values.achievementRate = 356;
        values.curTemp = 23.5;
        values.curHum = 61;
        values.tempDisplayMin = -10;
        values.time = QTime(14, 7);
    }
};

void BM_RenderDataScreen(benchmark::State& state)
{
    const Screen screen;
    QImage target;
    for (auto _ : state) {
        RenderDataScreen(target, screen.background, screen.fields, screen.values, screen.fonts);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RenderDataScreen)->Unit(benchmark::kMicrosecond);

// The same with the rendered background read from its BMP file on every call, as the previews
// of the program do.
void BM_RenderDataScreenFromFile(benchmark::State& state)
{
    const Screen screen;
    QImage target;
    const QString path = QStringLiteral(DATASCREEN_FIXTURES "/background.bmp");
    for (auto _ : state) {
        RenderDataScreen(target, path, screen.fields, screen.values, screen.fonts);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RenderDataScreenFromFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
