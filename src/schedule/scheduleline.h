#pragma once

#include <QString>

// One line of a schedule: a full-screen image or a data screen, brought on with an effect at a
// speed and held for a time. A line is empty exactly when Gubun is 0; its other fields are
// still stored.
struct ScheduleLine
{
    // File holds at most this many CP949 bytes (a field of 101 bytes with its terminator).
    static constexpr int FileRoom = 100;
    // Delay of a line read from a file without that key: 0.3 s, unlike the 3.0 s of a
    // cleared line.
    static constexpr int DelayReadDefault = 3;

    int Gubun = 0;  // 0 empty, 1 image, 2 data screen
    int Item = 0;   // data screen 1..9 for Gubun 2; 0 otherwise
    QString File;   // file name without folder: Data folder for Gubun 1, Item folder for 2
    int Func = 0;   // effect code, index into EffectTable
    int Speed = 5;  // 1 fastest .. 9 slowest
    int Delay = 30; // tenths of a second

    bool isEmpty() const { return Gubun == 0; }
    bool operator==(const ScheduleLine&) const = default;
};
