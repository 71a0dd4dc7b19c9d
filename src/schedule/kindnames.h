#pragma once

#include <QString>

// The names of the schedule line kinds: 1 "이미지", 2 "데이터". Kind 0 (empty) has no name.
class KindNames
{
public:
    static constexpr int Image = 1;
    static constexpr int DataScreen = 2;
    static constexpr int NameRoom = 9; // CP949 bytes of a name (a field of 10 bytes)

    // The name of kind, or an empty text for 0 and for any value outside 1..2.
    static QString name(int kind);
};
