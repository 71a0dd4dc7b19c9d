/*
 * Each PlayLogDatabase owns one named Qt SQLite connection and keeps the play log's events table
 * in it. open sets up the connection, insists on WAL mode and creates the table and its index when
 * missing. insert writes batches through one prepared statement that is kept until close. range
 * and all read rows back through select into PlayLogEvent values, skipping kinds this code cannot
 * name. close must run before the object goes, and it drops the prepared query before the
 * connection is removed.
 */
#include "playlog/playlogdatabase.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Qt connection names are shared across the process, so each open takes the next number as its
// name, for example sorvak-playlog-0 and then sorvak-playlog-1. The atomic add keeps two threads
// opening at once from getting the same name.
QAtomicInteger<int> connectionCount;

// The insert binds its values in this order and select reads value(0) to value(10) by the same
// positions, so kind is at index 2. Changing the order here means changing both of those methods.
const char* const Columns =
    "at_ms, utc_offset, kind, item, file, effect, hold, entry, outcome, transfer, note";

QString lastError(const QSqlQuery& query)
{
    return query.lastError().text();
}

// For statements whose result rows are not needed. On success error is left as it was.
bool exec(QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = lastError(query);
    return false;
}

} // namespace

PlayLogDatabase::~PlayLogDatabase()
{
    close();
}

bool PlayLogDatabase::open(const QString& path, QString* error)
{
    // Reopening first releases the previous connection and its name.
    close();
    m_name = QStringLiteral("sorvak-playlog-%1").arg(connectionCount.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    // A busy reader or writer waits a moment rather than failing at once.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!m_db.open()) {
        if (error)
            *error = m_db.lastError().text();
        // A failed open removes the half-made connection, so the object is left closed and isOpen
        // is false.
        close();
        return false;
    }
    // journal_mode answers with the mode it got; anything but WAL is refused so that a
    // read-only or foreign file is not taken for a play log.
    QSqlQuery mode(m_db);
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !mode.next() ||
        mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = mode.lastError().isValid() ? lastError(mode)
                                                : QStringLiteral("WAL을 쓸 수 없습니다");
        close();
        return false;
    }
    // The && chain stops at the first failing statement, and error holds that statement's message.
    const bool ok =
        exec(m_db, QStringLiteral("PRAGMA synchronous=NORMAL"), error) &&
        exec(m_db,
             QStringLiteral("CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, "
                            "at_ms INTEGER NOT NULL, utc_offset INTEGER NOT NULL, "
                            "kind TEXT NOT NULL, item INTEGER, file TEXT, effect TEXT, "
                            "hold INTEGER, entry TEXT, outcome TEXT, transfer INTEGER, note TEXT)"),
             error) &&
        exec(m_db, QStringLiteral("CREATE INDEX IF NOT EXISTS events_at ON events(at_ms)"), error);
    if (!ok)
        close();
    return ok;
}

void PlayLogDatabase::close()
{
    // An empty name means the object was never opened or is already closed, so repeated calls and
    // the destructor do nothing.
    if (m_name.isEmpty())
        return;
    m_insert.reset(); // a query must not outlive its connection
    m_db.close();
    // The handle is dropped before removeDatabase, so this object no longer holds the connection
    // when Qt removes it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

bool PlayLogDatabase::insert(const QList<PlayLogEvent>& events, QString* error)
{
    // The whole batch is one transaction, and any failure rolls it back, so either all of the
    // batch lands or none of it does.
    if (!m_db.transaction()) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    // The statement is prepared on the first insert and then reused. If preparing fails it is
    // reset, so the next call tries again.
    if (!m_insert) {
        m_insert.emplace(m_db);
        if (!m_insert->prepare(
                QStringLiteral("INSERT INTO events(%1) VALUES(?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(QLatin1String(Columns)))) {
            if (error)
                *error = lastError(*m_insert);
            m_insert.reset();
            m_db.rollback();
            return false;
        }
    }
    QSqlQuery& query = *m_insert;
    // Values are bound by position in Columns order, and the kind is stored as its text name from
    // kindName.
    for (const PlayLogEvent& e : events) {
        query.addBindValue(e.atMs);
        query.addBindValue(e.utcOffset);
        query.addBindValue(PlayLogEvent::kindName(e.kind));
        query.addBindValue(e.item);
        query.addBindValue(e.file);
        query.addBindValue(e.effect);
        query.addBindValue(e.hold);
        query.addBindValue(e.entry);
        query.addBindValue(e.outcome);
        query.addBindValue(e.transfer);
        query.addBindValue(e.note);
        if (!query.exec()) {
            if (error)
                *error = lastError(query);
            m_db.rollback();
            return false;
        }
    }
    // If the commit fails, the rollback ends the transaction that is still open.
    if (!m_db.commit()) {
        if (error)
            *error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

// Records stamped exactly at atMs are kept. Returns the number of rows deleted, or -1 if the
// delete fails.
int PlayLogDatabase::pruneBefore(qint64 atMs, QString* error)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM events WHERE at_ms < ?"));
    query.addBindValue(atMs);
    if (!query.exec()) {
        if (error)
            *error = lastError(query);
        return -1;
    }
    return query.numRowsAffected();
}

// Binds each integer in order, then reads the rows forward only. On failure it returns an empty
// list and fills in error. A NULL item, hold or transfer becomes 0 through the QVariant
// conversion.
QList<PlayLogEvent> PlayLogDatabase::select(const QString& sql, const QList<qint64>& bound,
                                            QString* error) const
{
    QList<PlayLogEvent> events;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (qint64 value : bound)
        query.addBindValue(value);
    if (!query.exec()) {
        if (error)
            *error = lastError(query);
        return events;
    }
    while (query.next()) {
        const std::optional<PlayLogEvent::Kind> kind =
            PlayLogEvent::kindFromName(query.value(2).toString());
        if (!kind)
            continue; // a kind this program does not know: written by a later version
        PlayLogEvent e;
        e.atMs = query.value(0).toLongLong();
        e.utcOffset = query.value(1).toInt();
        e.kind = *kind;
        e.item = query.value(3).toInt();
        e.file = query.value(4).toString();
        e.effect = query.value(5).toString();
        e.hold = query.value(6).toInt();
        e.entry = query.value(7).toString();
        e.outcome = query.value(8).toString();
        e.transfer = query.value(9).toLongLong();
        e.note = query.value(10).toString();
        events.append(e);
    }
    return events;
}

// Uses two queries. The first gets the latest state record before fromMs, leaving out entry and
// clock, with equal times decided by the highest id. The second gets the window itself, ordered by
// time and then id. For example, a show recorded at 23:50 on the previous day comes first, so the
// day opens with it.
QList<PlayLogEvent> PlayLogDatabase::range(qint64 fromMs, qint64 toMs, QString* error) const
{
    const QString columns = QLatin1String(Columns);
    QList<PlayLogEvent> events = select(
        QStringLiteral("SELECT %1 FROM events WHERE at_ms < ? AND kind NOT IN ('entry','clock') "
                       "ORDER BY at_ms DESC, id DESC LIMIT 1")
            .arg(columns),
        {fromMs}, error);
    events += select(
        QStringLiteral("SELECT %1 FROM events WHERE at_ms >= ? AND at_ms < ? ORDER BY at_ms, id")
            .arg(columns),
        {fromMs, toMs}, error);
    return events;
}

// Ordering by id gives the order the rows were inserted.
QList<PlayLogEvent> PlayLogDatabase::all(QString* error) const
{
    return select(QStringLiteral("SELECT %1 FROM events ORDER BY id").arg(QLatin1String(Columns)),
                  {}, error);
}
