/*
 * Drives a VirtualBoard only through feed() and its send signal. It checks how the board
 * reassembles and verifies incoming frames, what each command letter stores, and how it answers:
 * layout, echo byte, OK or NG status and BCC. It also checks how fault switches, the stale-frame
 * timeout and the monitor cycle change that behaviour. Frames are built from hex text or with
 * BoardFrames::command, answers are captured with QSignalSpy and split into bytes by the helpers
 * below, and cell values travel as little-endian single floats.
 */
#include "boardframes.h"
#include "virtualboard.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces that group bytes in
// the literals below are ignored.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Copies the float's bit pattern into an integer and writes it least significant byte first, the
// four-byte form that write payloads carry and read answers return.
QByteArray single(float value)
{
    quint32 raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    char le[4];
    qToLittleEndian(raw, le);
    return QByteArray(le, 4);
}

// Inverse of single(): reads four little-endian bytes at offset and reinterprets them as a float.
// The caller must keep offset + 4 within bytes.
float singleAt(const QByteArray& bytes, int offset)
{
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// Reads a byte as unsigned 0–255, so bytes of 0x80 and above compare as positive ints rather than
// negative chars.
int at(const QByteArray& bytes, int offset)
{
    return std::uint8_t(bytes.at(offset));
}

// Everything the board sent, one entry per send().
QList<QByteArray> sent(const QSignalSpy& spy)
{
    QList<QByteArray> frames;
    for (const auto& args : spy)
        frames.append(args.at(0).toByteArray());
    return frames;
}

// A 256 × 48 picture payload for schedule item 1 with the header of a plain image (effect 2,
// speed 5, hold 3.0 s) and the given lit pixels: x, y, red, green.
struct Lit
{
    int x, y;
    bool red, green;
};
// The payload is the 14-byte header, with byte 0 set to item and bytes 5 and 6 to rowBytes and
// blocks, followed by a red plane and a green plane of rowBytes × blocks × 8 bytes each. With the
// defaults a plane is 32 × 6 × 8 = 1536 bytes, giving 256 dots by 48 rows and a payload of 14 + 2
// × 1536 = 3086 bytes.
QByteArray picturePayload(int item, const QList<Lit>& lit, int rowBytes = 32, int blocks = 6)
{
    QByteArray payload = hex("0100 00FF FF20 0602 0500 051E 0005");
    payload[0] = char(item);
    payload[5] = char(rowBytes);
    payload[6] = char(blocks);
    const int plane = rowBytes * blocks * 8;
    payload.append(QByteArray(2 * plane, '\0'));
    for (const Lit& p : lit) {
        // Rows are rowBytes wide and start after the header, with bits running most significant
        // first. For example, x = 10, y = 1 lands in byte 14 + 32 + 1 with mask 0x80 >> 2 = 0x20,
        // and the green bit sits at the same offset one plane further on.
        const int offset = 14 + p.y * rowBytes + p.x / 8;
        const char bit = char(0x80 >> (p.x % 8));
        if (p.red)
            payload[offset] = char(payload[offset] | bit);
        if (p.green)
            payload[offset + plane] = char(payload[offset + plane] | bit);
    }
    return payload;
}

} // namespace

class TestVirtualBoard : public QObject
{
    Q_OBJECT

private slots:
    void answersStoreWithTheDocumentedFrame();
    void answerEchoesFirstPayloadByte_data();
    void answerEchoesFirstPayloadByte();
    void assemblesFramesFromAnySplit_data();
    void assemblesFramesFromAnySplit();
    void dropsStalledHalfFrame();
    void ignoresFrameWithBadBcc();
    void faultModes_data();
    void faultModes();
    void lateAnswerComesAfterTheDelay();
    void dropsAfterConfiguredFrames();
    void readAnswerLayout_data();
    void readAnswerLayout();
    void writeThenReadRoundTrip();
    void countersFollowTheBoardClock();
    void twelveHourCellFollowsTheDrawingRule_data();
    void twelveHourCellFollowsTheDrawingRule();
    void decodesPicturePlanesAndWritesPng();
    void refusesMalformedPictureAndClearKeepsData();
    void storesClockAndBrightness();
    void refusesMalformedControlCommands_data();
    void refusesMalformedControlCommands();
    void storesDisplayFields();
    void monitorMessages();
};

