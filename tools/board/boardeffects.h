#pragma once

#include <QImage>
#include <QString>

// The 16 display effects as the board draws them. Each effect is a pure function of the picture
// going off, the picture coming on and the progress from 0 to 1: at 0 the frame is the old
// picture (or black, for effects that start from a dark board), at 1 exactly the new one. Frames
// have the size of the new picture; the old one is drawn from the top-left corner over black.
class BoardEffects
{
public:
    using Frame = QImage (*)(const QImage& from, const QImage& to, double progress);

    static constexpr int Count = 16;
    static constexpr int ModuleSize = 16;      // the board is built of 16 × 16 modules
    static constexpr int BlindSlat = 8;        // rows per slat of the blind
    static constexpr int ScrollBlinkSteps = 8; // the scrolls that blink are dark on odd steps
    static constexpr int BlinkSteps = 7;       // "깜빡임" is dark on even steps, then lit

    struct Effect
    {
        int code;
        Frame frame;
    };

    // The frame function of code; an unknown code draws like 0 ("정지").
    static Frame frame(int code);
    // The code of an effect's name as the schedule shows it; -1 for an unknown name.
    static int code(const QString& name);
    // The frame of code at progress (clamped to 0..1).
    static QImage render(int code, const QImage& from, const QImage& to, double progress);

    // Time the effect takes at a speed of 1 (fastest) to 9 (slowest); "정지" takes none.
    // Speeds outside 1..9 count as the nearest of them.
    static int durationMs(int code, int speed);
    static constexpr int MsPerSpeedStep = 250;
};
