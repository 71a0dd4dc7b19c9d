#include "virtualboard.h"

#include "boardframes.h"
#include "boardscreen.h"
#include "datascreens/datascreenrenderer.h"

#include <QtEndian>
#include <cstring>

namespace {

// Answer data of every letter but "m" and "r": offsets 7, 8 "OK" or a refusal, 9, 10 the
// firmware version, 11 the echo of the command's first payload byte.
constexpr int AnswerEchoIndex = 4; // offset 11 within the data that starts at offset 7
constexpr int MaxReadValues = (BoardFrames::MaxAnswerLength - 8) / 4; // nine values
constexpr int MaxFields = 17;
constexpr int FieldRecordSize = 10;
constexpr int FirstFontItem = 50; // items 50 to 54 hold the five digit fonts

int firstByte(const QByteArray& payload)
{
    return payload.isEmpty() ? -1 : int(std::uint8_t(payload.at(0)));
}

int frameNumber(char letter, const QByteArray& payload)
{
    if (payload.isEmpty() || letter == 'T' || letter == 'B')
        return -1;
    const char first = payload.at(0);
    if (letter == 'L' || letter == 'S' || letter == 'C')
        return first >= '0' && first <= '9' ? first - '0' : int(std::uint8_t(first));
    return int(std::uint8_t(first));
}

bool isDigits(QByteArrayView text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

float singleAt(const QByteArray& bytes, qsizetype offset)
{
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

void appendSingle(QByteArray& bytes, float value)
{
    quint32 raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    char le[4];
    qToLittleEndian(raw, le);
    bytes.append(le, 4);
}

} // namespace

QString BoardFrameRecord::toText() const
{
    QString text = QStringLiteral("%1 %2 L=%3")
                       .arg(QChar::fromLatin1(letter))
                       .arg(number < 0 ? QStringLiteral("-") : QString::number(number))
                       .arg(length);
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
    ++m_generation;
}

void VirtualBoard::feed(QByteArrayView bytes)
{
    if (m_assembler.hasPartial() && m_lastBytes.isValid() &&
        m_lastBytes.elapsed() > m_staleFrameMs) {
        m_assembler.reset();
        addLog(QStringLiteral("half-received frame dropped after %1 ms without bytes")
                   .arg(m_lastBytes.elapsed()));
    }
    m_lastBytes.start();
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
    record.number = frameNumber(frame.letter, frame.payload);
    record.length = frame.length;
    record.bccOk = frame.bccOk;
    record.payload = frame.payload;
    m_frames.append(record);
    if (!frame.bccOk) {
        ++m_badBccCount;
        addLog(QStringLiteral("BCC error in %1 frame of %2 bytes: not answered")
                   .arg(QChar::fromLatin1(frame.letter))
                   .arg(frame.bytes.size()));
        emit frameReceived(record);
        return;
    }
    ++m_connectionFrames;
    const QByteArray answer = answerFor(frame);
    emit frameReceived(record);

    const int generation = m_generation;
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
    if (m_faults.refuse || !outcome.ok)
        data.append(m_faults.refusal.leftJustified(2, ' ', true));
    else
        data.append("OK");
    data.append(char(m_versionMajor)).append(char(m_versionMinor));
    if (frame.letter == 'r' && outcome.ok) {
        data.append(readAnswerData(frame.payload));
    } else {
        data.append(char(std::max(firstByte(frame.payload), 0)));
    }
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
        if (payload.size() < 2)
            return {false, QStringLiteral("read without first cell and count")};
        return {};
    case 'C':
        return {}; // an emergency message: taken, not shown
    default:
        return {false, QStringLiteral("unknown command letter")};
    }
}

VirtualBoard::Outcome VirtualBoard::storePicture(const QByteArray& payload)
{
    QString error;
    auto picture = BoardPicture::decode(payload, &error);
    if (!picture)
        return {false, error};
    const int item = picture->item;
    if (item >= FirstFontItem && item < FirstFontItem + int(m_fonts.size()))
        m_fonts[size_t(item - FirstFontItem)] = BoardScreen::font(*picture);
    m_pictures.insert(item, std::move(*picture));
    emit pictureReceived(item);
    return {};
}

VirtualBoard::Outcome VirtualBoard::clear(const QByteArray& payload)
{
    if (payload.isEmpty())
        return {false, QStringLiteral("clear without a number")};
    if (payload.at(0) == '3') {
        for (int item = BoardPicture::FirstItem; item <= BoardPicture::LastScheduleItem; ++item)
            m_pictures.remove(item);
        addLog(QStringLiteral("schedule pictures cleared"));
    }
    return {};
}

VirtualBoard::Outcome VirtualBoard::store(const QByteArray& payload)
{
    if (payload.isEmpty())
        return {false, QStringLiteral("store without a number")};
    const int number = frameNumber('S', payload);
    m_stores.append(number);
    if (number == 3) {
        m_storedSchedule.clear();
        for (const int item : m_pictures.keys())
            if (item <= BoardPicture::LastScheduleItem)
                m_storedSchedule.append(item);
        m_monitorIndex = 0;
    }
    addLog(QStringLiteral("store %1").arg(number));
    return {};
}

VirtualBoard::Outcome VirtualBoard::setClock(const QByteArray& payload)
{
    // yyyy MM dd w hh mm ss, 15 ASCII digits.
    if (payload.size() != 15 || !isDigits(payload))
        return {false, QStringLiteral("time is not 15 digits")};
    const auto field = [&payload](int at, int size) { return payload.mid(at, size).toInt(); };
    const QDate date(field(0, 4), field(4, 2), field(6, 2));
    const QTime time(field(9, 2), field(11, 2), field(13, 2));
    if (!date.isValid() || !time.isValid())
        return {false,
                QStringLiteral("no such date or time: %1").arg(QString::fromLatin1(payload))};
    if (date.dayOfWeek() % 7 != field(8, 1))
        addLog(QStringLiteral("time: day of the week %1 does not match the date").arg(field(8, 1)));
    m_clockOffsetMs = QDateTime::currentDateTime().msecsTo(QDateTime(date, time));
    m_clockSet = true;
    return {};
}

QDateTime VirtualBoard::boardTime() const
{
    return QDateTime::currentDateTime().addMSecs(m_clockOffsetMs);
}

VirtualBoard::Outcome VirtualBoard::setBrightness(const QByteArray& payload)
{
    constexpr int SlotSize = 6;
    constexpr int Slots = 5;
    if (payload.size() % SlotSize != 0 || payload.size() > SlotSize * Slots)
        return {false, QStringLiteral("brightness of %1 bytes").arg(payload.size())};
    QList<BrightnessSlot> timetable(Slots);
    for (int k = 0; k < payload.size() / SlotSize; ++k) {
        const QByteArray text = payload.mid(k * SlotSize, SlotSize);
        if (text == QByteArray(SlotSize, ' '))
            continue;
        if (!isDigits(text))
            return {false, QStringLiteral("brightness slot %1 is \"%2\"")
                               .arg(k + 1)
                               .arg(QString::fromLatin1(text))};
        timetable[k] = {true, text.mid(0, 2).toInt(), text.mid(2, 2).toInt(),
                        text.mid(4, 2).toInt()};
    }
    m_brightness = timetable;
    return {};
}

VirtualBoard::Outcome VirtualBoard::writeMemory(const QByteArray& payload)
{
    if (payload.size() < 2)
        return {false, QStringLiteral("write without first cell and count")};
    const int first = std::uint8_t(payload.at(0));
    const int count = std::uint8_t(payload.at(1));
    if (!BoardMemory::isCell(first))
        return {false, QStringLiteral("write to cell %1").arg(first)};
    if (payload.size() < 2 + 4 * count)
        return {false, QStringLiteral("write of %1 values carries %2 bytes")
                           .arg(count)
                           .arg(payload.size() - 2)};
    QList<float> values;
    for (int i = 0; i < count; ++i)
        values.append(singleAt(payload, 2 + 4 * i));
    const int written = m_memory.write(first, values);
    if (written < count)
        addLog(QStringLiteral("write: %1 values past cell 99 not written").arg(count - written));
    return {};
}

QByteArray VirtualBoard::readAnswerData(const QByteArray& payload) const
{
    const int first = std::uint8_t(payload.at(0));
    const int asked = std::uint8_t(payload.at(1));
    const auto values = m_memory.read(first, std::min(asked, MaxReadValues), boardTime());
    QByteArray data;
    data.append(char(first)).append(char(values.size()));
    for (const float value : values)
        appendSingle(data, value);
    return data;
}

VirtualBoard::Outcome VirtualBoard::setDisplayFields(const QByteArray& payload)
{
    if (payload.size() < 2)
        return {false, QStringLiteral("display fields without screen and count")};
    const int screen = std::uint8_t(payload.at(0));
    const int count = std::uint8_t(payload.at(1));
    if (screen < 1 || screen > 9)
        return {false, QStringLiteral("display fields for screen %1").arg(screen)};
    if (count > MaxFields || payload.size() < 2 + FieldRecordSize * count)
        return {
            false,
            QStringLiteral("display fields: %1 fields in %2 bytes").arg(QString::number(count), QString::number(payload.size()))};
    QList<BoardField> fields;
    for (int i = 0; i < count; ++i) {
        const auto byte = [&payload, i](int at) {
            return int(std::uint8_t(payload.at(2 + FieldRecordSize * i + at)));
        };
        fields.append({byte(0) * 256 + byte(1), byte(2) * 256 + byte(3), byte(4), byte(5), byte(6),
                       byte(7), byte(8)});
    }
    m_fields.insert(screen, fields);
    return {};
}

std::optional<BoardPicture> VirtualBoard::picture(int item) const
{
    const auto it = m_pictures.constFind(item);
    if (it == m_pictures.cend())
        return std::nullopt;
    return *it;
}

bool VirtualBoard::savePicturePng(int item, const QString& path) const
{
    const auto it = m_pictures.constFind(item);
    return it != m_pictures.cend() && it->image.save(path, "PNG");
}

void VirtualBoard::setTemperature(int sensor, float value)
{
    if (sensor >= 1 && sensor <= 3)
        m_memory.setValue(41 + 20 * (sensor - 1), value);
}

void VirtualBoard::setHumidity(int sensor, float value)
{
    if (sensor >= 1 && sensor <= 3)
        m_memory.setValue(42 + 20 * (sensor - 1), value);
}

QImage VirtualBoard::renderDataScreen(int screen) const
{
    if (screen < 1 || screen > DataScreen::Count)
        return {};
    const auto background = m_pictures.constFind(40 + screen);
    return drawFields(background != m_pictures.cend() ? background->image : QImage(), screen,
                      boardTime());
}

QImage VirtualBoard::renderItem(int item) const
{
    if (item > BoardPicture::LastScheduleItem && item <= 40 + DataScreen::Count)
        return renderDataScreen(item - 40);
    const auto it = m_pictures.constFind(item);
    if (item < BoardPicture::FirstItem || it == m_pictures.cend())
        return {};
    // Header byte 9 is 128 for an item of the data kind, byte 10 then names its screen.
    if (std::uint8_t(it->header.at(9)) == 128)
        return drawFields(it->image, std::uint8_t(it->header.at(10)), boardTime());
    return it->image;
}

QImage VirtualBoard::drawFields(const QImage& background, int screen, const QDateTime& now) const
{
    QImage target;
    RenderDataScreen(target, background, BoardScreen::displayFields(m_fields.value(screen)),
                     BoardScreen::liveValues(m_memory, now), m_fonts);
    return target;
}

QImage VirtualBoard::renderShown() const
{
    QImage shown = m_shownItem > 0 ? renderItem(m_shownItem) : QImage();
    if (shown.isNull()) {
        shown = QImage(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
        shown.fill(Qt::black);
    }
    return shown;
}

bool VirtualBoard::saveShownPng(const QString& path) const
{
    return renderShown().save(path, "PNG");
}

void VirtualBoard::sendMonitor(int item, int level)
{
    m_shownItem = level > 0 ? item : 0;
    // Offset 7 the item shown, offsets 21 and 22 two ASCII digits, "00" when dark.
    level = std::clamp(level, 0, 99);
    QByteArray data(16, '\0');
    data[0] = char(item);
    data[14] = char('0' + level / 10);
    data[15] = char('0' + level % 10);
    emit send(BoardFrames::answer('m', data));
}

void VirtualBoard::startMonitorCycle(int intervalMs)
{
    m_monitorTimer.start(std::max(intervalMs, 1));
}

void VirtualBoard::cycleMonitor()
{
    if (m_storedSchedule.isEmpty()) {
        sendMonitor(0, 0);
        return;
    }
    m_monitorIndex %= int(m_storedSchedule.size());
    sendMonitor(m_storedSchedule.at(m_monitorIndex++));
}