// Byte-exact store command and answer. The answer carries the version set here (1, 2) in bytes 9
// and 10 and echoes the payload byte '3', and the store is recorded once, both in stores() and in
// the decoded frame list.
void TestVirtualBoard::answersStoreWithTheDocumentedFrame()
{
    VirtualBoard board;
    board.setVersion(1, 2);
    QSignalSpy spy(&board, &VirtualBoard::send);
    board.feed(hex("7E7E313000035333 62"));
    QCOMPARE(sent(spy), QList<QByteArray>{hex("7E7E30310007534F4B01023361")});
    QCOMPARE(board.stores(), QList<int>{3});
    QCOMPARE(board.frames().size(), 1);
    QCOMPARE(board.frames().first().toText(), QStringLiteral("S 3 L=3"));
}

// Each row pairs a letter with a valid payload. The echo is the payload's first byte read as
// unsigned, so item and screen numbers come back as numbers, while "L 3" comes back as the
// character code of '3'.
void TestVirtualBoard::answerEchoesFirstPayloadByte_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("echo");
    QTest::newRow("A item 42") << 'A' << picturePayload(42, {}) << 42;
    QTest::newRow("L 3") << 'L' << QByteArray("3") << int('3');
    QTest::newRow("S 4") << 'S' << QByteArray("4") << int('4');
    QTest::newRow("d screen 7") << 'd' << (hex("0700") + QByteArray(17, ' ')) << 7;
    QTest::newRow("C") << 'C' << QByteArray("\x05text") << 5;
}

void TestVirtualBoard::answerEchoesFirstPayloadByte()
{
    QFETCH(char, letter);
    QFETCH(QByteArray, payload);
    QFETCH(int, echo);
    VirtualBoard board;
    QSignalSpy spy(&board, &VirtualBoard::send);
    board.feed(BoardFrames::command(letter, payload));
    QCOMPARE(spy.size(), 1);
    const QByteArray answer = sent(spy).first();
    // A plain answer is 13 bytes: a 6-byte head whose last two bytes give the length 7 big-endian,
    // then the letter, two status bytes, version major and minor, the echo byte and the BCC.
    QCOMPARE(answer.size(), 13);
    QCOMPARE(answer.first(4), hex("7E7E3031"));
    QCOMPARE(at(answer, 4) * 256 + at(answer, 5), 7);
    QCOMPARE(answer.at(6), letter);
    QCOMPARE(answer.mid(7, 2), QByteArray("OK"));
    QCOMPARE(at(answer, 9), VirtualBoard::DefaultVersionMajor);
    QCOMPARE(at(answer, 10), VirtualBoard::DefaultVersionMinor);
    QCOMPARE(at(answer, 11), echo);
    QVERIFY(BoardFrames::bccMatches(answer));
}

// Each row feeds the same frames cut or padded differently. letters lists the expected answers in
// order, so a row fails both if a frame is lost and if garbage produces an extra answer.
void TestVirtualBoard::assemblesFramesFromAnySplit_data()
{
    const QByteArray s3 = hex("7E7E31300003533362");
    const QByteArray l3 = BoardFrames::command('L', "3");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("letters");
    QList<QByteArray> bytewise;
    for (const char c : s3)
        bytewise.append(QByteArray(1, c));
    QTest::newRow("one byte at a time") << bytewise << QByteArray("S");
    QTest::newRow("two frames in one chunk") << QList<QByteArray>{s3 + l3} << QByteArray("SL");
    QTest::newRow("split inside the length")
        << QList<QByteArray>{s3.first(5), s3.mid(5) + l3.first(2), l3.mid(2)} << QByteArray("SL");
    QTest::newRow("junk before and between")
        << QList<QByteArray>{hex("00FF7E31") + s3 + "junk~~" + l3} << QByteArray("SL");
    // An extra 7E ahead of the two start bytes must not stop the frame being found.
    QTest::newRow("third start byte") << QList<QByteArray>{hex("7E") + s3} << QByteArray("S");
    // A frame headed 7E7E3031, the form the board's own answers take, is skipped without an
    // answer.
    QTest::newRow("answer direction ignored")
        << QList<QByteArray>{hex("7E7E30310003533361"), s3} << QByteArray("S");
    // Both rows announce lengths the board rejects; it must give up that header and still find the
    // S frame that follows.
    QTest::newRow("length too short")
        << QList<QByteArray>{hex("7E7E31300001"), s3} << QByteArray("S");
    QTest::newRow("length past the largest payload")
        << QList<QByteArray>{hex("7E7E31302712"), s3} << QByteArray("S");
}

