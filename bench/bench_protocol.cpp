// The wire: a command frame built and sealed, answers reassembled byte by byte by the program,
// commands reassembled by the virtual board.
#include "commandassembler.h"
#include "protocol/framecodec.h"

#include <benchmark/benchmark.h>

namespace {

// A picture command's payload: 14 header bytes and two planes of 1536 bytes.
QByteArray picturePayload()
{
    QByteArray payload(3086, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 37);
    return payload;
}

QByteArray answerFrame()
{
    // 7E 7E 30 31, L = 7, "T", "OK", version 1.7, echo 0, BCC
    QByteArray frame = QByteArray::fromHex("7E7E30310007544F4B010700");
    char bcc = 0;
    for (const char byte : frame)
        bcc = char(bcc ^ byte);
    return frame + bcc;
}

void EncodePictureFrame(benchmark::State& state)
{
    const QByteArray payload = picturePayload();
    ChannelState channel;
    channel.cmdLetter = 'A';
    for (auto _ : state) {
        FrameCodec::setPayload(channel, payload);
        const QByteArray header = FrameCodec::sealFrame(channel);
        const QByteArray body = FrameCodec::body(channel);
        benchmark::DoNotOptimize(header.data());
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * (payload.size() + 8));
}
BENCHMARK(EncodePictureFrame);

void ReassembleAnswer(benchmark::State& state)
{
    const QByteArray frame = answerFrame();
    ChannelState channel;
    int accepted = 0;
    for (auto _ : state) {
        for (const char byte : frame)
            accepted += FrameCodec::feedByte(channel, std::uint8_t(byte)).kind ==
                        FrameCodec::FeedResult::Accepted;
    }
    if (accepted != int(state.iterations()))
        state.SkipWithError("an answer was not accepted");
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(ReassembleAnswer);

void BoardReassemblesPictureCommand(benchmark::State& state)
{
    ChannelState channel;
    channel.cmdLetter = 'A';
    FrameCodec::setPayload(channel, picturePayload());
    // Sealing appends the check byte to the body: it must come first.
    const QByteArray header = FrameCodec::sealFrame(channel);
    const QByteArray frame = header + FrameCodec::body(channel);
    CommandAssembler assembler;
    for (auto _ : state) {
        // In the pieces a TCP socket typically delivers.
        qsizetype frames = 0;
        for (qsizetype at = 0; at < frame.size(); at += 1448)
            frames += assembler
                          .feed(QByteArrayView(frame).sliced(
                              at, std::min<qsizetype>(1448, frame.size() - at)))
                          .size();
        if (frames != 1)
            state.SkipWithError("the frame was not reassembled");
    }
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BoardReassemblesPictureCommand);

} // namespace

BENCHMARK_MAIN();
