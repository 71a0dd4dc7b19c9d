#pragma once

#include "virtualboard.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line of sorvak-board.
struct BoardOptions
{
    enum class Link
    {
        Listen,
        Connect,
        Serial
    };

    Link link = Link::Listen;
    quint16 port = 0; // --listen PORT, or the port of --connect HOST:PORT
    QString host;     // --connect
    QString device;   // --serial
    qint32 baud = 9600;
    int versionMajor = VirtualBoard::DefaultVersionMajor;
    int versionMinor = VirtualBoard::DefaultVersionMinor;
    BoardFaults faults;
    int monitorIntervalMs = -1; // -1: no monitor messages; 0: on changes only
    bool window = false;
    int zoom = 4; // window pixels per board pixel
    QString dumpDir;
    std::optional<float> temperature; // what sensor 1 reads; unset: 0
    std::optional<float> humidity;

    static QString usage();
    // arguments include the program name first, as QCoreApplication::arguments() gives them.
    // Fails with the reason in error; "--help" fails with the usage text.
    static std::optional<BoardOptions> parse(const QStringList& arguments, QString* error);
    // Whether the arguments ask for a window: decided before the application object exists.
    static bool wantsWindow(int argc, char* argv[]);
};
