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
        count = std::min(count * 10 + (c.unicode() - u'0'), ReadCountMax);
    }
    QByteArray payload(ReadPayload, ' ');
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
        payload += QByteArray(CounterPadding, ' ');
        return payload;
    }
    if (number >= 7 && number <= 9) {
        const SensorSetting& s = config.Sensor[0]; // the only sensor the program keeps
        payload += char(BoardMemoryMap::sensorBase(number - 6) + 2);
        payload += char(BoardMemoryMap::SensorSettings);
        for (const float value :
             {float(s.GetMode), float(s.OnDo_Min), float(s.OnDO_Max), float(s.OnDo_Use),
              s.OnDo_Disp_Min, s.OnDo_Disp_Max, float(s.Hum_Min), float(s.Hum_Max),
              float(s.Hum_Use), s.Hum_Disp_Min, s.Hum_Disp_Max})
            payload += SingleLEBytes(value);
        return payload;
    }
    return std::nullopt;
}
