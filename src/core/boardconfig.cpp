/*
 * Moves the board's settings between a BoardConfig and an INI document. LoadConfig reads the file
 * into an IniFile and hands it to ReadConfig, which fills every field and falls back to a default
 * per key. SaveConfig first reloads the file on disk, lets WriteConfig overwrite the known keys
 * and then saves, so sections and keys the program does not know are kept. Counter start times are
 * stored as Korean Windows date-times, handled by formatConfigDateTime and parseConfigDateTime.
 * localDateTime moves times that fall in a daylight-saving skip. Text fields are cut to their
 * CP949 byte room both when read and when written.
 */
#include "boardconfig.h"

#include "cp949.h"
#include "inifile.h"
#include "numberedname.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

const QString System = QStringLiteral("SYSTEM");
const QString BrightSection = QStringLiteral("Bright");
const QString SchSection = QStringLiteral("Sch");
const QString DefaultIp = QStringLiteral("192.168.0.100");
// One timetable slot in the stored "Use,Hour,Minute,Level" form: not in use, 00:00, level 10.
const QString DefaultBright = QStringLiteral("0,0,0,10");
const QString DefaultSchFile = QStringLiteral("noname.sch");

// Section names are built by NumberedName from a prefix and the 1-based slot number n.
NumberedName mujaeSection(int n)
{
    return NumberedName(u"Mujae_", n);
}
NumberedName sensorSection(int n)
{
    return NumberedName(u"Sensor_", n);
}
NumberedName fontSection(int n)
{
    return NumberedName(u"Font_", n);
}

// float32 fields are parsed straight to float: going through double could round twice and
// not give back the float that was written.
float readFloat32(const IniFile& ini, QStringView section, QStringView key, float defaultValue)
{
    const QByteArray text = ini.readString(section, key).toLatin1();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // std::from_chars does not accept a leading '+', so it is skipped here; "+25.5" then reads as
    // 25.5.
    if (begin != end && *begin == '+')
        ++begin;
    float value = 0;
    const auto result = std::from_chars(begin, end, value);
    // Empty text, trailing characters ("25.5x"), a value out of range, "inf" or "nan" all give
    // defaultValue.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return defaultValue;
    return value;
}

// The shortest text that reads back to exactly this float ("25.5", "-10", "40").
void writeFloat32(IniFile& ini, QStringView section, QStringView key, float value)
{
    // std::to_chars without a format gives the shortest text that round-trips. Even a long form
    // such as "-1.17549435e-38" fits easily in 32 bytes.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    ini.writeString(section, key, QString::fromLatin1(buffer, result.ptr - buffer));
}

// A timetable slot as stored: "Use,Hour,Minute,Level".
QString brightText(const BrightSlot& slot)
{
    // Four ints of at most 11 characters each, plus 3 commas, make 47 characters, so 48 bytes
    // always suffice.
    char buffer[48];
    char* end = buffer;
    for (const int value : {slot.Use, slot.Hour, slot.Minute, slot.Level}) {
        if (end != buffer)
            *end++ = ',';
        end = std::to_chars(end, buffer + sizeof buffer, value).ptr;
    }
    return QString::fromLatin1(buffer, end - buffer);
}

void loadBright(BoardConfig& config, const IniFile& ini, QStringList& errors)
{
    for (int n = 1; n <= 5; ++n) {
        const NumberedName key(u"", n);
        const QString text = ini.readString(BrightSection, key, DefaultBright);
        // Empty fields are dropped, so "0,,0,0,10" still gives four pieces. Any other count, such
        // as "1,6,30", silently falls back to the default text and adds no error entry.
        QList<QStringView> pieces = QStringView(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (pieces.size() != 4)
            pieces = QStringView(DefaultBright).split(QLatin1Char(','));
        std::array<int, 4> values{0, 0, 0, 10};
        for (int i = 0; i < 4; ++i) {
            const std::optional<int> value = IniFile::parseInteger(pieces.at(i));
            // One bad piece resets the whole slot to the defaults, including values already
            // parsed, and reports the full stored text.
            if (!value) {
                errors.append(
                    QStringLiteral("[%1] %2=%3: '%4' is not a valid integer value")
                        .arg(BrightSection, key.toString(), text, pieces.at(i).toString()));
                values = {0, 0, 0, 10};
                break;
            }
            values[i] = *value;
        }
        BrightSlot& slot = config.Bright[n - 1];
        slot.Use = values[0];
        slot.Hour = values[1];
        slot.Minute = values[2];
        slot.Level = values[3];
    }
    config.Bright[0].Use = 1; // the first timetable slot is always in use
}

} // namespace

