#pragma once

#include "playlog/playlogevent.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

// One connection to the play log's SQLite file. A connection belongs to the thread that opened
// it: the writer thread has its own, the window's reads use another. The file is in WAL mode,
// each record is its own transaction, so a killed program loses at most the record it was
// writing, and readers never wait for the writer.
class PlayLogDatabase
{
public:
    PlayLogDatabase() = default;
    ~PlayLogDatabase();
    PlayLogDatabase(const PlayLogDatabase&) = delete;
    PlayLogDatabase& operator=(const PlayLogDatabase&) = delete;

    // Opens (creating file and table when missing). False with the reason when the file cannot
    // be opened or is not a play log.
    bool open(const QString& path, QString* error);
    void close();
    bool isOpen() const { return m_db.isOpen(); }

    // Writes the events in one transaction.
    bool insert(const QList<PlayLogEvent>& events, QString* error);
    // Deletes records made before the given time; returns how many went.
    int pruneBefore(qint64 atMs, QString* error);
    // Records from fromMs (inclusive) to toMs (exclusive), oldest first, preceded by the last
    // state record before fromMs (what the board was doing when the range began), if any.
    QList<PlayLogEvent> range(qint64 fromMs, qint64 toMs, QString* error) const;
    // Every record, oldest first (tests, checks).
    QList<PlayLogEvent> all(QString* error) const;

private:
    QList<PlayLogEvent> select(const QString& sql, const QList<qint64>& bound,
                               QString* error) const;

    QString m_name;
    QSqlDatabase m_db;
    // The insert, prepared once: a record a second would otherwise parse it every time.
    std::optional<QSqlQuery> m_insert;
};
