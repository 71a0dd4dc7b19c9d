#include "protocol/controlcommands.h"

namespace {
constexpr int SlotCount = 5;
constexpr int SlotWidth = 6;

QByteArray slotText(int hour, int minute, int level)
{
    // Each value takes two digits so that every slot is six characters wide; values outside
    // 0..99 cannot come from the settings page and are cut to keep that width.
    return QByteArray::number(qBound(0, hour, 99)).rightJustified(2, '0') +
           QByteArray::number(qBound(0, minute, 99)).rightJustified(2, '0') +
           QByteArray::number(qBound(0, level, 99)).rightJustified(2, '0');
}

QByteArray blankSlot()
{
    return QByteArray(SlotWidth, ' ');
}
} // namespace

QByteArray EncodeTime(const QDateTime& localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    const int dayOfWeek = date.dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7; board: Sunday 0
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1() + QByteArray::number(dayOfWeek) +
           time.toString(QStringLiteral("HHmmss")).toLatin1();
}

QByteArray EncodeBright(const BoardConfig& config)
{
    QByteArray payload;
    switch (config.BrightMode) {
    case 0:
        payload = slotText(0, 0, 0);
        break;
    case 1:
        payload = slotText(0, 0, config.Bright[0].Level);
        break;
    case 2:
        for (const BrightSlot& slot : config.Bright)
            payload += slot.Use ? slotText(slot.Hour, slot.Minute, slot.Level) : blankSlot();
        return payload;
    default:
        return {};
    }
    for (int k = 1; k < SlotCount; ++k)
        payload += blankSlot();
    return payload;
}

QByteArray EncodeClearOrStore(int number)
{
    return QByteArray::number(number).left(1);
}
