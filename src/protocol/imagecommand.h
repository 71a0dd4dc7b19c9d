#pragma once

#include "core/boardconfig.h"
#include "protocol/channelstate.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class CommCore;

// The "A" command: sends a picture to a board slot as a 14-byte header and a red and a green
// bit plane. The entry's number picks the slot and so the picture file and the header:
// 1..40 schedule items, 41..49 data screen backgrounds, 50..54 digit font images.
// PrepareImage loads the picture into imgTx, which the window shows; EncodeImage turns imgTx
// into the payload.
class ImageCommand : public QObject
{
    Q_OBJECT
public:
    // What the command needs of schedule line n of the working schedule.
    struct LineInfo
    {
        int Gubun = 0; // 0 empty, 1 image (Data folder), 2 data screen (Item folder)
        QString File;  // file name without folder
        int Func = 0;
        int Speed = 5;
        int Delay = 3; // tenths of a second
        int Item = 0;  // data screen 1..9 for Gubun 2
    };
    // Gives line n (1..40) of the working schedule.
    using LineSource = std::function<LineInfo(int position)>;
    using StatusSink = std::function<void(int panel, const QString& text)>;

    struct Folders
    {
        QString data; // schedule images
        QString item; // data screen pictures
        QString font; // digit font images
    };

    static constexpr int HeaderSize = 14;
    // Payloads are at most 9999 bytes: 14 + 2 × 64 × blocks allows 624 blocks of 8 × 8.
    static constexpr int MaxBlocks = 624;
    static constexpr int StatusPanel = 4;
    static constexpr int BoardWidth = 256;
    static constexpr int BoardHeight = 48;

    // Whether a picture of width × height pixels fits one payload: its whole 8 × 8 blocks are
    // at most MaxBlocks, and at most 255 a side for the header's one-byte counts.
    static bool fitsPayload(int width, int height);

    // config is read for the font slots at every encode; it must outlive this object.
    explicit ImageCommand(const BoardConfig& config, QObject* parent = nullptr);

    void setLineSource(LineSource lines) { m_lines = std::move(lines); }
    void setFolders(Folders folders) { m_folders = std::move(folders); }
    void setStatusSink(StatusSink sink) { m_status = std::move(sink); }
    // Plugs PrepareImage and the "A" encoder into the tick and sends status texts to it.
    void attach(CommCore& core);

    // imgTx: the picture being sent; starts black, 256 × 48, RGB32.
    const QImage& imgTx() const { return m_imgTx; }

    // The file the picture of entry number n comes from; empty when the entry names no file
    // (a line of Gubun 0 or a number outside 1..54).
    QString pictureFile(int number) const;

    // Tick step before the encoder: loads the picture of an "A" entry into imgTx, silently
    // blank on failure; blanks imgTx for every other letter.
    void PrepareImage(const ChannelState& channel);

    // Encodes imgTx for the entry in channel into txBuf/txLen. Refuses (false with *logText)
    // a picture of more than MaxBlocks blocks or more than 255 blocks a side, and a number
    // outside 1..54; the tick then deletes the entry with that log line.
    bool EncodeImage(ChannelState& channel, QString* logText);

signals:
    void imgTxChanged(const QImage& picture);

private:
    bool writeHeader(int number, int blocksWide, int blocksHigh, std::uint8_t* out,
                     QString* error) const;
    LineInfo line(int position) const;
    void blank();

    const BoardConfig& m_config;
    LineSource m_lines;
    StatusSink m_status;
    Folders m_folders;
    QImage m_imgTx;
};
