#include "settings/boardsettings.h"

#include "core/cp949.h"
#include "core/dialogs.h"
#include "protocol/commcore.h"
#include "settings/settingstext.h"

const QString BoardSettings::SavedMessage = QStringLiteral("저장되었습니다");
const QString BoardSettings::NotSupportedMessage =
    QStringLiteral("본 시스템에서는 지원하지 않습니다");
// The desktop's own file dialog matches patterns letter case by letter case: the forms that
// font files carry are listed one by one.
const QString BoardSettings::FontDialogFilter =
    QStringLiteral("폰트 이미지 파일(*.bmp *.Bmp *.BMP)");
const QString BoardSettings::DefaultLedPort = QStringLiteral("1470");

namespace {

constexpr int LevelMax = 10;

// A TCP port as typed: an integer, and one that a socket can use.
std::optional<int> readPort(const QString& text, QString* error)
{
    const std::optional<int> port = SettingsText::parseInteger(text, error);
    if (port && (*port < 1 || *port > 65535)) {
        *error = QStringLiteral("포트 번호는 1에서 65535 사이여야 합니다 : %1").arg(*port);
        return std::nullopt;
    }
    return port;
}

} // namespace

BoardSettings::BoardSettings(BoardConfig& config, CommCore& comm, QObject* parent)
    : QObject(parent), m_config(config), m_comm(comm)
{
}

void BoardSettings::setFolders(const QString& infoFolder, const QString& fontFolder)
{
    m_infoFolder = infoFolder;
    m_fontFolder = fontFolder;
}

QString BoardSettings::configPath() const
{
    return m_infoFolder + QStringLiteral("/config.ini");
}

void BoardSettings::tell(const QString& text) const
{
    if (m_dialogs)
        m_dialogs->message(text, Dialogs::Icon::Information);
}

void BoardSettings::fail(const QString& text) const
{
    if (m_dialogs)
        m_dialogs->message(text, Dialogs::Icon::Error);
}

bool BoardSettings::save()
{
    QString error;
    if (SaveConfig(m_config, configPath(), &error))
        return true;
    fail(error);
    return false;
}

LinkForm BoardSettings::linkForm() const
{
    LinkForm form;
    form.portText = QStringLiteral("COM%1").arg(m_config.ComPort);
    form.baudText = QString::number(m_config.ComSpeed);
    form.ledIp = m_config.IP;
    form.ledPort = QString::number(m_config.Port);
    form.serverPort = QString::number(m_config.Port);
    return form;
}

BrightForm BoardSettings::brightForm() const
{
    BrightForm form;
    form.mode = m_config.BrightMode >= 0 && m_config.BrightMode <= 2 ? m_config.BrightMode : -1;
    for (size_t i = 0; i < form.rows.size(); ++i) {
        const BrightSlot& slot = m_config.Bright[i];
        form.rows[i] = {slot.Use != 0, slot.Hour, slot.Minute,
                        slot.Level >= 0 && slot.Level <= LevelMax ? slot.Level : -1};
    }
    return form;
}

bool BoardSettings::readLink(BoardConfig& next, LinkForm& link) const
{
    QString error;
    switch (next.TxMode) {
    case 0:
        next.ComPort = SettingsText::comPortFromText(link.portText);
        next.ComSpeed = SettingsText::leadingNumber(link.baudText);
        // The device override belongs to the port it was listed under; another choice must
        // not be silently overridden by it.
        if (!next.ComDevice.isEmpty() &&
            (next.ComPort != m_config.ComPort || !link.portText.contains(next.ComDevice)))
            next.ComDevice.clear();
        return true;
    case 1: {
        // A whole address or a host name; a name that does not resolve shows up as the link's
        // own connection error.
        const QString ip = link.ledIp.trimmed();
        if (!SettingsText::isHostAddress(ip)) {
            fail(QStringLiteral("IP 주소가 올바르지 않습니다 : %1").arg(link.ledIp));
            return false;
        }
        // Longer than the stored field (a host name, an IPv6 address with a long scope): it
        // would be cut on the way to the file.
        if (Cp949::byteLength(ip) > BoardConfig::IpRoom) {
            fail(QStringLiteral("IP 주소가 너무 깁니다 (%1바이트까지) : %2")
                     .arg(QString::number(BoardConfig::IpRoom), ip));
            return false;
        }
        if (link.ledPort.isEmpty())
            link.ledPort = DefaultLedPort;
        const std::optional<int> port = readPort(link.ledPort, &error);
        if (!port) {
            fail(error);
            return false;
        }
        next.IP = ip;
        next.Port = *port;
        return true;
    }
    case 2: {
        const std::optional<int> port = readPort(link.serverPort, &error);
        if (!port) {
            fail(error);
            return false;
        }
        next.Port = *port;
        return true;
    }
    default:
        return true;
    }
}

bool BoardSettings::readBright(BoardConfig& next, const BrightForm& bright) const
{
    if (bright.mode >= 0 && bright.mode <= 2)
        next.BrightMode = bright.mode;
    for (size_t i = 0; i < bright.rows.size(); ++i) {
        const BrightRowForm& row = bright.rows[i];
        // The first slot is always in use, whatever its (disabled) box says.
        next.Bright[i] = {i == 0 || row.use ? 1 : 0, row.hour, row.minute, row.level};
    }
    // A slot in use needs a time and a level the board can take. The slots need not rise from
    // one to the next: the board keeps each slot's level from its start time until the next
    // start in the day, whatever the order of the rows; the notice under the rows is guidance.
    for (const BrightSlot& slot : next.Bright) {
        if (!slot.Use)
            continue;
        if (slot.Hour < 0 || slot.Hour > 23 || slot.Minute < 0 || slot.Minute > 59 ||
            slot.Level < 0 || slot.Level > LevelMax) {
            fail(QStringLiteral("사용하는 시간대의 시간과 밝기를 선택해 주세요."));
            return false;
        }
    }
    return true;
}

