/*
 * Builds the payloads of the memory commands: a fixed 30-byte read request from a first cell and
 * the digits of a label, and write payloads that put two bytes from BoardMemoryMap before
 * little-endian singles taken from a counter's start date and target or from sensor 1's settings.
 */
#include "protocol/memorycommands.h"

#include "protocol/boardmemorymap.h"
#include "protocol/valuetext.h"

namespace {
constexpr int ReadPayload = 30;
constexpr int ReadCountMax = 100;
constexpr int CounterPadding = 12;
} // namespace

QByteArray EncodeMemoryRead(int firstCell, QStringView label)
{
    int count = 0;
    for (const QChar c : label) {
        if (c < u'0' || c > u'9')
            break;
        // Clamping at each step keeps a long digit string from overflowing: "250" goes 2, 25, then
        // min(250, 100) = 100.
        count = std::min(count * 10 + (c.unicode() - u'0'), ReadCountMax);
    }
    QByteArray payload(ReadPayload, ' ');
    // Only the low byte is sent, so first cell 300 goes out as 44.
    payload[0] = char(firstCell & 0xFF);
    payload[1] = char(count);
    return payload;
}

std::optional<QByteArray> fnTxMemoryInfo(const BoardConfig& config, int number)
{
    QByteArray payload;
    if (number >= 1 && number <= 3) {
        const CounterSetting& counter = config.Counters[size_t(number - 1)];
        const QDate start = counter.Start.date();
        payload += char(BoardMemoryMap::counterBase(number));
        payload += char(BoardMemoryMap::CounterValues);
        for (const float value : {float(start.year()), float(start.month()), float(start.day()),
                                  float(counter.TargetDay)})
            payload += SingleLEBytes(value);
        // 2 + 4 × 4 + 12 spaces = 30 bytes, the size of a read payload.
        payload += QByteArray(CounterPadding, ' ');
        return payload;
    }
    // Sensor s = number − 6; the program keeps sensor 1 only, so "w,8" and "w,9" would write
    // its settings into the blocks of sensors 2 and 3: refused like any other number.
    if (number == 7) {
        const SensorSetting& s = config.Sensor[0];
        payload += char(BoardMemoryMap::sensorBase(1) + 2);
        payload += char(BoardMemoryMap::SensorSettings);
        for (const float value :
             {float(s.GetMode), float(s.OnDo_Min), float(s.OnDO_Max), float(s.OnDo_Use),
              s.OnDo_Disp_Min, s.OnDo_Disp_Max, float(s.Hum_Min), float(s.Hum_Max),
              float(s.Hum_Use), s.Hum_Disp_Min, s.Hum_Disp_Max})
            payload += SingleLEBytes(value);
        // 2 + 11 × 4 = 46 bytes, with no padding.
        return payload;
    }
    return std::nullopt;
}
