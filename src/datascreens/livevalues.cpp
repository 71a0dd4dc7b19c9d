/*
 * Copies the first counter and first sensor of the configuration into a LiveValues snapshot, and
 * maps a board memory cell to the text its live field shows. Cells 1–6, 11–16 and 21–26 show the
 * same counter values in three groups. Values not read yet show fixed placeholders instead of
 * digits. Sensor values pass through sensorText, which accepts only zero or one decimal.
 */
#include "datascreens/livevalues.h"

#include "core/boardconfig.h"

#include <cmath>
#include <optional>

namespace {

// The integer part, truncated toward zero; nothing when it does not fit.
std::optional<int> integerPart(double value)
{
    // The bounds lie one past the int range on each side, so −2147483648.9 truncates to INT_MIN
    // and 2147483647.9 to INT_MAX. NaN and infinities fail the isfinite test.
    if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0)
        return std::nullopt;
    return int(value);
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// "%i" or "%5.1f" by dotLen, the two forms of the sensor fields.
QByteArray sensorText(double value, int dotLen)
{
    if (dotLen == 0) {
        const auto part = integerPart(value);
        return part ? number(*part) : QByteArray();
    }
    // The integer part is checked only for its range; the text keeps the fraction, padded to width
    // 5, so 7.3 becomes "  7.3".
    if (dotLen == 1 && integerPart(value))
        return QString::asprintf("%5.1f", value).toLatin1();
    return {};
}

} // namespace

LiveValues LiveValues::fromConfig(const BoardConfig& config, const QTime& now)
{
    LiveValues values;
    const CounterSetting& counter = config.Counters[0];
    const QDate start = counter.Start.date();
    values.startYear = start.year();
    values.startMonth = start.month();
    values.startDay = start.day();
    values.targetDay = counter.TargetDay;
    values.achievedDays = counter.AchievedDays;
    values.achievementRate = counter.AchievementRate;
    const SensorSetting& sensor = config.Sensor[0];
    values.curTemp = sensor.CurTemp;
    values.curHum = sensor.CurHum;
    values.tempDisplayMin = sensor.OnDo_Disp_Min;
    values.time = now;
    return values;
}

QByteArray FieldText(int memAddr, int dotLen, const LiveValues& v)
{
    // An invalid time reads as midnight, so cell 40 shows "a" and cell 38 shows " 0".
    const int hour = v.time.isValid() ? v.time.hour() : 0;
    const int minute = v.time.isValid() ? v.time.minute() : 0;
    switch (memAddr) {
    case 1:
    case 11:
    case 21:
        return QString::asprintf("%04d", v.startYear).toLatin1();
    case 2:
    case 12:
    case 22:
        return number(v.startMonth);
    case 3:
    case 13:
    case 23:
        return number(v.startDay);
    case 4:
    case 14:
    case 24:
        return number(v.targetDay);
    case 5:
    case 15:
    case 25:
        return v.achievedDays < 0 ? QByteArray("1234") : number(v.achievedDays);
    case 6:
    case 16:
    case 26:
        return v.achievementRate < 0 ? QByteArray("12") : number(v.achievementRate);
    case 7:
    case 8:
    case 9:
    case 10:
        return "999";
    case 35:
        return QString::asprintf("%2d", hour).toLatin1();
    case 36:
        return QString::asprintf("%02d", minute).toLatin1();
    case 38:
        // Hours 13 to 23 fold to 1 to 11, while 0 and 12 stay as they are, so 15:00 gives " 3".
        return QString::asprintf("%2d", hour > 12 ? hour - 12 : hour).toLatin1();
    case 39:
        return ":";
    case 40:
        return hour < 12 ? "a" : "p";
    case 41:
    case 61:
    case 81:
        // The placeholder of a value not read yet does not depend on the decimals.
        return v.curTemp < v.tempDisplayMin ? QByteArray("12.3") : sensorText(v.curTemp, dotLen);
    case 42:
    case 62:
    case 82:
        return v.curHum < 0 ? QByteArray("55") : sensorText(v.curHum, dotLen);
    default:
        return {};
    }
}
