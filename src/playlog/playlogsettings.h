#pragma once

#include <QString>

// The program's own settings in config.ini, in a section of their own ("Sorvak"): the board
// clock check and how many days the play log keeps. Other programs reading the file ignore
// the section, and the configuration writer keeps it.
struct PlayLogSettings
{
    static constexpr int DefaultKeepDays = 400;
    static constexpr int MaxKeepDays = 36500;

    bool clockCheck = true;
    int keepDays = DefaultKeepDays; // 1 .. MaxKeepDays

    // Missing keys or unreadable values give the defaults.
    static PlayLogSettings load(const QString& configPath);
    // Writes only this section's keys into the file, keeping everything else.
    bool save(const QString& configPath, QString* error) const;
};
