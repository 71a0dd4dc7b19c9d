#pragma once

#include "boardmemory.h"
#include "boardpicture.h"
#include "commandassembler.h"
#include "datascreens/digitfont.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <optional>

// Ways the board can misbehave, for tests of the program's time-outs and error paths.
struct BoardFaults
{
    bool noAnswer = false;     // take frames but never answer
    bool badBcc = false;       // answer with a wrong check byte
    bool refuse = false;       // answer with refusal instead of "OK"
    QByteArray refusal = "NG"; // the two bytes at offsets 7 and 8 of a refusal
    int lateMs = 0;            // answer this many ms after the frame (0: at once)
    int dropAfter = 0;         // ask the transport to drop the link after this many frames
    bool wrongEcho = false;    // echo a byte one higher than the right one at offset 11
};

// One command frame as the board received it.
struct BoardFrameRecord
{
    char letter = 0;
    int number = -1;   // item, cell or screen byte; the digit of "L"/"S"; -1 when none
    int length = 0;    // L of the frame: letter + payload + BCC
    bool bccOk = true; // a frame with a wrong BCC is logged but not answered
    QByteArray payload;

    // "A 1 L=3088", "T - L=17", "S 3 L=3 BCC error": the line the board program prints.
    QString toText() const;
};

// One slot of the brightness timetable ("B"): six digits hhmmll, or six spaces when unused.
struct BrightnessSlot
{
    bool used = false;
    int hour = 0;
    int minute = 0;
    int level = 0;
    bool operator==(const BrightnessSlot&) const = default;
};

// One live field of a data screen, as "d" describes it.
struct BoardField
{
    int x = 0;
    int y = 0;
    int font = 0;
    int color = 0;
    int cell = 0;
    int totalLen = 0;
    int dotLen = 0;
};

// The LED board without its link: bytes go in through feed(), every answer and monitor message
// comes out through send(). It keeps what it receives (pictures, schedule, memory, clock,
// brightness, live fields) so tests can look at the board's side of a transmission.
class VirtualBoard : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultVersionMajor = 1;
    static constexpr int DefaultVersionMinor = 7;

    explicit VirtualBoard(QObject* parent = nullptr);

    void setVersion(int major, int minor);
    void setFaults(const BoardFaults& faults) { m_faults = faults; }
    const BoardFaults& faults() const { return m_faults; }
    // A half-received frame older than this (ms) is dropped when the next bytes arrive.
    void setStaleFrameMs(int ms) { m_staleFrameMs = ms; }

    // Received bytes, in any split.
    void feed(QByteArrayView bytes);
    // A new connection: forgets a half-received frame, late answers for the old connection and
    // the frame count of "drop after".
    void connectionStarted();

    // Every frame received, oldest first, those with a wrong BCC included.
    const QList<BoardFrameRecord>& frames() const { return m_frames; }
    void clearFrames() { m_frames.clear(); }
    int badBccCount() const { return m_badBccCount; }
    // Log lines: refused frames, skipped bytes, stores, drops.
    const QStringList& log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    std::optional<BoardPicture> picture(int item) const;
    QList<int> pictureItems() const { return m_pictures.keys(); }
    // Writes the picture as the board would light it; false when there is none or writing fails.
    bool savePicturePng(int item, const QString& path) const;
    // Schedule items (1 to 40) held when the last "S,3" arrived; what the board shows.
    const QList<int>& storedSchedule() const { return m_storedSchedule; }
    // Numbers of the store commands received, in order ("S,3" → 3).
    const QList<int>& stores() const { return m_stores; }

    // The timetable of the last "B", five slots; empty before the first one.
    const QList<BrightnessSlot>& brightness() const { return m_brightness; }
    bool clockSet() const { return m_clockSet; }
    // The board clock: the time of the last "T", ticking on with the local clock.
    QDateTime boardTime() const;
    // Puts the board clock this far from the PC's (a drifted board); the next "T" sets it.
    void setClockOffsetMs(qint64 ms) { m_clockOffsetMs = ms; }

    BoardMemory& memory() { return m_memory; }
    const BoardMemory& memory() const { return m_memory; }
    // Sensor s (1 to 3) reads this temperature (°C) or humidity (%).
    void setTemperature(int sensor, float value);
    void setHumidity(int sensor, float value);

    // Live fields of data screen 1 to 9 from the last "d"; empty when none came.
    QList<BoardField> displayFields(int screen) const { return m_fields.value(screen); }
    bool hasDisplayFields(int screen) const { return m_fields.contains(screen); }

    // Pictures as the board lights them, live fields drawn by the program's drawing module from
    // the board's memory, its clock and the fonts it received (items 50 to 54):
    // data screen 1 to 9 (its background, item 40 + screen, or black, with its "d" fields);
    // item 1 to 40 (its picture, and for an item of the data kind the fields of its screen);
    // item 41 to 49 as the data screen it belongs to. A null image when there is nothing.
    QImage renderDataScreen(int screen) const;
    QImage renderItem(int item) const;
    // The picture of a data screen item with the fields of screen drawn for the board time now.
    QImage drawFields(const QImage& background, int screen, const QDateTime& now) const;
    // The item of the last monitor message, 0 while dark; its picture, black while dark.
    int shownItem() const { return m_shownItem; }
    QImage renderShown() const;
    // Writes renderShown() as a PNG; false when writing fails.
    bool saveShownPng(const QString& path) const;

    // Sends one monitor message "m": the schedule item shown and the brightness level as two
    // digits, "00" when dark.
    void sendMonitor(int item, int level = 1);
    // Every intervalMs, a monitor message for the next item of the stored schedule (dark while
    // none is stored).
    void startMonitorCycle(int intervalMs);
    void stopMonitorCycle() { m_monitorTimer.stop(); }