void TestVirtualBoard::assemblesFramesFromAnySplit()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, letters);
    VirtualBoard board;
    QSignalSpy spy(&board, &VirtualBoard::send);
    for (const auto& chunk : chunks)
        board.feed(chunk);
    QByteArray answered;
    for (const auto& answer : sent(spy)) {
        QVERIFY(BoardFrames::bccMatches(answer));
        answered.append(answer.at(6));
    }
    QCOMPARE(answered, letters);
}

// Only the timeout separates the two feeds. Waiting 60 ms against a 20 ms limit makes the board
// discard the buffered head, so the full frame is parsed on its own and no BCC error is counted.
void TestVirtualBoard::dropsStalledHalfFrame()
{
    VirtualBoard board;
    board.setStaleFrameMs(20);
    QSignalSpy spy(&board, &VirtualBoard::send);
    // Kept, the half frame would swallow the start of the next one and neither is answered.
    board.feed(hex("7E7E3130000353"));
    QTest::qWait(60);
    board.feed(hex("7E7E31300003533362"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(board.badBccCount(), 0);
}

// The S 3 frame used elsewhere, with its last byte one off. It is still reported through
// frameReceived and frames() with bccOk false, but it is neither answered nor acted on, and a
// correct frame afterwards works normally.
void TestVirtualBoard::ignoresFrameWithBadBcc()
{
    VirtualBoard board;
    QSignalSpy spy(&board, &VirtualBoard::send);
    QSignalSpy frames(&board, &VirtualBoard::frameReceived);
    board.feed(hex("7E7E31300003533363"));
    QCOMPARE(spy.size(), 0);
    QCOMPARE(board.badBccCount(), 1);
    QCOMPARE(frames.size(), 1);
    QVERIFY(!board.frames().first().bccOk);
    QVERIFY(board.stores().isEmpty()); // a broken frame changes nothing
    board.feed(hex("7E7E31300003533362"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(board.stores(), QList<int>{3});
}

// Each row switches on one fault and describes the expected answer to S 3. The echo is '3' except
// under wrongEcho, where '4' is expected.
void TestVirtualBoard::faultModes_data()
{
    QTest::addColumn<BoardFaults>("faults");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("bccOk");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("echo");
    BoardFaults none;
    BoardFaults noAnswer;
    noAnswer.noAnswer = true;
    BoardFaults badBcc;
    badBcc.badBcc = true;
    BoardFaults refuse;
    refuse.refuse = true;
    BoardFaults wrongEcho;
    wrongEcho.wrongEcho = true;
    QTest::newRow("none") << none << true << true << QByteArray("OK") << int('3');
    QTest::newRow("no answer") << noAnswer << false << true << QByteArray() << 0;
    QTest::newRow("bad bcc") << badBcc << true << false << QByteArray("OK") << int('3');
    QTest::newRow("refuse") << refuse << true << true << QByteArray("NG") << int('3');
    QTest::newRow("wrong echo") << wrongEcho << true << true << QByteArray("OK") << int('4');
}

void TestVirtualBoard::faultModes()
{
    QFETCH(BoardFaults, faults);
    QFETCH(bool, answered);
    QFETCH(bool, bccOk);
    QFETCH(QByteArray, status);
    QFETCH(int, echo);
    VirtualBoard board;
    board.setFaults(faults);
    QSignalSpy spy(&board, &VirtualBoard::send);
    board.feed(BoardFrames::command('S', "3"));
    QCOMPARE(spy.size(), answered ? 1 : 0);
    QCOMPARE(board.stores(), QList<int>{3}); // the board still takes the command
    if (!answered)
        return;
    const QByteArray answer = sent(spy).first();
    QCOMPARE(BoardFrames::bccMatches(answer), bccOk);
    QCOMPARE(answer.mid(7, 2), status);
    QCOMPARE(at(answer, 11), echo);
}

// With lateMs the answer is held back, so nothing is sent during feed() and spy.wait must see it
// arrive later.
void TestVirtualBoard::lateAnswerComesAfterTheDelay()
{
    VirtualBoard board;
    BoardFaults faults;
    faults.lateMs = 50;
    board.setFaults(faults);
    QSignalSpy spy(&board, &VirtualBoard::send);
    board.feed(BoardFrames::command('S', "3"));
    QCOMPARE(spy.size(), 0);
    QVERIFY(spy.wait(2000));
    QCOMPARE(sent(spy).first().mid(7, 2), QByteArray("OK"));

    // A late answer meant for a connection that has gone is not sent on the next one.
    board.feed(BoardFrames::command('S', "3"));
    // connectionStarted comes before the 50 ms delay runs out, so the pending answer must be
    // dropped; waiting 200 ms shows that nothing more is sent.
    board.connectionStarted();
    QVERIFY(!spy.wait(200));
    QCOMPARE(spy.size(), 1);
}

// events records answer letters (byte 6) and drop requests as they happen, so the check also
// proves the drop follows the second answer.
void TestVirtualBoard::dropsAfterConfiguredFrames()
{
    VirtualBoard board;
    BoardFaults faults;
    faults.dropAfter = 2;
    board.setFaults(faults);
    QList<QByteArray> events;
    connect(&board, &VirtualBoard::send, this,
            [&](const QByteArray& a) { events.append(a.mid(6, 1)); });
    connect(&board, &VirtualBoard::dropRequested, this, [&] { events.append("drop"); });
    board.feed(BoardFrames::command('S', "3") + BoardFrames::command('L', "3"));
    QCOMPARE(events, (QList<QByteArray>{"S", "L", "drop"}));

    // A new connection counts afresh; a frame with a bad BCC does not count.
    events.clear();
    board.connectionStarted();
    board.feed(BoardFrames::command('S', "3"));
    board.feed(hex("7E7E31300003533363"));
    QCOMPARE(events, QList<QByteArray>{"S"});
    board.feed(BoardFrames::command('S', "4"));
    QCOMPARE(events, (QList<QByteArray>{"S", "S", "drop"}));
}

// first and asked are the start cell and count in the read request; values is how many cells the
// board should return.
void TestVirtualBoard::readAnswerLayout_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("values");
    QTest::newRow("sensor 1") << 41 << 2 << 2;
    // 41 with 100 asked yields nine values, keeping the answer within MaxAnswerLength. From 95,
    // nine asked stop at cell 99, giving five values. Cells 150 and 0 give an empty answer.
    QTest::newRow("more than a frame holds") << 41 << 100 << 9;
    QTest::newRow("stops at cell 99") << 95 << 9 << 5;
    QTest::newRow("no such cell") << 150 << 2 << 0;
    QTest::newRow("cell 0") << 0 << 2 << 0;
}

void TestVirtualBoard::readAnswerLayout()
{
    QFETCH(int, first);
    QFETCH(int, asked);
    QFETCH(int, values);
    VirtualBoard board;
    board.setVersion(3, 4);
    // Ordinary cells hold cell + 0.5, so each returned value identifies its cell. Cells 41 and 42
    // instead read back sensor 1's temperature 25.5 and humidity 60, as the expected value below
    // allows.
    for (int cell = 1; cell <= 99; ++cell)
        if (cell < 35 || cell > 40) // not counters or clock: those are computed
            board.memory().setValue(cell, cell + 0.5f);
    board.setTemperature(1, 25.5f);
    board.setHumidity(1, 60.0f);
    QSignalSpy spy(&board, &VirtualBoard::send);
    QByteArray payload;
    // The read payload is the first cell, the count and 28 spaces, padding it to 30 bytes.
    payload.append(char(first)).append(char(asked)).append(QByteArray(28, ' '));
    board.feed(BoardFrames::command('r', payload));
    QCOMPARE(spy.size(), 1);
    const QByteArray answer = sent(spy).first();
    // Letter, two status bytes, two version bytes, first cell, count and BCC make 8, plus 4 per
    // value. For sensor 1 that is 8 + 8 = 16, so the frame is 22 bytes.
    const int length = 8 + 4 * values;
    QVERIFY(length <= BoardFrames::MaxAnswerLength);
    QCOMPARE(answer.size(), 6 + length);
    QCOMPARE(at(answer, 4) * 256 + at(answer, 5), length);
    QCOMPARE(answer.at(6), 'r');
    QCOMPARE(at(answer, 9), 3);
    QCOMPARE(at(answer, 10), 4);
    QCOMPARE(at(answer, 11), first);
    QCOMPARE(at(answer, 12), values);
    for (int i = 0; i < values; ++i) {
        const int cell = first + i;
        const float expected = cell == 41 ? 25.5f : cell == 42 ? 60.0f : cell + 0.5f;
        QCOMPARE(singleAt(answer, 13 + 4 * i), expected);
    }
    QVERIFY(BoardFrames::bccMatches(answer));
}

void TestVirtualBoard::writeThenReadRoundTrip()
{
    VirtualBoard board;
    QSignalSpy spy(&board, &VirtualBoard::send);
    // Counter 1 from 15 March 2017, target 1000 days, as the program writes it.
    const QByteArray write = hex("0104 0020FC44 00004040 00007041 00007A44") + QByteArray(12, ' ');
    board.feed(BoardFrames::command('w', write));
    QCOMPARE(sent(spy).last().mid(7, 2), QByteArray("OK"));
    board.feed(BoardFrames::command('r', hex("0104") + QByteArray(28, ' ')));
    const QByteArray answer = sent(spy).last();
    QCOMPARE(at(answer, 12), 4);
    QCOMPARE(answer.mid(13, 16), write.mid(2, 16));

    // Sensor settings: eleven values from cell 43; a write past cell 99 keeps what fits.
    QByteArray sensor = hex("2B0B"); // cell 43, eleven values
    // Values run -10, 0, 10 … 90, so cell 43 holds -10 and cell 53, the eleventh, holds 90.
    for (int i = 0; i < 11; ++i)
        sensor += single(float(i * 10 - 10));
    board.feed(BoardFrames::command('w', sensor));
    QCOMPARE(board.memory().value(43), -10.0f);
    QCOMPARE(board.memory().value(53), 90.0f);
    // Start cell 98 with two values fills cells 98 and 99 exactly.
    board.feed(BoardFrames::command('w', hex("6202") + single(1.5f) + single(2.5f)));
    QCOMPARE(board.memory().value(98), 1.5f);
    QCOMPARE(board.memory().value(99), 2.5f);
    QCOMPARE(sent(spy).last().mid(7, 2), QByteArray("OK"));

    // Malformed writes are refused and change nothing.
    board.feed(BoardFrames::command('w', hex("2B02") + single(7.0f))); // one value short
    // NG is checked together with the unchanged cell 43, so a refused write must not store even
    // the one value it carried.
    QCOMPARE(sent(spy).last().mid(7, 2), QByteArray("NG"));
    QCOMPARE(board.memory().value(43), -10.0f);
    board.feed(BoardFrames::command('w', hex("0001") + single(7.0f))); // cell 0
    QCOMPARE(sent(spy).last().mid(7, 2), QByteArray("NG"));
}

void TestVirtualBoard::countersFollowTheBoardClock()
{
    VirtualBoard board;
    QSignalSpy spy(&board, &VirtualBoard::send);
    // T sets the board clock, and the counter cells read below are computed from that date.
    board.feed(BoardFrames::command('T', "201703243140509")); // Friday 24 March 2017, 14:05:09
    // The counter from cell 11 starts on 15 March 2017 (year, month, day) with target 40; the one
    // from cell 21 starts on 1 April. Reading cells 15 and 16 gives 24 − 15 = 9 days and 9 / 40 ×
    // 100 = 22.5 percent.
    board.feed(BoardFrames::command('w', hex("0B04") + single(2017) + single(3) + single(15) +
                                             single(40)));
    board.feed(BoardFrames::command('w', hex("1504") + single(2017) + single(4) + single(1) +
                                             single(100))); // starts after the board's today
    board.feed(BoardFrames::command('r', hex("0F02") + QByteArray(28, ' ')));
    QByteArray answer = sent(spy).last();
    QCOMPARE(at(answer, 11), 15);
    QCOMPARE(singleAt(answer, 13), 9.0f);  // 15 to 24 March: nine whole days
    QCOMPARE(singleAt(answer, 17), 22.5f); // 9 of 40 days
    // A start after the board's date gives 0 days and 0 percent, not a negative count.
    board.feed(BoardFrames::command('r', hex("1902") + QByteArray(28, ' ')));
    answer = sent(spy).last();
    QCOMPARE(singleAt(answer, 13), 0.0f);
    QCOMPARE(singleAt(answer, 17), 0.0f);
    // Counter 1 was never written: no date, no target, nothing achieved.
    board.feed(BoardFrames::command('r', hex("0502") + QByteArray(28, ' ')));
    QCOMPARE(singleAt(sent(spy).last(), 13), 0.0f);
    // The clock cells: 24 h hour, minute, 12 h hour, afternoon.
    board.feed(BoardFrames::command('r', hex("2306") + QByteArray(28, ' ')));
    answer = sent(spy).last();
    QCOMPARE(singleAt(answer, 13), 14.0f);
    // The minute may be 5 or 6 because board time keeps running from the moment it was set.
    QVERIFY(singleAt(answer, 17) >= 5.0f && singleAt(answer, 17) <= 6.0f);
    // Offsets 13, 17, 25 and 33 hold cells 35, 36, 38 and 40; at 14:05 the 12-hour cell is 2 and
    // the afternoon cell 1.
    QCOMPARE(singleAt(answer, 25), 2.0f);
    QCOMPARE(singleAt(answer, 33), 1.0f);
}

// Noon stays 12 and 0:30 stays 0; only hours above 12 lose 12, so 13 gives 1 and 23 gives 11.
void TestVirtualBoard::twelveHourCellFollowsTheDrawingRule_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<float>("hour");
    QTest::newRow("midnight") << QTime(0, 30) << 0.0f;
    QTest::newRow("morning") << QTime(9, 0) << 9.0f;
    QTest::newRow("noon") << QTime(12, 0) << 12.0f;
    QTest::newRow("afternoon") << QTime(13, 5) << 1.0f;
    QTest::newRow("night") << QTime(23, 59) << 11.0f;
}

void TestVirtualBoard::twelveHourCellFollowsTheDrawingRule()
{
    // Cell 38 is the hour less 12 when above 12, what the program's preview draws for it.
    QFETCH(QTime, time);
    QFETCH(float, hour);
    const BoardMemory memory;
    // read takes the moment as an argument, so the cell is computed without setting any board
    // clock.
    QCOMPARE(memory.read(38, 1, QDateTime(QDate(2026, 12, 13), time)), QList<float>{hour});
}

void TestVirtualBoard::decodesPicturePlanesAndWritesPng()
{
    VirtualBoard board;
    QSignalSpy stored(&board, &VirtualBoard::pictureReceived);
    // The dots cover red only, green only, both, a second byte in a row and the last dot. The
    // count check below proves every other dot stays black.
    const QList<Lit> lit = {{0, 0, true, false}, {1, 0, false, true},   {2, 0, true, true},
                            {8, 1, true, false}, {255, 47, true, true}, {100, 20, false, true}};
    const QByteArray payload = picturePayload(1, lit);
    QCOMPARE(payload.size(), 3086);
    QCOMPARE(payload.first(14), hex("010000FFFF2006020500051E0005"));
    QSignalSpy spy(&board, &VirtualBoard::send);
    board.feed(BoardFrames::command('A', payload));
    QCOMPARE(at(sent(spy).first(), 11), 1);
    QCOMPARE(stored.size(), 1);

    const auto picture = board.picture(1);
    QVERIFY(picture);
    // The 14-byte header is kept verbatim, and effect, speed and hold time are read from it.
    QCOMPARE(picture->header, payload.first(14));
    QCOMPARE(picture->effect(), 2);
    QCOMPARE(picture->speed(), 5);
    QCOMPARE(picture->holdTenths(), 30);
    QCOMPARE(picture->image.size(), QSize(256, 48));
    const auto colour = [](const Lit& p) { return qRgb(p.red ? 255 : 0, p.green ? 255 : 0, 0); };
    int litCount = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 256; ++x)
            if (picture->image.pixel(x, y) != qRgb(0, 0, 0))
                ++litCount;
    QCOMPARE(litCount, lit.size());
    for (const Lit& p : lit)
        QCOMPARE(picture->image.pixel(p.x, p.y), colour(p));

    QTemporaryDir dir;
    const QString path = dir.filePath("item1.png");
    QVERIFY(board.savePicturePng(1, path));
    QImage png(path);
    QCOMPARE(png.size(), QSize(256, 48));
    for (const Lit& p : lit)
        QCOMPARE(png.pixel(p.x, p.y), colour(p));
    QCOMPARE(png.pixel(3, 0), qRgb(0, 0, 0));
    // Saving an item that never arrived fails and must leave no file behind.
    QVERIFY(!board.savePicturePng(2, dir.filePath("none.png")));
    QVERIFY(!QFile::exists(dir.filePath("none.png")));

    // A font image of another size: 600 × 64 sent as 75 bytes by 8 blocks.
    board.feed(BoardFrames::command('A', picturePayload(50, {{599, 63, true, false}}, 75, 8)));
    QCOMPARE(board.picture(50)->image.size(), QSize(600, 64));
    QCOMPARE(board.picture(50)->image.pixel(599, 63), qRgb(255, 0, 0));
}

void TestVirtualBoard::refusesMalformedPictureAndClearKeepsData()
{
    VirtualBoard board;
    QSignalSpy spy(&board, &VirtualBoard::send);
    const QByteArray good = picturePayload(1, {});
    // The three refused pictures are one byte short of the declared planes, item 55, and a payload
    // cut inside the header. None of them is stored.
    board.feed(BoardFrames::command('A', good.chopped(1)));
    board.feed(BoardFrames::command('A', picturePayload(55, {})));
    board.feed(BoardFrames::command('A', good.first(10)));
    for (const auto& answer : sent(spy))
        QCOMPARE(answer.mid(7, 2), QByteArray("NG"));
    QVERIFY(board.pictureItems().isEmpty());

    // With pictures 1, 40, 41 and 54 stored, S 3 schedules only 1 and 40. L 3 then removes those
    // two pictures but keeps the stored schedule until the next S 3, which finds nothing to
    // schedule.
    board.feed(BoardFrames::command('A', picturePayload(1, {})));
    board.feed(BoardFrames::command('A', picturePayload(40, {})));
    board.feed(BoardFrames::command('A', picturePayload(41, {})));
    board.feed(BoardFrames::command('A', picturePayload(54, {})));
    board.feed(BoardFrames::command('S', "3"));
    QCOMPARE(board.storedSchedule(), (QList<int>{1, 40}));
    board.feed(BoardFrames::command('L', "3"));
    QCOMPARE(board.pictureItems(), (QList<int>{41, 54}));
    QCOMPARE(board.storedSchedule(), (QList<int>{1, 40})); // until the next store
    board.feed(BoardFrames::command('S', "3"));
    QVERIFY(board.storedSchedule().isEmpty());
    QCOMPARE(board.stores(), (QList<int>{3, 3}));
}

void TestVirtualBoard::storesClockAndBrightness()
{
    VirtualBoard board;
    QVERIFY(!board.clockSet());
    QVERIFY(board.brightness().isEmpty());
    board.feed(BoardFrames::command('T', "201709203140509"));
    QVERIFY(board.clockSet());
    const QDateTime expected(QDate(2017, 9, 20), QTime(14, 5, 9));
    // Board time runs on from when T arrived, so up to 5 seconds of drift is accepted instead of
    // exact equality.
    const qint64 drift = expected.secsTo(board.boardTime());
    QVERIFY2(drift >= 0 && drift < 5, qPrintable(board.boardTime().toString(Qt::ISODate)));

    // Thirty characters make five six-character slots. "060005" sets level 5 from 06:00, "193010"
    // sets level 10 from 19:30, and blank slots stay unused.
    board.feed(BoardFrames::command('B', "060005      193010            "));
    const QList<BrightnessSlot> timetable = {{true, 6, 0, 5}, {}, {true, 19, 30, 10}, {}, {}};
    QCOMPARE(board.brightness(), timetable);
    // An empty timetable (a brightness mode the program does not know) leaves all slots unused.
    board.feed(BoardFrames::command('B', ""));
    QCOMPARE(board.brightness(), QList<BrightnessSlot>(5));
}

// Each row is one malformed T, B, d, L or r payload, or an unknown letter. Every one must be
// answered NG under the same letter.
void TestVirtualBoard::refusesMalformedControlCommands_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("time too short") << 'T' << QByteArray("20170920314050");
    QTest::newRow("time with a letter") << 'T' << QByteArray("2017092031405x9");
    QTest::newRow("no 30 February") << 'T' << QByteArray("201702303140509");
    QTest::newRow("hour 24") << 'T' << QByteArray("201709203240509");
    // Brightness must come in whole six-character slots, at most five of them, and no slot may be
    // partly blank.
    QTest::newRow("brightness not whole slots") << 'B' << QByteArray("06000");
    QTest::newRow("brightness six slots") << 'B' << QByteArray(36, '0');
    QTest::newRow("brightness half blank") << 'B' << QByteArray("06    ");
    // Screens 0 and 10 are refused, as are 18 fields, and two fields cannot fit in 15 bytes.
    QTest::newRow("display screen 0") << 'd' << (hex("0000") + QByteArray(17, ' '));
    QTest::newRow("display screen 10") << 'd' << (hex("0A00") + QByteArray(17, ' '));
    QTest::newRow("display 18 fields") << 'd' << (hex("0112") + QByteArray(180, '\0'));
    QTest::newRow("display field cut short") << 'd' << (hex("0102") + QByteArray(15, '\0'));
    QTest::newRow("clear without number") << 'L' << QByteArray();
    QTest::newRow("read without count") << 'r' << hex("05");
    QTest::newRow("unknown letter") << 'Z' << QByteArray("1");
}

