#include "schedulestore.h"

#include "core/atomicwrite.h"
#include "core/dialogs.h"
#include "core/inifile.h"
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

QString ScheduleStore::usableName(const QString& name)
{
    const QString bare = bareFileName(name);
    return bare.isEmpty() ? DefaultFileName : bare;
}

void ScheduleStore::startUp()
{
    // A bare file name in the Sch folder, whatever config.ini says.
    setCurrentSchFile(usableName(m_config.SchFile));
    m_askBeforeSave = false;
    LoadSchedule(false);
    LoadSentSchedule();
}

void ScheduleStore::NewSchedule()
{
    setCurrentSchFile(DefaultFileName);
    ClearSchedule();
    checkTheNamesFile();
}

namespace {

// The same items: the kept fields of empty lines do not count.
bool sameItems(const Schedule& a, const Schedule& b)
{
    for (int p = 1; p <= Schedule::Lines; ++p)
        if ((!a.at(p).isEmpty() || !b.at(p).isEmpty()) && a.at(p) != b.at(p))
            return false;
    return true;
}

} // namespace

void ScheduleStore::checkTheNamesFile()
{
    const QString path = workingPath();
    m_askBeforeSave = QFileInfo::exists(path) && !sameItems(ScheduleFile::read(path), m_working);
}

bool ScheduleStore::confirmReplace()
{
    if (!m_askBeforeSave || !QFileInfo::exists(workingPath())) {
        m_askBeforeSave = false;
        return true;
    }
    if (!m_dialogs)
        return false;
    const Dialogs::Answer answer = m_dialogs->question(
        QStringLiteral("Sch 폴더에 같은 이름의 다른 스케줄 %1 이(가) 있습니다.\n"
                       "덮어쓰시겠습니까?\n(아니요: 다른 이름으로 저장)")
            .arg(m_currentSchFile),
        QStringLiteral("스케줄 저장"), Dialogs::Icon::Warning);
    if (answer == Dialogs::Answer::Yes) {
        m_askBeforeSave = false;
        return true;
    }
    SaveSchedule(true);
    return false;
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
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(workingPath()).absoluteFilePath())
        m_askBeforeSave = false;
    else
        checkTheNamesFile();
    return true;
}

bool ScheduleStore::SaveSchedule(bool ask)
{
    QString error;
    if (!ask) {
        if (!confirmReplace())
            return false;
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
    // Saved outside the Sch folder, the schedule meets Sch/<name> at the next silent save.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(workingPath()).absoluteFilePath())
        m_askBeforeSave = false;
    else
        checkTheNamesFile();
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

bool ScheduleStore::CommitSentSchedule(const Schedule& sent, const QString& fileName,
                                       QString* error)
{
    const QString name = usableName(fileName);
    const QString source = join(m_schFolder, name);
    QString failure;
    // tx.sch is the schedule file as sent: the other sections and keys of its file stay.
    IniFile ini;
    IniFile::fromFileForUpdate(source, &ini, nullptr);
    ScheduleFile::write(sent, ini);
    bool ok = ini.save(sentPath(), &failure);
    // On a failed write tx.sch keeps what the board had confirmed before; that is read again.
    LoadSentSchedule();
    // Sch holds another schedule of this name (the sent one came from elsewhere and the
    // operator has not yet agreed to replace it): the configured name is left as it was, so
    // that the next start does not open that other schedule.
    if (name == m_currentSchFile && m_askBeforeSave && QFileInfo::exists(source)) {
        if (!ok && error)
            *error = failure;
        return ok;
    }
    if (!QFileInfo::exists(source)) {
        QString writeError;
        if (ScheduleFile::write(sent, source, &writeError)) {
            if (name == m_currentSchFile)
                m_askBeforeSave = false;
        } else if (ok) {
            ok = false;
            failure = writeError;
        }
    }
    m_config.SchFile = name;
    QString configError;
    if (!SaveConfig(m_config, configPath(), &configError) && ok) {
        ok = false;
        failure = configError;
    }
    if (!ok && error)
        *error = failure;
    return ok;
}

bool ScheduleStore::CommitSentSchedule(QString* error)
{
    return CommitSentSchedule(m_working, m_currentSchFile, error);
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

ImageCommand::LineInfo ScheduleStore::lineInfo(const ScheduleLine& line)
{
    ImageCommand::LineInfo info;
    info.Gubun = line.Gubun;
    info.File = line.File;
    info.Func = line.Func;
    info.Speed = line.Speed;
    info.Delay = line.Delay;
    info.Item = line.Item;
    return info;
}

ImageCommand::LineSource ScheduleStore::lineSource() const
{
    return [this](int position) { return lineInfo(m_working.value(position)); };
}
