/*
 * Applies each command that changes what the board holds and builds the data of a read answer.
 * Each handler checks its payload first and returns an Outcome carrying a reason when it refuses.
 * On success it updates one part of the board's state: pictures and digit fonts, the stored
 * schedule, the clock offset, the brightness timetable, the memory cells or the live fields of a
 * data screen. Memory values travel as four-byte little-endian floats, read by singleAt() and
 * written by appendSingle(). answerFor() calls these handlers through apply() and builds the
 * answer from the Outcome.
 */
#include "boardframes.h"
#include "boardscreen.h"
#include "virtualboard.h"
#include "virtualboardbytes.h"

#include <QtEndian>
#include <cstring>

// The commands that change what the board holds: pictures, schedule, clock, brightness,
// memory and live fields.

namespace {

using VirtualBoardBytes::frameNumber;

constexpr int MaxReadValues = (BoardFrames::MaxAnswerLength - 8) / 4; // nine values
constexpr int MaxFields = 17;
// setDisplayFields() reads only the first nine bytes of each record; the tenth is skipped.
constexpr int FieldRecordSize = 10;
constexpr int FirstFontItem = 50; // items 50 to 54 hold the five digit fonts

// Empty text passes, so callers check the length first.
bool isDigits(QByteArrayView text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The four bytes at offset are taken as little-endian and their bits read as a float; the caller
// must ensure offset + 4 fits, which writeMemory() checks.
float singleAt(const QByteArray& bytes, qsizetype offset)
{
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// This is the inverse of singleAt(): the float's bits go out as four little-endian bytes.
void appendSingle(QByteArray& bytes, float value)
{
    quint32 raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    char le[4];
    qToLittleEndian(raw, le);
    bytes.append(le, 4);
}

} // namespace

VirtualBoard::Outcome VirtualBoard::storePicture(const QByteArray& payload)
{
    QString error;
    auto picture = BoardPicture::decode(payload, &error);
    if (!picture)
        return {false, error};
    const int item = picture->item;
    // A picture of item 50 to 54 also rebuilds that digit font for the drawing module; it is still
    // stored as a picture as well.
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
    // Only "L" with '3' clears anything, removing the schedule items; any other number is accepted
    // and changes nothing.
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
    // "S,3" snapshots the schedule items held at this moment in ascending order, because QMap keys
    // are sorted. Later "A" frames do not change it until the next "S,3", and the monitor restarts
    // from its first item.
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
    // Digit 8, the day of the week, is skipped here. "202403155143015" is 2024-03-15, day 5,
    // 14:30:15.
    const QTime time(field(9, 2), field(11, 2), field(13, 2));
    if (!date.isValid() || !time.isValid())
        return {false,
                QStringLiteral("no such date or time: %1").arg(QString::fromLatin1(payload))};
    // dayOfWeek() gives Sunday as 7, so % 7 makes Sunday 0. A mismatch is only logged, never
    // refused.
    if (date.dayOfWeek() % 7 != field(8, 1))
        addLog(QStringLiteral("time: day of the week %1 does not match the date").arg(field(8, 1)));
    // The offset from the PC clock is stored instead of the time itself, so boardTime() keeps
    // ticking; it replaces any offset from setClockOffsetMs().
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
    // Payloads of 0, 6, 12 and so on up to 30 bytes are accepted; slots the payload leaves out
    // stay unused. "070080      " gives slot 1 at 07:00 with level 80 and slot 2 unused. Values
    // are not range-checked.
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
    // The timetable is replaced only after every slot has passed, so a refused "B" keeps the old
    // one.
    m_brightness = timetable;
    return {};
}

VirtualBoard::Outcome VirtualBoard::writeMemory(const QByteArray& payload)
{
    if (payload.size() < 2)
        return {false, QStringLiteral("write without first cell and count")};
    const int first = std::uint8_t(payload.at(0));
    const int count = std::uint8_t(payload.at(1));
    // Only the first cell is checked. Values that run past cell 99 are cut by memory.write() and
    // logged. A count of 255 needs 1022 bytes of payload.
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
    // apply() has already ensured two payload bytes. memory.read() may return fewer values than
    // asked for, and byte 1 of the data carries that actual count.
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
    // At most 17 fields are taken; bytes after the last record are ignored.
    if (count > MaxFields || payload.size() < 2 + FieldRecordSize * count)
        return {false, QStringLiteral("display fields: %1 fields in %2 bytes")
                           .arg(QString::number(count), QString::number(payload.size()))};
    QList<BoardField> fields;
    for (int i = 0; i < count; ++i) {
        const auto byte = [&payload, i](int at) {
            return int(std::uint8_t(payload.at(2 + FieldRecordSize * i + at)));
        };
        // x and y are big-endian pairs, so bytes 0x01 0x2C give 300. The rest are single bytes:
        // font, colour, cell, total length and dot length.
        fields.append({byte(0) * 256 + byte(1), byte(2) * 256 + byte(3), byte(4), byte(5), byte(6),
                       byte(7), byte(8)});
    }
    // This replaces the screen's earlier fields; a count of 0 stores an empty list, and
    // hasDisplayFields() then returns true.
    m_fields.insert(screen, fields);
    return {};
}
