#pragma once

// What the end-to-end tests of data screens share: the application core on a TCP client link
// to the virtual board, its queues run to the end, and the two pictures of a screen compared.
#include "core/boardconfig.h"
#include "protocol/commcore.h"
#include "protocol/picturefile.h"
#include "virtualboard.h"

#include <QDateTime>
#include <QImage>
#include <QTest>
#include <utility>

namespace DataBench {

// Writes the 8 × 8 test font of fixtureFolder as "digits.bmp" in fontFolder, without the rows
// and columns that must be ignored (a board picture is whole blocks of 8 pixels). Only exact
// white is a glyph pixel in the preview, while the board lights whatever the picture encoder
// sends it as yellow, so the fixture's near-white pixel becomes black: the two agree for every
// digit the clock can show. Empty on success, else what failed.
inline QString writeDigitFont(const QString& fixtureFolder, const QString& fontFolder)
{
    const PictureFile::Loaded font =
        PictureFile::load(fixtureFolder + QStringLiteral("/font8x8.bmp"));
    if (!font.ok())
        return font.error;
    QImage sheet = font.image.copy(0, 0, 128, 8).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) != qRgb(255, 255, 255))
                sheet.setPixel(x, y, qRgb(0, 0, 0));
    QString error;
    if (!PictureFile::save(sheet, fontFolder + QStringLiteral("/digits.bmp"), 24, &error))
        return error.isEmpty() ? QStringLiteral("cannot save the font") : error;
    return {};
}

// config.ini's record for the TCP client link to a board on port: digit font slot 1 is the
// 8 × 8 sheet "digits.bmp" with a gap of 7, counter 1 starts on 15 March 2017 and sensor 1 is
// read from the board.
inline BoardConfig tcpClientConfig(quint16 port)
{
    BoardConfig config;
    LoadConfig(config, {}, QDateTime::currentDateTime());
    config.TxMode = 1;
    config.IP = QStringLiteral("127.0.0.1");
    config.Port = port;
    config.Fonts[0] = {1, 8, 7, QStringLiteral("digits.bmp")};
    config.Counters[0].Start = QDateTime(QDate(2017, 3, 15), QTime(8, 0));
    config.Sensor[0].GetMode = 1;
    return config;
}

// Runs the tick until both queues are empty, each answer arriving before the next tick.
inline bool runQueues(CommCore& comm)
{
    for (int tick = 0; tick < 2000; ++tick) {
        if (comm.txEntries().isEmpty() && comm.txDatEntries().isEmpty() &&
            comm.channel().txState == TxState::Idle)
            return true;
        comm.RunTick();
        if (comm.channel().txState == TxState::Waiting)
            (void)QTest::qWaitFor([&comm] { return comm.channel().txState != TxState::Waiting; },
                                  2000);
    }
    return false;
}

// The board's picture of screen 1 and the program's preview (what preview() returns), drawn
// within one minute of the board's clock so that the clock fields agree.
template <typename Preview>
std::pair<QImage, QImage> bothPictures(const VirtualBoard& board, Preview preview)
{
    for (;;) {
        const QTime before = board.boardTime().time();
        const QImage programs = preview();
        const QImage onBoard = board.renderDataScreen(1);
        if (board.boardTime().time().minute() == before.minute())
            return {onBoard, programs};
    }
}

} // namespace DataBench
