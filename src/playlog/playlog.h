#pragma once

#include "playlog/playlogday.h"
#include "playlog/playlogevent.h"
#include "playlog/playlogwriter.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class PlayLogDatabase;

// The play log: the record of what the board showed, of link changes and of transmissions,
// in an SQLite file in the Info folder. Records are handed to a writer thread; the day views
// read through a connection of the main thread.
class PlayLog : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* FileName = "playlog.sqlite";

    explicit PlayLog(QObject* parent = nullptr);
    ~PlayLog() override;

    // Starts recording into folder/playlog.sqlite; records older than keepDays days before now
    // are deleted first, on the writer thread.
    void open(const QString& folder, const QDateTime& now, int keepDays);
    // Writes what is waiting and stops recording.
    void close();
    bool isOpen() const { return m_writer.isRunning(); }
    QString path() const { return m_path; }

    // Hands a record to the writer; a few microseconds on the calling thread.
    void record(const PlayLogEvent& event);
    // Waits until every record handed over is on disk.
    void flush();
    // Whether written() is wanted: only a view showing the log asks for it, so that a record
    // written while nobody looks does not wake the main thread.
    void setFollowed(bool followed) { m_followed = followed; }

    // The records of one local day, and what they add up to. now ends what is still going on.
    PlayLogDay day(const QDate& date, const QDateTime& now, QString* error = nullptr);

signals:
    // Records reached the file (emitted on the main thread, while followed).
    void written();
    // The file could not be opened or written; the text is for the operator log.
    void failed(const QString& text);

private:
    QString m_path;
    PlayLogWriter m_writer;
    std::unique_ptr<PlayLogDatabase> m_reader;
    std::atomic<bool> m_followed = false; // read on the writer thread
};
