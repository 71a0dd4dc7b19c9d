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
    // The name a schedule named name in config.ini has: its bare file name, or "noname.sch"
    // when nothing of it is left ("", "..", "../"), which would name the Sch folder itself.
    static QString usableName(const QString& name);

    // "새 스케줄": CurrentSchFile := "noname.sch" and all 40 lines cleared. Nothing is written;
    // the first silent save asks before it replaces a different Sch/noname.sch.
    void NewSchedule();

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
    // The schedule came from elsewhere (a new schedule, one opened or saved outside the Sch
    // folder) and Sch holds a different schedule of its name: the first silent save asks before
    // it replaces that file; on No the save dialog offers another name, and a cancelled dialog
    // writes nothing (the next edit asks again).
    bool SaveSchedule(bool ask);
    // The next silent save would ask before replacing Sch/<CurrentSchFile>.
    bool asksBeforeSave() const { return m_askBeforeSave; }

    // Reads Info/tx.sch into SentSchedule.
    void LoadSentSchedule();

    // The board confirmed the transmission of sent, a schedule named fileName: it becomes
    // Info/tx.sch (with the other sections and keys of Sch/<fileName>), SentSchedule is read
    // again, config.SchFile := fileName and config.ini is written. When Sch/<fileName> does not
    // exist (a new schedule sent before any edit) it is written too, so that the configured
    // schedule exists; when Sch holds a different schedule of that name that the first silent
    // save would ask about, config.SchFile is left alone. A write that fails keeps the old
    // file; returns false with *error then.
    bool CommitSentSchedule(const Schedule& sent, const QString& fileName, QString* error);
    // The same for WorkingSchedule under CurrentSchFile.
    bool CommitSentSchedule(QString* error = nullptr);

    // Gives the line at position (1..40) the cleared values; other positions are ignored.
    void ClearLine(int position);
    void ClearSchedule();

    // For the image command: line n of WorkingSchedule.
    ImageCommand::LineSource lineSource() const;
    static ImageCommand::LineInfo lineInfo(const ScheduleLine& line);

signals:
    void sentScheduleChanged();
    void currentSchFileChanged(const QString& name);

private:
    QString withDefaultExtension(const QString& path, bool mustExist) const;
    // After the schedule took a name without coming from Sch/<name>: whether that file holds
    // a different schedule.
    void checkTheNamesFile();
    bool confirmReplace();
    void report(const QString& error) const;

    BoardConfig& m_config;
    QString m_schFolder;
    QString m_infoFolder;
    Dialogs* m_dialogs;
    QString m_currentSchFile;
    bool m_askBeforeSave = false;
    Schedule m_working;
    Schedule m_sent;
};
