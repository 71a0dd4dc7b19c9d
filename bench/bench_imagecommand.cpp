// The picture encoder: a 256 × 48 board picture into the payload of the "A" command, for a
// plain picture (large areas of one colour) and a busy one (every pixel random), and the BMP
// reader that loads it.
#include "core/boardconfig.h"
#include "protocol/commcore.h"
#include "protocol/imagecommand.h"
#include "protocol/picturefile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

QImage plainPicture()
{
    QImage image(256, 48, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Bars and blocks in the three board colours, like large text on a black ground.
    for (int y = 8; y < 40; ++y)
        for (int x = 0; x < 256; ++x)
            if ((x / 12) % 2 == 0 && (y < 14 || y > 33 || x % 12 < 3))
                image.setPixel(x, y,
                               (x / 24) % 3 == 0   ? qRgb(255, 0, 0)
                               : (x / 24) % 3 == 1 ? qRgb(0, 255, 0)
                                                   : qRgb(255, 255, 0));
    return image;
}

QImage busyPicture()
{
    QImage image(256, 48, QImage::Format_RGB32);
    QRandomGenerator random(48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000U);
    return image;
}

QByteArray bmpBytes(const QImage& image, int bits)
{
    QString error;
    return PictureFile::toBmp(image, bits, &error);
}

// The encoder as the tick runs it: attached to the communication core, status texts and all.
struct Encoder
{
    QTemporaryDir dir;
    BoardConfig config;
    CommCore core{config};
    ImageCommand command{config};
    ChannelState channel;

    explicit Encoder(const QImage& picture)
    {
        QDir(dir.path()).mkdir(QStringLiteral("Data"));
        QString error;
        PictureFile::save(picture, dir.filePath(QStringLiteral("Data/p.bmp")), 24, &error);
        command.setFolders({dir.filePath(QStringLiteral("Data")), dir.path(), dir.path()});
        command.setLineSource(
            [](int) { return ImageCommand::LineInfo{1, QStringLiteral("p.bmp"), 2, 5, 30, 0}; });
        command.attach(core);
        channel.cmdLetter = 'A';
        channel.cmdNumber = 1;
        channel.cmdLabel = QStringLiteral("그림");
        command.PrepareImage(channel);
    }
};

void run(benchmark::State& state, const QImage& picture)
{
    Encoder encoder(picture);
    if (encoder.command.imgTx().size() != picture.size())
        state.SkipWithError("the picture did not load");
    QString refusal;
    for (auto _ : state) {
        encoder.command.EncodeImage(encoder.channel, &refusal);
        benchmark::DoNotOptimize(encoder.channel.txBuf.data());
    }
    if (encoder.channel.txLen != 3086)
        state.SkipWithError("wrong payload length");
}

void EncodePlainPicture(benchmark::State& state)
{
    run(state, plainPicture());
}
BENCHMARK(EncodePlainPicture);

void EncodeBusyPicture(benchmark::State& state)
{
    run(state, busyPicture());
}
BENCHMARK(EncodeBusyPicture);

// The encoder as first landed, for comparison: a test and branch per pixel and the status
// text after every row.
void FirstEncoder(benchmark::State& state, const QImage& picture)
{
    BoardConfig config;
    CommCore core(config);
    std::vector<std::uint8_t> out(3086);
    for (auto _ : state) {
        size_t length = 14;
        const auto plane = [&](auto component) {
            for (int y = 0; y < 48; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                for (int x = 0; x < 32; ++x) {
                    std::uint8_t byte = 0;
                    for (int i = 0; i < 8; ++i)
                        if (component(line[x * 8 + i]) >= 128)
                            byte |= std::uint8_t(0x80 >> i);
                    out[length++] = byte;
                }
                core.SetStatusText(4, QStringLiteral("전송 준비 중"));
            }
        };
        plane([](QRgb c) { return qRed(c); });
        plane([](QRgb c) { return qGreen(c); });
        benchmark::DoNotOptimize(out.data());
    }
}

void FirstEncoderPlain(benchmark::State& state)
{
    FirstEncoder(state, plainPicture());
}
BENCHMARK(FirstEncoderPlain);

void FirstEncoderBusy(benchmark::State& state)
{
    FirstEncoder(state, busyPicture());
}
BENCHMARK(FirstEncoderBusy);

void LoadBmp(benchmark::State& state)
{
    const QByteArray bytes = bmpBytes(busyPicture(), int(state.range(0)));
    for (auto _ : state) {
        const PictureFile::Loaded loaded = PictureFile::fromBytes(bytes);
        if (!loaded.ok())
            state.SkipWithError("the picture did not load");
        benchmark::DoNotOptimize(loaded.image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(LoadBmp)->Arg(4)->Arg(24)->ArgName("bits");

} // namespace

BENCHMARK_MAIN();
