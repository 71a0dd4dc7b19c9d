#pragma once

#include "core/boardconfig.h"
#include "protocol/imagecommand.h"
#include "schedule/schedule.h"

#include <QObject>
#include <QString>

class Dialogs;

// The two schedules the program holds for the whole run and their files:
// WorkingSchedule, edited in the schedule tab and kept in Sch/<CurrentSchFile>, and
// SentSchedule, the one the board last confirmed, kept in Info/tx.sch.
// Headless: dialogs go through the Dialogs seam; everything runs on the main thread.
class ScheduleStore : public QObject
{
    Q_OBJECT
public:
    // Texts of the file dialogs. The filter is "스케줄 파일(*.Sch)|*.Sch" in Qt's form.
    static const QString DialogFilter;
    static const QString DefaultExtension; // "Sch"
    static const QString SentFileName;     // "tx.sch"
    static const QString DefaultFileName;  // "noname.sch", the name of a new schedule

    // config, schFolder, infoFolder: the workspace's BoardConfig, Sch and Info folders
    // (config.ini lives in Info). dialogs may be null: then asking behaves as cancelled and
    // errors are only returned.
    ScheduleStore(BoardConfig& config, QString schFolder, QString infoFolder, Dialogs* dialogs,
                  QObject* parent = nullptr);

    // For owners built before the workspace exists (the folders are known after
    // MakeWorkspace, the dialogs once the window is up).
    void setFolders(const QString& schFolder, const QString& infoFolder);
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }

    const QString& CurrentSchFile() const { return m_currentSchFile; }
    void setCurrentSchFile(const QString& name);

    Schedule& WorkingSchedule() { return m_working; }
    const Schedule& WorkingSchedule() const { return m_working; }
    const Schedule& SentSchedule() const { return m_sent; }

    QString workingPath() const; // Sch/<CurrentSchFile>
    QString sentPath() const;    // Info/tx.sch
    QString configPath() const;  // Info/config.ini

    // Start-up after LoadConfig: CurrentSchFile := config.SchFile, LoadSchedule without
    // asking, LoadSentSchedule.
    void startUp();

    // Reads a schedule file into WorkingSchedule. Asking: an open dialog in the Sch folder;
    // cancelling changes nothing and returns false; otherwise CurrentSchFile becomes the
    // chosen file's name (the configuration is not touched). Not asking: reads
    // Sch/<CurrentSchFile>. A missing or unreadable file gives an empty schedule.
    bool LoadSchedule(bool ask);

    // Writes all 40 lines of WorkingSchedule. Asking: a save dialog; cancelling writes
    // nothing; otherwise the chosen path is written, then CurrentSchFile and config.SchFile
    // take its name and config.ini is written. Not asking (the silent save after every edit):
    // writes Sch/<CurrentSchFile> only. A refused write is shown to the operator and stops
    // the operation; returns false then.
    bool SaveSchedule(bool ask);

    // Reads Info/tx.sch into SentSchedule.
    void LoadSentSchedule();

    // The board confirmed a transmitted schedule: Sch/<CurrentSchFile> replaces Info/tx.sch
    // whole (a failed copy is not reported and keeps the old tx.sch), SentSchedule is read
    // again, config.SchFile := CurrentSchFile and config.ini is written. Returns false with
    // *error only when config.ini could not be written.
    bool CommitSentSchedule(QString* error = nullptr);

    // Gives the line at position (1..40) the cleared values; other positions are ignored.
    void ClearLine(int position);
    void ClearSchedule();

    // For the image command: line n of WorkingSchedule.
    ImageCommand::LineSource lineSource() const;

signals:
    void sentScheduleChanged();
    void currentSchFileChanged(const QString& name);

private:
    QString withDefaultExtension(const QString& path, bool mustExist) const;
    void report(const QString& error) const;

    BoardConfig& m_config;
    QString m_schFolder;
    QString m_infoFolder;
    Dialogs* m_dialogs;
    QString m_currentSchFile;
    Schedule m_working;
    Schedule m_sent;
};
