/*
 * Turns the picture behind an "A" queue entry into a command payload. attach hands CommCore two
 * callbacks: before each entry is encoded, PrepareImage loads the picture for the entry's number
 * into m_imgTx, or blanks it, and emits imgTxChanged; EncodeImage then writes into txBuf a header
 * at offsets 0..13 followed by two bit planes. Numbers 1..40 take a schedule line's file, 41..49 a
 * data background, and 50..54 a font image. The two steps share m_imgTx, so the encoder sends
 * whatever the last prepare left there.
 */
#include "imagecommand.h"

#include "core/safefile.h"
#include "protocol/bitplanes.h"
#include "protocol/commcore.h"
#include "protocol/tcommfunc.h"

namespace {

// Any number outside 1..54 gives an empty path, so the picture is blanked, and writeHeader refuses
// it.
constexpr int ScheduleLast = 40;
constexpr int BackgroundFirst = 41;
constexpr int BackgroundLast = 49;
constexpr int FontFirst = 50;
constexpr int FontLast = 54;
// Pixels past a multiple of 8 in either direction are dropped by the integer divisions below.
constexpr int BitsPerBlockRow = 8;

std::uint8_t low8(int value)
{
    return std::uint8_t(value & 0xFF);
}

// Names from a schedule line or a font slot are bare file names inside their folder.
QString join(const QString& folder, const QString& file)
{
    // An empty name gives an empty path, which PrepareImage turns into a black picture.
    const QString name = bareFileName(file);
    return name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

} // namespace

ImageCommand::ImageCommand(const BoardConfig& config, QObject* parent)
    : QObject(parent), m_config(config), m_imgTx(BoardWidth, BoardHeight, QImage::Format_RGB32)
{
    // The picture is black from the start, so an encode before any prepare sends a dark board.
    m_imgTx.fill(Qt::black);
}

void ImageCommand::attach(CommCore& core)
{
    // Both lambdas hold references to core and this, so each must outlive the other's use of the
    // callbacks.
    m_status = [&core](int panel, const QString& text) { core.SetStatusText(panel, text); };
    core.setPrepareImage([this](const ChannelState& channel) { PrepareImage(channel); });
    core.setEncoder('A', [this](ChannelState& channel, QString* logText) {
        return EncodeImage(channel, logText);
    });
}

ImageCommand::LineInfo ImageCommand::line(int position) const
{
    // With no line source set, every schedule number reads as a default LineInfo.
    return m_lines ? m_lines(position) : LineInfo{};
}

QString ImageCommand::pictureFile(int number) const
{
    if (number >= 1 && number <= ScheduleLast) {
        const LineInfo info = line(number);
        if (info.Gubun == 1)
            return join(m_folders.data, info.File);
        if (info.Gubun == 2)
            return join(m_folders.item, info.File);
        return {};
    }
    if (number >= BackgroundFirst && number <= BackgroundLast)
        return join(m_folders.item, QStringLiteral("데이타_%1.bmp").arg(number - 40));
    if (number >= FontFirst && number <= FontLast)
        return join(m_folders.font, m_config.Fonts[size_t(number - FontFirst)].Image);
    return {};
}

void ImageCommand::blank()
{
    TCommFunc::FillBlack(m_imgTx, 0, 0, m_imgTx.width(), m_imgTx.height());
}

void ImageCommand::PrepareImage(const ChannelState& channel)
{
    // Only "A" entries get a picture; for any other letter the image is blanked, so the preview
    // shows black.
    const QString path = channel.cmdLetter == 'A' ? pictureFile(channel.cmdNumber) : QString();
    if (path.isEmpty())
        blank();
    else
        TCommFunc::LoadPictureOrBlank(m_imgTx, path, m_imgTx.rect(), false, nullptr);
    emit imgTxChanged(m_imgTx);
}

bool ImageCommand::writeHeader(int number, int blocksWide, int blocksHigh, std::uint8_t* out,
                               QString* error) const
{
    out[0] = low8(number);
    out[1] = 0;
    out[2] = 0;
    out[3] = 0xFF;
    out[4] = 0xFF;
    out[5] = low8(blocksWide);
    out[6] = low8(blocksHigh);
    out[12] = 0;
    if (number >= FontFirst && number <= FontLast) {
        const FontSlot& slot = m_config.Fonts[size_t(number - FontFirst)];
        out[7] = 0;
        out[8] = low8(slot.Width); // glyph width in bytes of 8 pixels
        out[9] = 0;
        out[10] = 5;
        out[11] = low8(slot.Gap);
        out[13] = 5;
    } else if (number >= BackgroundFirst && number <= BackgroundLast) {
        out[7] = 0;
        out[8] = 5;
        out[9] = 0x80;
        // For example, 41 writes 0 and 49 writes 8.
        out[10] = low8(number - 41); // the board counts backgrounds from 0 here
        out[11] = 30;
        out[13] = 30;
    } else if (number >= 1 && number <= ScheduleLast) {
        const LineInfo info = line(number);
        out[7] = low8(info.Func);
        out[8] = low8(info.Speed);
        out[11] = low8(info.Delay);
        if (info.Gubun == 1) {
            out[9] = 0;
            out[10] = low8(info.Speed);
            out[13] = low8(info.Speed);
        } else {
            out[9] = 0x80;
            out[10] = low8(info.Item); // data screen 1..9
            out[13] = low8(info.Delay);
        }
    } else {
        *error = QStringLiteral("이미지 번호가 잘못되었습니다 (%1)").arg(number);
        return false;
    }
    return true;
}

bool ImageCommand::fitsPayload(int width, int height)
{
    // Example: 64x32 pixels gives 8 by 4 blocks, 32 blocks in all, well within both limits.
    const int blocksWide = width / BitsPerBlockRow;
    const int blocksHigh = height / BitsPerBlockRow;
    // The header holds each count in one byte, and the payload must fit its 9999 bytes.
    return blocksWide * blocksHigh <= MaxBlocks && blocksWide <= 255 && blocksHigh <= 255;
}

bool ImageCommand::EncodeImage(ChannelState& channel, QString* logText)
{
    // The letter is forced here, so sealFrame writes "A" into the header whatever the parsed entry
    // held.
    channel.cmdLetter = 'A';
    const int width = m_imgTx.width();
    const int height = m_imgTx.height();
    const int blocksWide = width / BitsPerBlockRow;
    const int blocksHigh = height / BitsPerBlockRow;
    const auto refuse = [&](const QString& why) {
        if (logText)
            *logText = QStringLiteral("[%1] %2").arg(channel.cmdLabel, why);
        return false;
    };
    if (!fitsPayload(width, height))
        return refuse(QStringLiteral("이미지가 너무 큽니다 (%1x%2)").arg(QString::number(width), QString::number(height)));

    QString error;
    // The header is written straight into txBuf; on refusal txLen is left untouched and
    // takeNextEntry drops the entry.
    if (!writeHeader(channel.cmdNumber, blocksWide, blocksHigh, channel.txBuf.data(), &error))
        return refuse(error);
    int length = HeaderSize;

    // A shallow copy when imgTx is RGB32 already, as it is once loaded.
    const QImage picture = m_imgTx.convertToFormat(QImage::Format_RGB32);
    const int rows = blocksHigh * BitsPerBlockRow;
    // Each plane holds one bit per pixel, so one byte covers eight pixels of a row; the second
    // plane starts right after the first. Example: 8 by 4 blocks gives 32 rows and 256 bytes per
    // plane, so length is HeaderSize + 512.
    const int planeBytes = rows * blocksWide;
    std::uint8_t* const red = channel.txBuf.data() + length;
    BitPlanes::encode(picture, blocksWide, rows, red, red + planeBytes);
    length += 2 * planeBytes;
    // Once per picture rather than after each of its rows: the encoding takes microseconds,
    // far less than the panel could show, and 96 updates would cost more than the encoding.
    if (m_status)
        m_status(StatusPanel, QStringLiteral("전송 준비 중"));
    // txLen excludes the BCC; sealFrame appends it later, and takeNextEntry refuses a length above
    // PayloadMax.
    channel.txLen = length;
    return true;
}
