#include "schedulestore.h"

#include "core/atomicwrite.h"
#include "core/dialogs.h"
#include "core/safefile.h"
#include "schedule/schedulefile.h"

#include <QFileInfo>

const QString ScheduleStore::DialogFilter = QStringLiteral("스케줄 파일(*.Sch)");
const QString ScheduleStore::DefaultExtension = QStringLiteral("Sch");
const QString ScheduleStore::SentFileName = QStringLiteral("tx.sch");
const QString ScheduleStore::DefaultFileName = QStringLiteral("noname.sch");

namespace {

const QString ConfigFileName = QStringLiteral("config.ini");
const QString OpenTitle = QStringLiteral("열기");
const QString SaveTitle = QStringLiteral("다른 이름으로 저장");

QString join(const QString& folder, const QString& file)
{
    return folder + QLatin1Char('/') + file;
}

} // namespace

ScheduleStore::ScheduleStore(BoardConfig& config, QString schFolder, QString infoFolder,
                             Dialogs* dialogs, QObject* parent)
    : QObject(parent), m_config(config), m_schFolder(std::move(schFolder)),
      m_infoFolder(std::move(infoFolder)), m_dialogs(dialogs), m_currentSchFile(DefaultFileName)
{
}

void ScheduleStore::setFolders(const QString& schFolder, const QString& infoFolder)
{
    m_schFolder = schFolder;
    m_infoFolder = infoFolder;
}

void ScheduleStore::setCurrentSchFile(const QString& name)
{
    if (m_currentSchFile == name)
        return;
    m_currentSchFile = name;
    emit currentSchFileChanged(name);
}

QString ScheduleStore::workingPath() const
{
    return join(m_schFolder, m_currentSchFile);
}

QString ScheduleStore::sentPath() const
{
    return join(m_infoFolder, SentFileName);
}

QString ScheduleStore::configPath() const
{
    return join(m_infoFolder, ConfigFileName);
}

void ScheduleStore::startUp()
{
    // A bare file name in the Sch folder, whatever config.ini says.
    setCurrentSchFile(bareFileName(m_config.SchFile));
    LoadSchedule(false);
    LoadSentSchedule();
}

// A name typed without extension gets ".Sch", as the dialogs' default extension does, unless
// a file of exactly that name exists and is being opened.
QString ScheduleStore::withDefaultExtension(const QString& path, bool mustExist) const
{
    const QFileInfo info(path);
    if (!info.suffix().isEmpty() || (mustExist && info.exists()))
        return path;
    return path + QLatin1Char('.') + DefaultExtension;
}

void ScheduleStore::report(const QString& error) const
{
    if (m_dialogs)
        m_dialogs->message(error, Dialogs::Icon::Error);
}

bool ScheduleStore::LoadSchedule(bool ask)
{
    if (!ask) {
        m_working = ScheduleFile::read(workingPath());
        return true;
    }
    if (!m_dialogs)
        return false;
    // The dialog opens on the current file in the Sch folder.
    const QString chosen = m_dialogs->openFileName(OpenTitle, workingPath(), DialogFilter);
    if (chosen.isEmpty())
        return false;
    const QString path = withDefaultExtension(chosen, true);
    m_working = ScheduleFile::read(path);
    setCurrentSchFile(QFileInfo(path).fileName());
    return true;
}

bool ScheduleStore::SaveSchedule(bool ask)
{
    QString error;
    if (!ask) {
        if (ScheduleFile::write(m_working, workingPath(), &error))
            return true;
        report(error);
        return false;
    }
    if (!m_dialogs)
        return false;
    const QString chosen =
        m_dialogs->saveFileName(SaveTitle, m_schFolder, DialogFilter, m_currentSchFile);
    if (chosen.isEmpty())
        return false;
    const QString path = withDefaultExtension(chosen, false);
    if (!ScheduleFile::write(m_working, path, &error)) {
        report(error);
        return false;
    }
    setCurrentSchFile(QFileInfo(path).fileName());
    m_config.SchFile = m_currentSchFile;
    if (!SaveConfig(m_config, configPath(), &error)) {
        report(error);
        return false;
    }
    return true;
}

void ScheduleStore::LoadSentSchedule()
{
    m_sent = ScheduleFile::read(sentPath());
    emit sentScheduleChanged();
}

bool ScheduleStore::CommitSentSchedule(QString* error)
{
    // Without its source (a new schedule never edited) or on a write error the copy fails
    // and tx.sch keeps what the board had confirmed before; that is read again.
    QString copyError;
    copyFileAtomically(workingPath(), sentPath(), &copyError);
    LoadSentSchedule();
    m_config.SchFile = m_currentSchFile;
    return SaveConfig(m_config, configPath(), error);
}

void ScheduleStore::ClearLine(int position)
{
    if (Schedule::isPosition(position))
        m_working.at(position) = ScheduleLine{};
}

void ScheduleStore::ClearSchedule()
{
    for (int p = 1; p <= Schedule::Lines; ++p)
        ClearLine(p);
}

ImageCommand::LineSource ScheduleStore::lineSource() const
{
    return [this](int position) {
        const ScheduleLine line = m_working.value(position);
        ImageCommand::LineInfo info;
        info.Gubun = line.Gubun;
        info.File = line.File;
        info.Func = line.Func;
        info.Speed = line.Speed;
        info.Delay = line.Delay;
        info.Item = line.Item;
        return info;
    };
}
