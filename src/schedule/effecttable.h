#pragma once

#include <QString>
#include <QStringList>

// The names of the 16 display effects, indexed by effect code. The board carries the effects
// out; the program only sends the code.
class EffectTable
{
public:
    static constexpr int Count = 16;
    static constexpr int NameRoom = 49; // CP949 bytes of a name (a field of 50 bytes)

    // The name of code, or an empty text for a code outside 0..15 (a value from a file).
    static QString name(int code);
    // All 16 names in code order, as the effect drop-down lists them.
    static QStringList names();
};
