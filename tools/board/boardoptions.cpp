/*
 * Turns the argument list into BoardOptions with QCommandLineParser, checking the range of each
 * value and stopping at the first problem, whose text goes to error. Parse errors and the
 * link-count error append the usage text, and help returns the usage text alone. wantsWindow
 * instead scans raw argv, since it runs before any application object exists.
 */
#include "boardoptions.h"

#include <QCommandLineParser>
#include <cmath>

namespace {

// A whole number from min to max, or nothing.
std::optional<int> number(const QString& text, int min, int max)
{
    // toInt fails on non-digits and on values beyond int; both bounds are inclusive.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

QString BoardOptions::usage()
{
    return QStringLiteral(
        "Usage: sorvak-board (--listen PORT | --connect HOST:PORT | --serial DEVICE [--baud N])\n"
        "                    [--version MAJ.MIN] [--no-answer] [--bad-bcc] [--refuse]\n"
        "                    [--late MS] [--drop-after N] [--wrong-echo]\n"
        "                    [--monitor-interval MS] [--dump-dir DIR] [--window [--zoom N]]\n"
        "                    [--temperature C] [--humidity PCT] [--clock-offset SECONDS]\n"
        "A stand-in for the LED board. Prints one line per command frame received and plays\n"
        "the stored schedule with each item's effect, speed and hold time.\n"
        "  --listen PORT          wait for the program on this TCP port (its link mode 1)\n"
        "  --connect HOST:PORT    connect to the program, retrying every second (mode 2)\n"
        "  --serial DEVICE        use this serial device, 8N1 (mode 0); --baud default 9600\n"
        "  --version MAJ.MIN      firmware version in the answers (default 1.7)\n"
        "  --no-answer            never answer\n"
        "  --bad-bcc              answer with a wrong check byte\n"
        "  --refuse               answer \"NG\" instead of \"OK\"\n"
        "  --late MS              answer MS milliseconds late\n"
        "  --drop-after N         close the link after every N frames\n"
        "  --wrong-echo           echo a wrong byte at offset 11\n"
        "  --monitor-interval MS  send monitor messages: whenever the item on show or the lit\n"
        "                         state changes, and every MS ms besides (0: on changes only)\n"
        "  --dump-dir DIR         write each picture received as DIR/picture-NN.png, and what\n"
        "                         the board shows (live fields drawn) as DIR/shown.png after\n"
        "                         each monitor message\n"
        "  --temperature C        the temperature sensor 1 reads (cell 41)\n"
        "  --humidity PCT         the humidity sensor 1 reads (cell 42)\n"
        "  --clock-offset SECONDS the board clock starts this far ahead of the PC's (negative:\n"
        "                         behind) until a time command sets it\n"
        "  --window               show the board as LED dots in a window (resizable, +/- zoom)\n"
        "  --zoom N               window pixels per board pixel, 1 to 16 (default 4)\n");
}

std::optional<BoardOptions> BoardOptions::parse(const QStringList& arguments, QString* error)
{
    // fail writes through error without a check, so parse needs a non-null error.
    const auto fail = [error](const QString& why) {
        *error = why;
        return std::nullopt;
    };
    QCommandLineParser parser;
    const QCommandLineOption listen("listen", {}, "PORT"), connectTo("connect", {}, "HOST:PORT"),
        serial("serial", {}, "DEVICE"), baud("baud", {}, "N"), version("version", {}, "MAJ.MIN"),
        noAnswer("no-answer"), badBcc("bad-bcc"), refuse("refuse"), late("late", {}, "MS"),
        dropAfter("drop-after", {}, "N"), wrongEcho("wrong-echo"),
        monitor("monitor-interval", {}, "MS"), dumpDir("dump-dir", {}, "DIR"), window("window"),
        zoom("zoom", {}, "N"), temperature("temperature", {}, "C"), humidity("humidity", {}, "PCT"),
        help(QStringList{"h", "help"});
    parser.addOptions({listen, connectTo, serial, baud, version, noAnswer, badBcc, refuse, late,
                       dropAfter, wrongEcho, monitor, dumpDir, window, zoom, temperature, humidity,
                       help});
    // parse, unlike process, never exits the program; an unknown option fails here.
    if (!parser.parse(arguments))
        return fail(parser.errorText() + "\n" + usage());
    if (parser.isSet(help))
        return fail(usage());
    if (!parser.positionalArguments().isEmpty())
        return fail("unexpected argument: " + parser.positionalArguments().first());

    BoardOptions options;
    // Each link option counts once when set, and the sum must be exactly 1: none or two both fail.
    const int links =
        int(parser.isSet(listen)) + int(parser.isSet(connectTo)) + int(parser.isSet(serial));
    if (links != 1)
        return fail("give exactly one of --listen, --connect and --serial\n" + usage());
    if (parser.isSet(listen)) {
        // --listen accepts port 0, while --connect needs 1 to 65535.
        const auto port = number(parser.value(listen), 0, 65535);
        if (!port)
            return fail("--listen needs a port from 0 to 65535, not " + parser.value(listen));
        options.port = quint16(*port);
    } else if (parser.isSet(connectTo)) {
        const QString value = parser.value(connectTo);
        // The last colon splits host from port, so "::1:5000" gives host "::1" and port 5000;
        // colon > 0 rejects an empty host such as ":5000".
        const qsizetype colon = value.lastIndexOf(':');
        const auto port = colon > 0 ? number(value.mid(colon + 1), 1, 65535) : std::nullopt;
        if (!port)
            return fail("--connect needs HOST:PORT, not " + value);
        // Only this branch and the serial branch set link; --listen keeps the default
        // Link::Listen.
        options.link = Link::Connect;
        options.host = value.left(colon);
        options.port = quint16(*port);
    } else {
        options.link = Link::Serial;
        options.device = parser.value(serial);
    }
    if (parser.isSet(baud)) {
        const auto value = number(parser.value(baud), 1, 4000000);
        if (!value)
            return fail("--baud needs a speed, not " + parser.value(baud));
        options.baud = *value;
    }
    if (parser.isSet(version)) {
        // Exactly two parts are needed: "1.7" passes, while "1", "1.7.2" and "1.300" fail.
        const QStringList parts = parser.value(version).split('.');
        const auto major = parts.size() == 2 ? number(parts[0], 0, 255) : std::nullopt;
        const auto minor = parts.size() == 2 ? number(parts[1], 0, 255) : std::nullopt;
        if (!major || !minor)
            return fail("--version needs MAJ.MIN, each 0 to 255, not " + parser.value(version));
        options.versionMajor = *major;
        options.versionMinor = *minor;
    }
    // Shared by --late, --drop-after and --monitor-interval: each takes 0 to 3600000. On failure
    // it writes the reason itself and returns false, and the || chain stops at the first bad
    // option. An option left unset keeps its default, so monitorIntervalMs stays -1.
    const auto count = [&](const QCommandLineOption& option, const char* name, int* out) -> bool {
        if (!parser.isSet(option))
            return true;
        const auto value = number(parser.value(option), 0, 3600000);
        if (!value)
            *error = QStringLiteral("--%1 needs a whole number, not %2")
                         .arg(QLatin1String(name), parser.value(option));
        else
            *out = *value;
        return bool(value);
    };
    if (!count(late, "late", &options.faults.lateMs) ||
        !count(dropAfter, "drop-after", &options.faults.dropAfter) ||
        !count(monitor, "monitor-interval", &options.monitorIntervalMs))
        return std::nullopt;
    options.faults.noAnswer = parser.isSet(noAnswer);
    options.faults.badBcc = parser.isSet(badBcc);
    options.faults.refuse = parser.isSet(refuse);
    options.faults.wrongEcho = parser.isSet(wrongEcho);
    // An unset --dump-dir gives an empty string.
    options.dumpDir = parser.value(dumpDir);
    options.window = parser.isSet(window);
    // --zoom is checked even without --window.
    if (parser.isSet(zoom)) {
        const auto value = number(parser.value(zoom), 1, 16);
        if (!value)
            return fail("--zoom needs a whole number from 1 to 16, not " + parser.value(zoom));
        options.zoom = *value;
    }
    const auto reading = [&](const QCommandLineOption& option, const char* name,
                             std::optional<float>* out) -> bool {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        // A float that converts but is not finite, such as an infinity, is refused; negative
        // readings are allowed.
        const float value = parser.value(option).toFloat(&ok);
        if (!ok || !std::isfinite(value)) {
            *error = QStringLiteral("--%1 needs a number, not %2")
                         .arg(QLatin1String(name), parser.value(option));
            return false;
        }
        *out = value;
        return true;
    };
    // An unset sensor option leaves the optional empty.
    if (!reading(temperature, "temperature", &options.temperature) ||
        !reading(humidity, "humidity", &options.humidity))
        return std::nullopt;
    return options;
}

bool BoardOptions::wantsWindow(int argc, char* argv[])
{
    // argv[0] is skipped, and only an exact "--window" argument counts.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--window") == 0)
            return true;
    return false;
}
