#pragma once

#include <QDateTime>
#include <QString>
#include <array>

// What the settings page's controls hold, as the operator sees them: texts stay texts until a
// handler converts them, so that a conversion error can stop the handler before anything is
// stored.

// The link group "전광판 통신": only the panel of TxMode is read.
struct LinkForm
{
    QString portText;   // cboPort, "COM33 (ttyUSB0)"
    QString baudText;   // cboBaudrate, "9600"
    QString ledIp;      // edtLedIP
    QString ledPort;    // edtLedPort
    QString serverPort; // edtServerPort
};

struct BrightRowForm
{
    bool use = false; // check box n
    int hour = 0;     // spin edit 10 + n, 0..23
    int minute = 0;   // spin edit 20 + n, 0..59
    int level = -1;   // combo box 30 + n: the selected item, -1 for none
};

// The brightness group " 밝기 ".
struct BrightForm
{
    int mode = -1; // the checked radio button: 0 "항상 꺼짐", 1 "항상 켜짐", 2 "설정대로"; -1 none
    std::array<BrightRowForm, 5> rows{};
};

// One counter page: text box 100 + n and date picker 120 + n.
struct CounterForm
{
    QString target;
    QDateTime start;
};

// The sensor page "온습도".
struct SensorForm
{
    // The order of the text boxes, as they are read.
    enum Field
    {
        OnDoMin,     // 231
        OnDoMax,     // 241
        OnDoUse,     // 251
        OnDoDispMin, // 261
        OnDoDispMax, // 271
        HumMin,      // 431
        HumMax,      // 441
        HumUse,      // 451
        HumDispMin,  // 461
        HumDispMax,  // 471
        FieldCount
    };
    static constexpr std::array<int, FieldCount> Numbers{231, 241, 251, 261, 271,
                                                         431, 441, 451, 461, 471};
    static constexpr bool isReal(int field)
    {
        return field == OnDoDispMin || field == OnDoDispMax || field == HumDispMin ||
               field == HumDispMax;
    }

    int mode = -1; // checked radio: 0 "사용안함" (201), 1 "RS-232 수신" (211), 2 "4 ~ 20mA " (221)
    std::array<QString, FieldCount> values{};
};

// One font slot page.
struct FontSlotForm
{
    QString image;     // read-only text box 310 + n
    QString widthText; // combo box 350 + n, pixels ("16")
    int gap = 0;       // spin edit 360 + n
};