void TestVirtualBoard::refusesMalformedControlCommands()
{
    QFETCH(char, letter);
    QFETCH(QByteArray, payload);
    VirtualBoard board;
    QSignalSpy spy(&board, &VirtualBoard::send);
    board.feed(BoardFrames::command(letter, payload));
    QCOMPARE(spy.size(), 1);
    const QByteArray answer = sent(spy).first();
    QCOMPARE(answer.at(6), letter);
    QCOMPARE(answer.mid(7, 2), QByteArray("NG"));
    QVERIFY(BoardFrames::bccMatches(answer));
    QVERIFY(!board.clockSet());
    QVERIFY(board.brightness().isEmpty());
    // After a refusal no clock, brightness or display fields may exist, and the refusal must
    // appear in the log.
    for (int screen = 0; screen <= 10; ++screen)
        QVERIFY(!board.hasDisplayFields(screen));
    QVERIFY(!board.log().isEmpty());
}

void TestVirtualBoard::storesDisplayFields()
{
    VirtualBoard board;
    // Screen 3, fields in two slots: X 300 Y 20 font 1 colour 2 cell 5 length 6 decimals 0, and
    // X 8 Y 1 font 5 colour 3 cell 41 length 4 decimals 1; then 15 spaces.
    const QByteArray payload = hex("0302") + hex("012C00140102050600") + " " +
                               hex("0008000105032904 01") + " " + QByteArray(15, ' ');
    // Two header bytes, two slots of nine field bytes plus a space, and 15 spaces give 2 + 20 + 15
    // = 37.
    QCOMPARE(payload.size(), 37);
    QSignalSpy spy(&board, &VirtualBoard::send);
    board.feed(BoardFrames::command('d', payload));
    // The answer's echo byte is the screen number.
    QCOMPARE(at(sent(spy).first(), 11), 3);
    const QList<BoardField> fields = board.displayFields(3);
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0].x, 300);
    QCOMPARE(fields[0].y, 20);
    QCOMPARE(fields[0].font, 1);
    QCOMPARE(fields[0].color, 2);
    QCOMPARE(fields[0].cell, 5);
    QCOMPARE(fields[0].totalLen, 6);
    QCOMPARE(fields[0].dotLen, 0);
    QCOMPARE(fields[1].x, 8);
    QCOMPARE(fields[1].cell, 41);
    QCOMPARE(fields[1].dotLen, 1);
    // No fields at all is a valid screen, and it replaces what was there.
    board.feed(BoardFrames::command('d', hex("0300") + QByteArray(17, ' ')));
    QVERIFY(board.hasDisplayFields(3));
    QVERIFY(board.displayFields(3).isEmpty());
}