signals:
    void send(const QByteArray& bytes);
    void frameReceived(const BoardFrameRecord& frame);
    void pictureReceived(int item);
    // After the configured number of frames; the transport closes the link.
    void dropRequested();
    void logged(const QString& line);

private:
    struct Outcome
    {
        bool ok = true;
        QString why; // for a refusal
    };

    void handleFrame(const CommandAssembler::Frame& frame);
    QByteArray answerFor(const CommandAssembler::Frame& frame);
    Outcome apply(char letter, const QByteArray& payload);
    Outcome storePicture(const QByteArray& payload);
    Outcome clear(const QByteArray& payload);
    Outcome store(const QByteArray& payload);
    Outcome setClock(const QByteArray& payload);
    Outcome setBrightness(const QByteArray& payload);
    Outcome writeMemory(const QByteArray& payload);
    Outcome setDisplayFields(const QByteArray& payload);
    QByteArray readAnswerData(const QByteArray& payload) const;
    void emitAnswer(const QByteArray& answer, int generation);
    void addLog(const QString& line);
    void cycleMonitor();

    CommandAssembler m_assembler;
    QElapsedTimer m_lastBytes;
    int m_staleFrameMs = 2000;
    BoardFaults m_faults;
    int m_versionMajor = DefaultVersionMajor;
    int m_versionMinor = DefaultVersionMinor;
    int m_connectionFrames = 0;
    int m_generation = 0; // counts connections, so late answers die with theirs

    QList<BoardFrameRecord> m_frames;
    int m_badBccCount = 0;
    QStringList m_log;

    QMap<int, BoardPicture> m_pictures;
    // The fonts of items 50 to 54 as the drawing module takes them, made once when received:
    // live fields are drawn on every frame of the window.
    DigitFonts m_fonts;
    QList<int> m_storedSchedule;
    QList<int> m_stores;
    QList<BrightnessSlot> m_brightness;
    bool m_clockSet = false;
    qint64 m_clockOffsetMs = 0;
    BoardMemory m_memory;
    QMap<int, QList<BoardField>> m_fields;

    QTimer m_monitorTimer;
    int m_monitorIndex = 0;
    int m_shownItem = 0;
};