bool BoardSettings::SetupSave(LinkForm& link, const BrightForm& bright)
{
    const BoardConfig before = m_config;
    BoardConfig next = m_config;
    if (!readLink(next, link) || !readBright(next, bright))
        return false;
    m_config = next;
    if (m_reopenLink)
        m_reopenLink(before);
    m_comm.EnqueueCommand(QStringLiteral("B,0,Bright"));
    if (!save())
        return false;
    tell(SavedMessage);
    return true;
}

CounterForm BoardSettings::counterForm(int counter) const
{
    if (counter < 1 || counter > int(m_config.Counters.size()))
        return {};
    const CounterSetting& setting = m_config.Counters[size_t(counter - 1)];
    return {QString::number(setting.TargetDay), setting.Start};
}

bool BoardSettings::MujaeSave(int button, const CounterForm& form)
{
    const int index = button - 131;
    if (index < 0 || index >= int(m_config.Counters.size()))
        return false;
    QString error;
    const std::optional<int> target = SettingsText::parseInteger(form.target, &error);
    if (!target) {
        fail(error);
        return false;
    }
    // A date still to come is a campaign set up in advance (or a PC clock that is off): the
    // board counts from whatever date it is given. A time of day that the clock skips at the
    // start of daylight saving time moves on to the first minute after the skip.
    const QDateTime start = localDateTime(form.start.date(), form.start.time());
    if (!start.isValid()) {
        fail(QStringLiteral("시작일이 올바르지 않습니다 : %1")
                 .arg(form.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        return false;
    }
    CounterSetting& counter = m_config.Counters[size_t(index)];
    counter.TargetDay = *target;
    counter.Start = start;
    counter.UnreadStart.clear(); // the operator has set the counter: the file's text goes
    if (!save())
        return false;
    m_comm.EnqueueCommand(QStringLiteral("w,%1,무재해_%1").arg(index + 1));
    m_comm.EnqueueCommand(QStringLiteral("r,%1,2").arg(index * 10 + 5));
    tell(SavedMessage);
    return true;
}

SensorForm BoardSettings::sensorForm() const
{
    const SensorSetting& s = m_config.Sensor[0];
    SensorForm form;
    form.mode = s.GetMode >= 0 && s.GetMode <= 2 ? s.GetMode : -1;
    const auto whole = [](int value) { return QString::number(value); };
    form.values = {whole(s.OnDo_Min),
                   whole(s.OnDO_Max),
                   whole(s.OnDo_Use),
                   SettingsText::realText(s.OnDo_Disp_Min),
                   SettingsText::realText(s.OnDo_Disp_Max),
                   whole(s.Hum_Min),
                   whole(s.Hum_Max),
                   whole(s.Hum_Use),
                   SettingsText::realText(s.Hum_Disp_Min),
                   SettingsText::realText(s.Hum_Disp_Max)};
    return form;
}

bool BoardSettings::SensorSave(int button, const SensorForm& form)
{
    const int index = button - 301;
    if (index != 0)
        return false; // there is exactly one sensor
    SensorSetting next = m_config.Sensor[0];
    if (form.mode >= 0 && form.mode <= 2)
        next.GetMode = form.mode;
    int* const wholes[] = {&next.OnDo_Min, &next.OnDO_Max, &next.OnDo_Use,
                           &next.Hum_Min,  &next.Hum_Max,  &next.Hum_Use};
    float* const reals[] = {&next.OnDo_Disp_Min, &next.OnDo_Disp_Max, &next.Hum_Disp_Min,
                            &next.Hum_Disp_Max};
    int wholeAt = 0;
    int realAt = 0;
    QString error;
    for (int field = 0; field < SensorForm::FieldCount; ++field) {
        const QString& text = form.values[size_t(field)];
        if (SensorForm::isReal(field)) {
            const std::optional<float> value = SettingsText::parseReal(text, &error);
            if (!value) {
                fail(error);
                return false;
            }
            *reals[realAt++] = *value;
        } else {
            const std::optional<int> value = SettingsText::parseInteger(text, &error);
            if (!value) {
                fail(error);
                return false;
            }
            *wholes[wholeAt++] = *value;
        }
    }
    m_config.Sensor[0] = next;
    if (!save())
        return false;
    m_comm.EnqueueCommand(QStringLiteral("w,%1,온습도_%2")
                              .arg(QString::number(index + 7), QString::number(index + 1)));
    tell(SavedMessage);
    return true;
}

bool BoardSettings::isSensorCheckOn() const
{
    return m_comm.isSensorCheckOn();
}

bool BoardSettings::SensorCheckClick(int button)
{
    const int index = button - 371;
    if (index != 0)
        return isSensorCheckOn();
    // Stopping always works. Starting needs the applied source (not the radio buttons on
    // screen) to be the current loop, the only input that can be checked.
    const bool on = !isSensorCheckOn();
    if (on && m_config.Sensor[0].GetMode != 2) {
        tell(NotSupportedMessage);
        return false;
    }
    m_comm.setSensorCheck(on, index + 1);
    emit sensorCheckChanged(on, index + 1);
    return on;
}
