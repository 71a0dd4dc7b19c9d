#include "protocol/bitplanes.h"

#include <QRandomGenerator>
#include <QTest>
#include <vector>

namespace {

// The rule written out plainly: a component of 128 or more lights the bit, leftmost pixel in
// the most significant bit.
std::vector<std::uint8_t> reference(const QImage& picture, int bytesPerRow, int rows)
{
    std::vector<std::uint8_t> planes(size_t(2 * rows * bytesPerRow));
    for (int plane = 0; plane < 2; ++plane)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < bytesPerRow; ++x) {
                int byte = 0;
                for (int i = 0; i < 8; ++i) {
                    const QRgb c = picture.pixel(8 * x + i, y);
                    if ((plane == 0 ? qRed(c) : qGreen(c)) >= 128)
                        byte |= 0x80 >> i;
                }
                planes[size_t((plane * rows + y) * bytesPerRow + x)] = std::uint8_t(byte);
            }
    return planes;
}

} // namespace

class TstBitPlanes : public QObject
{
    Q_OBJECT
private slots:
    void matchesThePlainRule_data();
    void matchesThePlainRule();
};

void TstBitPlanes::matchesThePlainRule_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("seed");
    QTest::newRow("board 256x48") << QSize(256, 48) << 1;
    QTest::newRow("odd byte count 24x8") << QSize(24, 8) << 2;
    QTest::newRow("one byte 8x8") << QSize(8, 8) << 3;
    QTest::newRow("partial columns and rows 77x13") << QSize(77, 13) << 4;
    QTest::newRow("font 600x64") << QSize(600, 64) << 5;
}

void TstBitPlanes::matchesThePlainRule()
{
    QFETCH(QSize, size);
    QFETCH(int, seed);
    // Components around the threshold, so that 127 and 128 both occur often; alpha random too,
    // since the byte holding it must not leak into either plane.
    QRandomGenerator random{quint32(seed)};
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const auto component = [&] {
                const int near = 120 + int(random.bounded(16));
                return random.bounded(2) ? near : int(random.bounded(256));
            };
            line[x] =
                qRgba(component(), component(), int(random.bounded(256)), int(random.bounded(256)));
        }
    }
    const int bytesPerRow = size.width() / 8;
    const int rows = size.height() / 8 * 8;
    const std::vector<std::uint8_t> expected = reference(picture, bytesPerRow, rows);
    const size_t plane = size_t(rows * bytesPerRow);
    for (const auto encoder : {&BitPlanes::encode, &BitPlanes::encodePortable}) {
        // Filled with a marker first: every byte must be written, and none past the planes.
        std::vector<std::uint8_t> out(2 * plane + 1, 0xA5);
        encoder(picture, bytesPerRow, rows, out.data(), out.data() + plane);
        QCOMPARE(out.back(), std::uint8_t(0xA5));
        out.pop_back();
        QVERIFY(out == expected);
    }
}

QTEST_APPLESS_MAIN(TstBitPlanes)
#include "tst_bitplanes.moc"