QString formatConfigDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const QDateTime local = value.toLocalTime();
    const QTime time = local.time();
    // Example: 0 h is shown as 12 오전, 12 h as 12 오후 and 14 h as 2 오후. The hour is not zero-padded,
    // but minutes and seconds are.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1 %2 %3:%4:%5")
        .arg(local.date().toString(QStringLiteral("yyyy-MM-dd")),
             time.hour() < 12 ? QStringLiteral("오전") : QStringLiteral("오후"))
        .arg(hour12)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QDateTime parseConfigDateTime(QStringView text)
{
    // yyyy-MM-dd, then optionally a time of day with the half-day marker before (Korean
    // Windows: "오후 2:05:09") or after it ("2:05:09 PM"), or a 24-hour time.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})"
                       "(?:\\s+(?:(오전|오후|AM|PM)\\s*)?(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?"
                       "(?:\\s*(오전|오후|AM|PM))?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {}; // most counters were never started: no need for the expression
    // Groups 1 to 3 hold the date. Group 4 is a marker before the time, 5 the hour, 6 the minute,
    // 7 the optional second and 8 a marker after the time.
    const QRegularExpressionMatch match = form.match(trimmed.toString());
    if (!match.hasMatch())
        return {};
    // Text that matches the pattern can still name no real date, for example month 13 or February
    // 30, and is then rejected.
    const QDate date(match.capturedView(1).toInt(), match.capturedView(2).toInt(),
                     match.capturedView(3).toInt());
    if (!date.isValid())
        return {};
    // With a date and no time, the result is midnight, built directly without going through
    // localDateTime.
    if (!match.hasCaptured(5))
        return QDateTime(date, QTime(0, 0));

    const QString before = match.captured(4);
    const QString after = match.captured(8);
    // A marker on both sides, as in "오후 2:05 PM", is ambiguous and is rejected.
    if (!before.isEmpty() && !after.isEmpty())
        return {};
    // toUpper lets "pm" and "am" match; the Korean markers are not affected by it.
    const QString marker = (before.isEmpty() ? after : before).toUpper();
    int hour = match.capturedView(5).toInt();
    if (!marker.isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        const bool afternoon = marker == QStringLiteral("오후") || marker == QStringLiteral("PM");
        // Example: 12 AM becomes 0, 12 PM becomes 12 and 2 PM becomes 14. Without a marker, the
        // hour is taken as a 24-hour value.
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    const int second = match.hasCaptured(7) ? match.capturedView(7).toInt() : 0;
    const QTime time(hour, match.capturedView(6).toInt(), second);
    // QTime rejects an hour of 24 or more, and a minute or second of 60 or more.
    if (!time.isValid())
        return {};
    return localDateTime(date, time);
}

QDateTime localDateTime(QDate date, QTime time)
{
    const QDateTime value(date, time);
    // The value is returned as built when its date or time is invalid, or when Qt kept the
    // requested time unchanged.
    if (!date.isValid() || !time.isValid() || (value.isValid() && value.time() == time))
        return value;
    // Inside a skipped hour (Qt 6.4 gives an invalid value, later versions move it on by the
    // length of the skip): the first whole minute after it that the clock shows.
    const QTime minute(time.hour(), time.minute());
    for (int step = 1; step < 24 * 60; ++step) {
        const QTime later = minute.addSecs(step * 60);
        // QTime::addSecs wraps around at midnight, so a later time that is smaller than the start
        // means the search has left the day.
        if (later < minute)
            break; // past midnight: no longer the same day
        // Example: if clocks jump from 02:00 to 03:00, a request for 02:30 tries 02:31, 02:32 and
        // so on, and returns 03:00 at step 30.
        const QDateTime candidate(date, later);
        if (candidate.isValid() && candidate.time() == later)
            return candidate;
    }
    return value;
}

ConfigLoadResult LoadConfig(BoardConfig& config, const QString& path, const QDateTime& now)
{
    ConfigLoadResult result;
    // A file that exists but cannot be read (no permission, a folder in its place) gives the
    // defaults too, but the operator must hear of it: every later save would be refused.
    IniFile ini;
    QString readError;
    // On a read failure, ReadConfig still runs, so the caller gets a filled config together with
    // the error.
    if (!IniFile::fromFileForUpdate(path, &ini, &readError))
        result.errors.append(readError);
    ReadConfig(config, ini, now, result.errors);
    return result;
}

void ReadConfig(BoardConfig& config, const IniFile& ini, const QDateTime& now, QStringList& errors)
{
    config.TxMode = ini.readInteger(System, u"TxMode", 0);
    // The IP text is cut to IpRoom CP949 bytes on reading as well as on writing, so an overlong
    // stored value never reaches the config.
    config.IP = Cp949::truncated(ini.readString(System, u"IP", DefaultIp), BoardConfig::IpRoom);
    config.Port = ini.readInteger(System, u"Port", 3001);
    config.ComPort = ini.readInteger(System, u"ComPort", 1);
    config.ComSpeed = ini.readInteger(System, u"ComSpeed", 9600);
    config.BrightMode = ini.readInteger(System, u"BrightMode", 2);
    // This key has no default; an empty value leaves device selection to the COM port number.
    config.ComDevice = ini.readString(System, u"ComDevice");

    loadBright(config, ini, errors);

    config.SchFile = Cp949::truncated(ini.readString(SchSection, u"File", DefaultSchFile),
                                      BoardConfig::SchFileRoom);

    for (int n = 1; n <= 3; ++n) {
        CounterSetting& counter = config.Counters[n - 1];
        const NumberedName section = mujaeSection(n);
        counter.TargetDay = ini.readInteger(section, u"TargetDay", 1000);
        const QString startText = ini.readString(section, u"Start");
        const QDateTime start = parseConfigDateTime(startText);
        counter.Start = start.isValid() ? start : now;
        // Cleared first because config may still hold a value from an earlier load.
        counter.UnreadStart.clear();
        // Empty text means the counter was never started: Start silently becomes now. Only
        // non-empty text that cannot be parsed is kept and reported.
        if (!start.isValid() && !startText.isEmpty()) {
            counter.UnreadStart = startText;
            errors.append(
                QStringLiteral("[%1] Start=%2 : 날짜로 읽을 수 없어 지금 시각으로 대신합니다. "
                               "무재해 %3을(를) 적용할 때까지 파일의 값은 그대로 둡니다.")
                    .arg(section.toString(), startText, QString::number(n)));
        }
        // The read-back fields are never read from the file; they are reset to NotRead until the
        // board answers.
        counter.AchievedDays = BoardConfig::NotRead;
        counter.AchievementRate = BoardConfig::NotRead;
    }

    // The loop is bounded by the array size, so adding sensor slots to BoardConfig needs no change
    // here.
    for (int n = 1; n <= int(config.Sensor.size()); ++n) {
        SensorSetting& sensor = config.Sensor[n - 1];
        const NumberedName section = sensorSection(n);
        sensor.GetMode = ini.readInteger(section, u"GetMode", 0);
        sensor.CurTemp = BoardConfig::NotRead;
        sensor.CurHum = BoardConfig::NotRead;
        sensor.OnDo_Min = ini.readInteger(section, u"OnDo_Min", 200);
        sensor.OnDO_Max = ini.readInteger(section, u"OnDO_Max", 1098);
        sensor.OnDo_Use = ini.readInteger(section, u"OnDo_Use", 250);
        sensor.OnDo_Disp_Min = readFloat32(ini, section, u"OnDo_Disp_Min", -10);
        sensor.OnDo_Disp_Max = readFloat32(ini, section, u"OnDo_Disp_Max", 40);
        sensor.Hum_Min = ini.readInteger(section, u"Hum_Min", 200);
        sensor.Hum_Max = ini.readInteger(section, u"Hum_Max", 1098);
        sensor.Hum_Use = ini.readInteger(section, u"Hum_Use", 250);
        sensor.Hum_Disp_Min = readFloat32(ini, section, u"Hum_Disp_Min", 0);
        sensor.Hum_Disp_Max = readFloat32(ini, section, u"Hum_Disp_Max", 100);
    }

    for (int n = 1; n <= 5; ++n) {
        FontSlot& font = config.Fonts[n - 1];
        const NumberedName section = fontSection(n);
        // Only the width is clamped, to 1..8. Height and gap are taken as stored.
        font.Width = FontSlot::clampedWidth(ini.readInteger(section, u"Width", 2));
        font.Height = ini.readInteger(section, u"Height", 16);
        font.Gap = ini.readInteger(section, u"Gap", 14);
        font.Image = Cp949::truncated(ini.readString(section, u"Image"), BoardConfig::ImageRoom);
    }

    // The spare cells are not stored in the file, so each load resets them.
    config.SpareCells.fill(BoardConfig::NotRead);
}

bool SaveConfig(const BoardConfig& config, const QString& path, QString* error)
{
    // Start from what is on disk so that sections and keys the program does not know stay.
    IniFile ini;
    // Saving is refused when the current file cannot be read, since rewriting from an empty
    // document would drop every key the program does not know.
    if (!IniFile::fromFileForUpdate(path, &ini, error))
        return false;
    WriteConfig(config, ini);
    return ini.save(path, error);
}

void WriteConfig(const BoardConfig& config, IniFile& ini)
{
    ini.writeInteger(System, u"TxMode", config.TxMode);
    ini.writeString(System, u"IP", Cp949::truncated(config.IP, BoardConfig::IpRoom));
    ini.writeInteger(System, u"Port", config.Port);
    ini.writeInteger(System, u"ComPort", config.ComPort);
    ini.writeInteger(System, u"ComSpeed", config.ComSpeed);
    ini.writeInteger(System, u"BrightMode", config.BrightMode);
    // The key is removed when empty, so files without a device path keep the set of keys the
    // Windows program writes.
    if (config.ComDevice.isEmpty())
        ini.eraseKey(System, u"ComDevice");
    else
        ini.writeString(System, u"ComDevice", config.ComDevice);

    for (int n = 1; n <= 5; ++n) {
        const BrightSlot& slot = config.Bright[n - 1];
        ini.writeString(BrightSection, NumberedName(u"", n), brightText(slot));
    }

    ini.writeString(SchSection, u"File",
                    Cp949::truncated(config.SchFile, BoardConfig::SchFileRoom));

    for (int n = 1; n <= 3; ++n) {
        const CounterSetting& counter = config.Counters[n - 1];
        const NumberedName section = mujaeSection(n);
        // TargetDay is written as a 32-bit integer, the width the file stores.
        ini.writeInteger(section, u"TargetDay", static_cast<qint32>(counter.TargetDay));
        // While UnreadStart is set, the file's original text is written back unchanged. Otherwise
        // Start is formatted, and an invalid Start is written as empty text.
        ini.writeString(section, u"Start",
                        counter.UnreadStart.isEmpty() ? formatConfigDateTime(counter.Start)
                                                      : counter.UnreadStart);
    }

    // CurTemp and CurHum are only read back from the board and are not written to the file.
    for (int n = 1; n <= int(config.Sensor.size()); ++n) {
        const SensorSetting& sensor = config.Sensor[n - 1];
        const NumberedName section = sensorSection(n);
        ini.writeInteger(section, u"GetMode", sensor.GetMode);
        ini.writeInteger(section, u"OnDo_Min", sensor.OnDo_Min);
        ini.writeInteger(section, u"OnDO_Max", sensor.OnDO_Max);
        ini.writeInteger(section, u"OnDo_Use", sensor.OnDo_Use);
        writeFloat32(ini, section, u"OnDo_Disp_Min", sensor.OnDo_Disp_Min);
        writeFloat32(ini, section, u"OnDo_Disp_Max", sensor.OnDo_Disp_Max);
        ini.writeInteger(section, u"Hum_Min", sensor.Hum_Min);
        ini.writeInteger(section, u"Hum_Max", sensor.Hum_Max);
        ini.writeInteger(section, u"Hum_Use", sensor.Hum_Use);
        writeFloat32(ini, section, u"Hum_Disp_Min", sensor.Hum_Disp_Min);
        writeFloat32(ini, section, u"Hum_Disp_Max", sensor.Hum_Disp_Max);
    }

    for (int n = 1; n <= 5; ++n) {
        const FontSlot& font = config.Fonts[n - 1];
        const NumberedName section = fontSection(n);
        // Width is written as held; the clamping happens only when it is read.
        ini.writeInteger(section, u"Width", font.Width);
        ini.writeInteger(section, u"Height", font.Height);
        ini.writeInteger(section, u"Gap", font.Gap);
        ini.writeString(section, u"Image", Cp949::truncated(font.Image, BoardConfig::ImageRoom));
    }
}
