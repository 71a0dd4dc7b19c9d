/*
 * Turns received bytes into answered command frames. feed() hands bytes to the assembler, and each
 * complete frame is recorded and reported through frameReceived; only frames with a good BCC are
 * answered. For those, answerFor() applies the command through apply() and frames "OK" or a
 * refusal, the version bytes and an echo or read data. The answer leaves through send() at once,
 * after the configured delay, or empty under the no-answer fault. A generation number taken when
 * the frame is handled lets emitAnswer() drop a delayed answer once connectionStarted() has begun
 * a new connection. The monitor timer drives cycleMonitor(), which steps through the stored
 * schedule and sends "m" messages.
 */
#include "virtualboard.h"

#include "boardframes.h"
#include "virtualboardbytes.h"

namespace {

// Answer data of every letter but "m" and "r": offsets 7, 8 "OK" or a refusal, 9, 10 the
// firmware version, 11 the echo of the command's first payload byte.
constexpr int AnswerEchoIndex = 4; // offset 11 within the data that starts at offset 7

// Gives the first payload byte as 0 to 255, or -1 for an empty payload; answerFor() turns -1 into
// an echo of 0.
int firstByte(const QByteArray& payload)
{
    return payload.isEmpty() ? -1 : int(std::uint8_t(payload.at(0)));
}

} // namespace

QString BoardFrameRecord::toText() const
{
    // Letter 'S', number 3 and length 3 give "S 3 L=3"; a number of -1 prints as "-".
    QString text = QStringLiteral("%1 %2 L=%3")
                       .arg(QChar::fromLatin1(letter),
                            number < 0 ? QStringLiteral("-") : QString::number(number),
                            QString::number(length));
    if (!bccOk)
        text += QStringLiteral(" BCC error");
    return text;
}

VirtualBoard::VirtualBoard(QObject* parent) : QObject(parent)
{
    connect(&m_monitorTimer, &QTimer::timeout, this, &VirtualBoard::cycleMonitor);
}

void VirtualBoard::setVersion(int major, int minor)
{
    // Only the low byte is kept because each part travels as one answer byte: 263 becomes 7.
    m_versionMajor = major & 0xFF;
    m_versionMinor = minor & 0xFF;
}

void VirtualBoard::addLog(const QString& line)
{
    m_log.append(line);
    emit logged(line);
}

void VirtualBoard::connectionStarted()
{
    m_assembler.reset();
    m_connectionFrames = 0;
    // An answer still waiting under the late fault carries the old number, so emitAnswer()
    // discards it.
    ++m_generation;
}

void VirtualBoard::feed(QByteArrayView bytes)
{
    // The check runs before m_lastBytes restarts, so elapsed() is the gap since the previous feed.
    // A partial frame older than m_staleFrameMs (2000 by default) is discarded so the new bytes
    // cannot complete it.
    if (m_assembler.hasPartial() && m_lastBytes.isValid() &&
        m_lastBytes.elapsed() > m_staleFrameMs) {
        m_assembler.reset();
        addLog(QStringLiteral("half-received frame dropped after %1 ms without bytes")
                   .arg(m_lastBytes.elapsed()));
    }
    m_lastBytes.start();
    // skippedBytes() is a running total, so the difference across this feed is what this call
    // skipped.
    const qint64 skippedBefore = m_assembler.skippedBytes();
    const auto frames = m_assembler.feed(bytes);
    if (m_assembler.skippedBytes() != skippedBefore)
        addLog(QStringLiteral("skipped %1 bytes outside any frame")
                   .arg(m_assembler.skippedBytes() - skippedBefore));
    for (const auto& frame : frames)
        handleFrame(frame);
}

void VirtualBoard::handleFrame(const CommandAssembler::Frame& frame)
{
    BoardFrameRecord record;
    record.letter = frame.letter;
    record.number = VirtualBoardBytes::frameNumber(frame.letter, frame.payload);
    record.length = frame.length;
    record.bccOk = frame.bccOk;
    record.payload = frame.payload;
    m_frames.append(record);
    // A bad-BCC frame is kept and counted, but it is never applied, never answered and not counted
    // toward dropAfter.
    if (!frame.bccOk) {
        ++m_badBccCount;
        addLog(QStringLiteral("BCC error in %1 frame of %2 bytes: not answered")
                   .arg(QChar::fromLatin1(frame.letter), QString::number(frame.bytes.size())));
        emit frameReceived(record);
        return;
    }
    ++m_connectionFrames;
    // Applying the command happens here, before frameReceived, so its log lines and
    // pictureReceived come first and listeners see the board already changed.
    const QByteArray answer = answerFor(frame);
    emit frameReceived(record);

    const int generation = m_generation;
    // Under noAnswer, emitAnswer() still runs with an empty answer, so nothing is sent but
    // dropAfter keeps counting.
    if (m_faults.noAnswer)
        emitAnswer({}, generation);
    else if (m_faults.lateMs > 0)
        QTimer::singleShot(m_faults.lateMs, this,
                           [this, answer, generation] { emitAnswer(answer, generation); });
    else
        emitAnswer(answer, generation);
}

