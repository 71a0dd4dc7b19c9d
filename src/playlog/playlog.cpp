/*
 * Ties one file path to a writer thread that appends records and to a reader of the main thread
 * that answers day queries. open ends any earlier session, then starts the writer with a prune
 * cutoff; close stops the writer and drops the reader, so the next query opens a new one. The
 * writer's callback reports errors always, but success only while followed, posting both to the
 * main thread.
 */
#include "playlog/playlog.h"

#include "playlog/playlogdatabase.h"

#include <QDir>
#include <QMetaObject>

PlayLog::PlayLog(QObject* parent) : QObject(parent) {}

PlayLog::~PlayLog()
{
    close();
}

void PlayLog::open(const QString& folder, const QDateTime& now, int keepDays)
{
    close();
    m_path = QDir(folder).filePath(QLatin1String(FileName));
    // The cutoff is now minus keepDays days, in milliseconds since the epoch: keepDays 30 deletes
    // what is older than thirty days before now.
    const qint64 pruneBefore = now.addDays(-qint64(keepDays)).toMSecsSinceEpoch();
    // Runs on the writer thread: the news goes to the main thread through the event loop.
    m_writer.start(m_path, pruneBefore, [this](const QString& error) {
        // An empty error means a write succeeded; with nobody following, it is dropped here
        // instead of being posted.
        if (error.isEmpty() && !m_followed)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                if (error.isEmpty())
                    emit written();
                else
                    emit failed(QStringLiteral("표출 기록 저장 실패: %1").arg(error));
            },
            Qt::QueuedConnection);
    });
}

void PlayLog::close()
{
    m_writer.stop();
    m_reader.reset();
}

void PlayLog::record(const PlayLogEvent& event)
{
    if (m_writer.isRunning())
        m_writer.append(event);
}

void PlayLog::flush()
{
    m_writer.flush();
}

PlayLogDay PlayLog::day(const QDate& date, const QDateTime& now, QString* error)
{
    const qint64 from = date.startOfDay().toMSecsSinceEpoch();
    const qint64 to = date.addDays(1).startOfDay().toMSecsSinceEpoch();
    QList<PlayLogEvent> events;
    // Before any open the path is empty, and the day is built from no records.
    if (!m_path.isEmpty()) {
        if (!m_reader) {
            m_reader = std::make_unique<PlayLogDatabase>();
            // A failed open resets the reader, so the next query tries again; the error is left in
            // error.
            if (!m_reader->open(m_path, error))
                m_reader.reset();
        }
        if (m_reader)
            events = m_reader->range(from, to, error);
    }
    return PlayLogDay::build(date, events, from, to, now.toMSecsSinceEpoch());
}
