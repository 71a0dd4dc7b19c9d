// sorvak-board-frames: pictures of the virtual board for its documentation, drawn headless by
// the same effects, playback and LED-dot painter as sorvak-board.
//   --strip CODE FILE          frames at progress 0, 1/4, 1/2, 3/4 and 1 of an effect, as dots
//   --frames CODE COUNT DIR    COUNT + 1 frames of an effect as DIR/frame-NNN.ppm, as dots
//   --screenshot FILE          the board window playing a demo schedule
#include "boardeffects.h"
#include "boardframes.h"
#include "boardledpainter.h"
#include "boardshow.h"
#include "boardwindow.h"
#include "protocol/bitplanes.h"
#include "virtualboard.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

namespace {

// Each board pixel becomes a DocZoom × DocZoom cell in the documentation pictures.
constexpr int DocZoom = 5;
// Opaque colours: full red, full green, and both together as yellow.
constexpr QRgb Red = 0xFFFF0000u, Green = 0xFF00FF00u, Yellow = 0xFFFFFF00u;

// The two small pictures of the effect documentation, 48 × 32 (three by two modules).
QImage docPicture(bool next)
{
    // The first picture is red: a left band, a top band and a small block at lower middle right.
    // The next picture has a green right band and diagonal, plus a yellow lower-left block.
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            if (!next && (x < 12 || y < 5 || (x >= 30 && x < 36 && y >= 12)))
                image.setPixel(x, y, Red);
            if (next && (x >= 36 || x == y))
                image.setPixel(x, y, Green);
            // Yellow is set after green, so it covers the diagonal where the two overlap.
            if (next && x < 14 && y >= 20)
                image.setPixel(x, y, Yellow);
        }
    return image;
}

QImage dots(const QImage& frame, const QString& status = {})
{
    // The painter is given the dot area plus its status height, while the image holds only the dot
    // area.
    const QSize size(frame.width() * DocZoom, frame.height() * DocZoom);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    BoardLedPainter::paint(painter, size + QSize(0, BoardLedPainter::StatusHeight), frame, status);
    return image;
}

QImage effectFrame(int code, double progress)
{
    // Draws the effect between the first and next documentation pictures at the given progress,
    // from 0 to 1.
    return dots(BoardEffects::render(code, docPicture(false), docPicture(true), progress));
}

bool strip(int code, const QString& file)
{
    // Five frames at progress 0, 0.25, 0.5, 0.75 and 1 with 8-pixel white gaps; frames 240 wide
    // (48 × DocZoom) give a strip 5·240 + 4·8 = 1232 wide.
    const int frames = 5, gap = 8;
    const QImage first = effectFrame(code, 0);
    QImage image(frames * first.width() + (frames - 1) * gap, first.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < frames; ++i)
        painter.drawImage(i * (first.width() + gap), 0, effectFrame(code, i / double(frames - 1)));
    // The painter must end before the image it draws on is saved.
    painter.end();
    return image.save(file, "PNG");
}

bool writePpm(const QImage& frame, const QString& path)
{
    // A binary PPM: a text header, then rows of 3 bytes per pixel copied from RGB888 scan lines,
    // so any row padding is left out.
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    std::fprintf(out, "P6\n%d %d\n255\n", rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        std::fwrite(rgb.constScanLine(y), 3, size_t(rgb.width()), out);
    // The result of closing the file decides success.
    return std::fclose(out) == 0;
}

bool frames(int code, int count, const QString& dir)
{
    QDir().mkpath(dir);
    // i runs up to count inclusive, so count 4 writes frame-000 to frame-004 at progress 0, 0.25,
    // 0.5, 0.75 and 1.
    for (int i = 0; i <= count; ++i) {
        const QString path =
            QDir(dir).filePath(QStringLiteral("frame-%1.ppm").arg(i, 3, 10, QChar('0')));
        if (!writePpm(effectFrame(code, i / double(count)), path))
            return false;
    }
    return true;
}

// A demo board picture: Korean text in one colour, drawn without anti-aliasing.
QImage textPicture(const QString& text, QRgb color, int pixelSize)
{
    QImage image(BoardPlayback::Width, BoardPlayback::Height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    // Without anti-aliasing each pixel is either the pen colour or black, with no blended edges.
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor(color));
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

// An "A" payload of schedule item number: effect, speed and hold time in its header.
QByteArray itemPayload(int number, const QImage& image, int effect, int speed, int hold)
{
    // The fixed header bytes are used as they stand; only byte 0 is replaced, by the item number.
    QByteArray bytes = QByteArray::fromHex("0000 00FF FF20 06");
    bytes[0] = char(number);
    // The tail puts speed in three places and hold in one, after the seven fixed header bytes.
    const char tail[] = {char(effect), char(speed), 0, char(speed), char(hold), 0, char(speed)};
    bytes.append(tail, sizeof tail);
    // The board decodes what the program's own encoder sends.
    const int rowBytes = image.width() / 8;
    const qsizetype plane = qsizetype(rowBytes) * image.height();
    bytes.resize(BoardPicture::HeaderSize + 2 * plane);
    auto* red = reinterpret_cast<std::uint8_t*>(bytes.data()) + BoardPicture::HeaderSize;
    BitPlanes::encode(image.convertToFormat(QImage::Format_RGB32), rowBytes, image.height(), red,
                      red + plane);
    return bytes;
}

bool screenshot(const QString& file)
{
    VirtualBoard board;
    BoardShow show(&board);
    qint64 ms = 0;
    // A clock set by hand, so the screenshot shows a chosen moment rather than wall time.
    show.setClock([&ms] { return ms; });
    // No monitor messages, since the board here has no link to send them on.
    show.setMonitorEnabled(false);
    board.feed(BoardFrames::command(
        'A', itemPayload(1, textPicture(QStringLiteral("안전제일"), Green, 36), 1, 3, 30)));
    board.feed(BoardFrames::command(
        'A', itemPayload(2, textPicture(QStringLiteral("무재해 달성"), Yellow, 30), 8, 4, 30)));
    // Storing the schedule restarts the playback at clock 0.
    board.feed(BoardFrames::command('S', "3"));
    BoardWindow window(&show, 4);
    window.setLinkStatus(QStringLiteral("connected 127.0.0.1:3001"));
    window.setLastCommand(QStringLiteral("S 3 L=3"));
    // 750 + 3000 + 1000 + 500 = 5250 ms after the playback began.
    ms = 750 + 3000 + 1000 + 500; // item 2 held after its curtain
    // One tick at the new time sends ticked(), so the window's cache takes the frame and status of
    // that moment before the grab.
    show.tick();
    return window.grabView().save(file, "PNG");
}

int usage()
{
    std::fputs("Usage: sorvak-board-frames --strip CODE FILE | --frames CODE COUNT DIR |"
               " --screenshot FILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // The application object is needed for fonts and painting, even though no window is ever
    // shown.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    // The argument counts include the program name: "--strip 3 out.png" gives four.
    if (args.size() == 4 && args[1] == "--strip")
        ok = strip(args[2].toInt(), args[3]);
    else if (args.size() == 5 && args[1] == "--frames")
        ok = frames(args[2].toInt(), std::max(args[3].toInt(), 1), args[4]);
    else if (args.size() == 3 && args[1] == "--screenshot")
        ok = screenshot(args[2]);
    else
        return usage();
    // Wrong arguments exit with 2, a failed write with 1, and success with 0.
    if (!ok)
        std::fputs("sorvak-board-frames: cannot write the pictures\n", stderr);
    return ok ? 0 : 1;
}