void VirtualBoard::emitAnswer(const QByteArray& answer, int generation)
{
    if (generation != m_generation)
        return; // the connection that asked is gone
    if (!answer.isEmpty())
        emit send(answer);
    // With dropAfter 3, the third good frame's answer goes out and then the drop is requested;
    // resetting the count repeats this every three frames.
    if (m_faults.dropAfter > 0 && m_connectionFrames >= m_faults.dropAfter) {
        addLog(QStringLiteral("dropping the link after %1 frames").arg(m_connectionFrames));
        m_connectionFrames = 0;
        emit dropRequested();
    }
}

QByteArray VirtualBoard::answerFor(const CommandAssembler::Frame& frame)
{
    const Outcome outcome = apply(frame.letter, frame.payload);
    if (!outcome.ok)
        addLog(QStringLiteral("refused %1: %2").arg(QChar::fromLatin1(frame.letter), outcome.why));

    QByteArray data;
    // The refusal is cut or padded to exactly two bytes: "N" becomes "N " and "NGX" becomes "NG".
    if (m_faults.refuse || !outcome.ok)
        data.append(m_faults.refusal.leftJustified(2, ' ', true));
    else
        data.append("OK");
    data.append(char(m_versionMajor)).append(char(m_versionMinor));
    // A refused read gets the ordinary one-byte echo instead of read data.
    if (frame.letter == 'r' && outcome.ok) {
        data.append(readAnswerData(frame.payload));
    } else {
        data.append(char(std::max(firstByte(frame.payload), 0)));
    }
    // This adds one to data byte 4 (offset 11), so 255 wraps to 0; in a read answer that byte is
    // the first cell.
    if (m_faults.wrongEcho)
        data[AnswerEchoIndex] = char(std::uint8_t(data[AnswerEchoIndex]) + 1);
    return BoardFrames::answer(frame.letter, data, m_faults.badBcc);
}

VirtualBoard::Outcome VirtualBoard::apply(char letter, const QByteArray& payload)
{
    switch (letter) {
    case 'A':
        return storePicture(payload);
    case 'L':
        return clear(payload);
    case 'S':
        return store(payload);
    case 'T':
        return setClock(payload);
    case 'B':
        return setBrightness(payload);
    case 'w':
        return writeMemory(payload);
    case 'd':
        return setDisplayFields(payload);
    case 'r':
        // Only the length is checked here; readAnswerData() does the read later in answerFor().
        if (payload.size() < 2)
            return {false, QStringLiteral("read without first cell and count")};
        return {};
    case 'C':
        return {}; // an emergency message: taken, not shown
    default:
        return {false, QStringLiteral("unknown command letter")};
    }
}

void VirtualBoard::sendMonitor(int item, int level)
{
    // A level of 0 or less marks the board dark, so renderShown() draws black.
    m_shownItem = level > 0 ? item : 0;
    // Offset 7 the item shown, offsets 21 and 22 two ASCII digits, "00" when dark.
    level = std::clamp(level, 0, 99);
    // Data byte 0 is offset 7 and bytes 14 and 15 are offsets 21 and 22; the bytes between stay
    // zero. Level 7 is sent as "07" and 150 is clamped to "99".
    QByteArray data(16, '\0');
    data[0] = char(item);
    data[14] = char('0' + level / 10);
    data[15] = char('0' + level % 10);
    emit send(BoardFrames::answer('m', data));
}

void VirtualBoard::startMonitorCycle(int intervalMs)
{
    // An interval of 0 or less becomes 1 ms.
    m_monitorTimer.start(std::max(intervalMs, 1));
}

void VirtualBoard::cycleMonitor()
{
    if (m_storedSchedule.isEmpty()) {
        sendMonitor(0, 0);
        return;
    }
    // The modulo keeps the index in range if the schedule has changed; with schedule {1, 2, 5} the
    // items sent are 1, 2, 5, then 1 again.
    m_monitorIndex %= int(m_storedSchedule.size());
    sendMonitor(m_storedSchedule.at(m_monitorIndex++));
}
