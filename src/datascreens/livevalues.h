#pragma once

#include <QByteArray>
#include <QTime>

struct BoardConfig;

// The values live fields show, whoever holds them: the program fills them from its
// configuration and the values last read from the board, the virtual board from its own memory
// cells. Counter values are always those of counter 1, sensor values those of sensor 1.
struct LiveValues
{
    static constexpr int NotRead = -9999; // the board has not answered yet

    int startYear = 0;
    int startMonth = 0;
    int startDay = 0;
    qint64 targetDay = 0;
    qint64 achievedDays = NotRead;    // negative: not read
    qint64 achievementRate = NotRead; // percent; negative: not read
    double curTemp = NotRead;         // °C; below tempDisplayMin: not read
    double curHum = NotRead;          // %; negative: not read
    double tempDisplayMin = 0;        // the sensor's temperature display minimum
    QTime time;                       // the clock shown by cells 35 to 40

    // From the first counter and the sensor of config, at the time of day now.
    static LiveValues fromConfig(const BoardConfig& config, const QTime& now);
};

// The text a live field shows for board memory cell memAddr: digits, ":", ".", "-", "a", "p"
// and spaces. Empty when the cell has no text, dotLen is neither 0 nor 1 where the cell's value
// needs it (the placeholders "12.3" and "55" of values not read yet do not), or the value is
// not a finite number in the range of a 32-bit integer.
QByteArray FieldText(int memAddr, int dotLen, const LiveValues& values);