void TestVirtualBoard::monitorMessages()
{
    VirtualBoard board;
    QSignalSpy spy(&board, &VirtualBoard::send);
    // Unsolicited m messages are 24 bytes with length 18. Byte 7 carries the item, and bytes 21
    // and 22 read "00" when the second argument is false and something else by default.
    board.sendMonitor(3);
    board.sendMonitor(0, false);
    QList<QByteArray> messages = sent(spy);
    QCOMPARE(messages.size(), 2);
    for (const auto& message : messages) {
        QCOMPARE(message.size(), 24);
        QCOMPARE(message.first(4), hex("7E7E3031"));
        QCOMPARE(at(message, 4) * 256 + at(message, 5), 18);
        QCOMPARE(message.at(6), 'm');
        QVERIFY(BoardFrames::bccMatches(message));
    }
    QCOMPARE(at(messages[0], 7), 3);
    QVERIFY(messages[0].mid(21, 2) != "00");
    QCOMPARE(messages[1].mid(21, 2), QByteArray("00"));

    // The cycle is dark until a schedule is stored, then goes round its items.
    spy.clear();
    // With no schedule stored, the cycle still sends, but dark. QTRY polls because the messages
    // arrive later through the event loop.
    board.startMonitorCycle(5);
    QTRY_VERIFY(spy.size() >= 1);
    QCOMPARE(sent(spy).first().mid(21, 2), QByteArray("00"));
    board.stopMonitorCycle();
    board.feed(BoardFrames::command('A', picturePayload(2, {})));
    board.feed(BoardFrames::command('A', picturePayload(5, {})));
    board.feed(BoardFrames::command('S', "3"));
    spy.clear();
    // After items 2 and 5 are stored, the cycle visits them in order and wraps back to 2.
    board.startMonitorCycle(5);
    QTRY_VERIFY(spy.size() >= 3);
    board.stopMonitorCycle();
    messages = sent(spy);
    QCOMPARE(at(messages[0], 7), 2);
    QCOMPARE(at(messages[1], 7), 5);
    QCOMPARE(at(messages[2], 7), 2);
}

// No window is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestVirtualBoard)
#include "tst_virtualboard.moc"
