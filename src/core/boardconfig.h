#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

class IniFile;

// One slot of the brightness timetable.
struct BrightSlot
{
    int Use = 0;    // 0 or 1
    int Hour = 0;   // 0..23
    int Minute = 0; // 0..59
    int Level = 0;  // 0 off, 1..9 = 10 %..90 %, 10 brightest
};

struct CounterSetting
{
    QDateTime Start;            // local date and time at which the count starts
    qint64 TargetDay = 0;       // target number of days (stored as a 32-bit integer text)
    qint64 AchievedDays = 0;    // read back from the board; -9999 = not read yet
    qint32 AchievementRate = 0; // read back from the board; -9999 = not read yet
    // The "Start" text of the file when it could not be read as a date (Start then holds the
    // time of loading). It is written back as it was until the counter is applied, so that a
    // form this program does not know is not replaced behind the operator's back.
    QString UnreadStart;
};

struct SensorSetting
{
    int GetMode = 0;   // 0 not used, 1 RS-232, 2 4..20 mA
    float CurTemp = 0; // read back from the board; -9999 = not read yet
    float CurHum = 0;
    int OnDo_Min = 0, OnDO_Max = 0, OnDo_Use = 0;
    float OnDo_Disp_Min = 0, OnDo_Disp_Max = 0;
    int Hum_Min = 0, Hum_Max = 0, Hum_Use = 0;
    float Hum_Disp_Min = 0, Hum_Disp_Max = 0;
};

struct FontSlot
{
    // The widths the font slot page offers, 8 to 64 pixels. A width read from config.ini or a
    // side file is clamped to them, so that the pixel width (Width × 8) always fits an int.
    static constexpr int MinWidth = 1;
    static constexpr int MaxWidth = 8;
    static int clampedWidth(int width)
    {
        return width < MinWidth ? MinWidth : width > MaxWidth ? MaxWidth : width;
    }

    int Width = 0;  // glyph width in bytes of 8 pixels
    int Height = 0; // glyph height in pixels
    int Gap = 0;
    QString Image; // file name in the Font folder, at most ImageRoom CP949 bytes; empty = none
};

// Everything that survives a restart; lives in Info/config.ini.
struct BoardConfig
{
    static constexpr int IpRoom = 49;      // CP949 bytes that IP holds
    static constexpr int SchFileRoom = 99; // CP949 bytes that SchFile holds
    static constexpr int ImageRoom = 199;  // CP949 bytes that FontSlot::Image holds
    static constexpr int NotRead = -9999;  // read-back fields before the board answered

    int TxMode = 0; // 0 serial, 1 TCP client, 2 TCP server; anything else opens no link
    QString IP;
    int Port = 0;
    int ComPort = 0;
    int ComSpeed = 0;
    int BrightMode = 0; // 0 always off, 1 always on, 2 timetable
    std::array<BrightSlot, 5> Bright{};
    std::array<CounterSetting, 3> Counters{};
    std::array<SensorSetting, 1> Sensor{};
    std::array<FontSlot, 5> Fonts{};
    std::array<int, 4> SpareCells{}; // board cells 7..10 for the preview; never stored
    QString SchFile;
    // A serial device path that overrides the COM number mapping (a pseudo-terminal, an unusual
    // adapter). Stored as SYSTEM/ComDevice only when set, so files stay as the Windows
    // program writes them.
    QString ComDevice;
};

struct ConfigLoadResult
{
    // Errors to show the operator: a file that exists but cannot be read, conversion errors
    // (a "Bright" entry that is not four integers).
    // Loading goes on past them with the defaults of the affected fields.
    QStringList errors;
};

// Fills config from the file at path; missing or unreadable file, section or key gives the
// defaults.
// now is the default of every counter's Start.
ConfigLoadResult LoadConfig(BoardConfig& config, const QString& path, const QDateTime& now);

// Writes every key of every section, keeping what the program does not know.
// On failure returns false with the writer's error in *error; the old file stays intact.
bool SaveConfig(const BoardConfig& config, const QString& path, QString* error);

// The two halves of LoadConfig and SaveConfig without the file: fill config from a document
// (malformed values appended to errors), and write every key of config into a document.
void ReadConfig(BoardConfig& config, const IniFile& ini, const QDateTime& now, QStringList& errors);
void WriteConfig(const BoardConfig& config, IniFile& ini);

// Date-times in config.ini use the Korean Windows form "2017-03-15 오후 2:05:09".
QString formatConfigDateTime(const QDateTime& value);
// Reads that form, "2017-03-15 14:05:09" and "2017-03-15" (midnight); invalid QDateTime if none.
QDateTime parseConfigDateTime(QStringView text);
// The local date and time. A time of day that the clock skips where daylight saving time
// begins becomes the first minute after the skip on the same day. Invalid only for an invalid
// date or time.
QDateTime localDateTime(QDate date, QTime time);
