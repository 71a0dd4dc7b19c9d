// The controls of the settings page and their numbers.
#include "ui/imageview.h"
#include "ui/settingstab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace {

template <typename T> T* tagged(T* control, int number, const QString& name = {})
{
    setControlTag(control, number);
    if (!name.isEmpty())
        control->setObjectName(name);
    return control;
}

// Red, bold and word-wrapped, for the warnings under the link and brightness groups.
QLabel* notice(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    label->setWordWrap(true);
    return label;
}

// An edit beside its label, named after it for assistive tools.
template <typename T> T* labelled(T* control, const QString& label)
{
    // Only the accessible name is set, trimmed of surrounding spaces; the visible QLabel is placed
    // in the grid separately.
    control->setAccessibleName(label.trimmed());
    return control;
}

} // namespace

// All three link panels are built whatever the mode, so linkForm can read every field at any time.
// The stacked widget shows the one showLinkAndBrightness selects from TxMode.
QWidget* SettingsTab::buildLinkGroup()
{
    auto* group = new QGroupBox(QStringLiteral("전광판 통신"), this);
    group->setObjectName(QStringLiteral("grpLink"));
    auto* layout = new QVBoxLayout(group);
    m_linkPanels = new QStackedWidget(group);
    m_linkPanels->setObjectName(QStringLiteral("pnlLink"));

    auto* serial = new QWidget(m_linkPanels);
    serial->setObjectName(QStringLiteral("pnlSerial"));
    auto* serialForm = new QGridLayout(serial);
    m_cboPort = labelled(new QComboBox(serial), QStringLiteral("Port"));
    m_cboPort->setObjectName(QStringLiteral("cboPort"));
    m_cboBaudrate = labelled(new QComboBox(serial), QStringLiteral("Baudrate"));
    m_cboBaudrate->setObjectName(QStringLiteral("cboBaudrate"));
    serialForm->addWidget(new QLabel(QStringLiteral("Port"), serial), 0, 0);
    serialForm->addWidget(m_cboPort, 0, 1);
    serialForm->addWidget(new QLabel(QStringLiteral("Baudrate"), serial), 1, 0);
    serialForm->addWidget(m_cboBaudrate, 1, 1);

    auto* lan = new QWidget(m_linkPanels);
    lan->setObjectName(QStringLiteral("pnlLan"));
    auto* lanForm = new QGridLayout(lan);
    m_edtLedIP = labelled(new QLineEdit(lan), QStringLiteral("IP"));
    m_edtLedIP->setObjectName(QStringLiteral("edtLedIP"));
    m_edtLedPort = labelled(new QLineEdit(lan), QStringLiteral("Port"));
    m_edtLedPort->setObjectName(QStringLiteral("edtLedPort"));
    lanForm->addWidget(new QLabel(QStringLiteral("IP "), lan), 0, 0);
    lanForm->addWidget(m_edtLedIP, 0, 1);
    lanForm->addWidget(new QLabel(QStringLiteral("Port"), lan), 1, 0);
    lanForm->addWidget(m_edtLedPort, 1, 1);

    auto* server = new QWidget(m_linkPanels);
    server->setObjectName(QStringLiteral("pnlServer"));
    auto* serverForm = new QGridLayout(server);
    m_edtServerPort = labelled(new QLineEdit(server), QStringLiteral("Port"));
    m_edtServerPort->setObjectName(QStringLiteral("edtServerPort"));
    serverForm->addWidget(new QLabel(QStringLiteral("Port"), server), 0, 0);
    serverForm->addWidget(m_edtServerPort, 0, 1);
    // The stretch row below the single field keeps the server port at the top, level with the
    // other panels' first rows.
    serverForm->setRowStretch(1, 1);

    // This order fixes the stack indexes 0, 1 and 2 that showLinkAndBrightness selects by TxMode.
    m_linkPanels->addWidget(serial);
    m_linkPanels->addWidget(lan);
    m_linkPanels->addWidget(server);
    layout->addWidget(m_linkPanels);
    layout->addWidget(notice(QStringLiteral("변경시 프로그램을 재실행하세요."), group));
    return group;
}

// The three mode radios share the group as their parent, so auto-exclusivity makes them one set,
// apart from the sensor radios on their own page. Each is kept in m_brightModes at the index of
// its mode.
QWidget* SettingsTab::buildBrightGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" 밝기 "), this);
    group->setObjectName(QStringLiteral("grpBright"));
    auto* layout = new QVBoxLayout(group);
    auto* modes = new QHBoxLayout;
    const QStringList modeTexts{QStringLiteral("항상 꺼짐"), QStringLiteral("항상 켜짐"),
                                QStringLiteral("설정대로")};
    const QStringList modeNames{QStringLiteral("rbtBrightOff"), QStringLiteral("rbtBrightOn"),
                                QStringLiteral("rbtBrightTable")};
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = new QRadioButton(modeTexts[mode], group);
        radio->setObjectName(modeNames[mode]);
        modes->addWidget(radio);
        m_brightModes[size_t(mode)] = radio;
    }
    layout->addLayout(modes);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("사용 여부"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("적용 시간"), group), 0, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("밝기"), group), 0, 5, 1, 2);
    for (int n = 1; n <= 5; ++n) {
        // Row n's controls are tagged n, 10 + n, 20 + n and 30 + n; for example, row 4 uses 4, 14,
        // 24 and 34, the numbers showLinkAndBrightness and brightForm look up.
        const QString row = QString::number(n);
        auto* use = tagged(new QCheckBox(QStringLiteral("사용"), group), n,
                           QStringLiteral("chkBrightUse") + row);
        auto* hour = tagged(new QSpinBox(group), 10 + n, QStringLiteral("spnBrightHour") + row);
        // QSpinBox clamps setValue to its range, so a stored hour above 23 or minute above 59
        // shows as 23 or 59.
        hour->setRange(0, 23);
        hour->setAccessibleName(QStringLiteral("%1 시").arg(n));
        auto* minute = tagged(new QSpinBox(group), 20 + n, QStringLiteral("spnBrightMinute") + row);
        minute->setRange(0, 59);
        minute->setAccessibleName(QStringLiteral("%1 분").arg(n));
        // The level box is left empty here; InitPage fills it from LevelItems.
        auto* level = tagged(new QComboBox(group), 30 + n, QStringLiteral("cboBrightLevel") + row);
        level->setAccessibleName(QStringLiteral("%1 밝기").arg(n));
        grid->addWidget(use, n, 0);
        grid->addWidget(hour, n, 1);
        grid->addWidget(new QLabel(QStringLiteral("시"), group), n, 2);
        grid->addWidget(minute, n, 3);
        grid->addWidget(new QLabel(QStringLiteral("분"), group), n, 4);
        grid->addWidget(level, n, 5);
        grid->addWidget(new QLabel(QStringLiteral("%"), group), n, 6);
        if (n == 1) {
            // The first slot is always in use; it starts at the time stored for it.
            use->setChecked(true);
            // Disabled widgets still report their values, so brightForm reads row 1 like the other
            // rows.
            use->setEnabled(false);
            hour->setEnabled(false);
            minute->setEnabled(false);
        }
    }
    layout->addLayout(grid);
    layout->addWidget(
        notice(QStringLiteral("적용 시간은 24시간제로 순서대로 설정해 주세요."), group));
    return group;
}

// Counter counter's controls are tagged 100 + counter, 120 + counter and 130 + counter; for
// example, counter 2 gives 102, 122 and 132. All three apply buttons share one handler, which
// tells them apart by that tag.
QWidget* SettingsTab::buildCounterPage(int counter)
{
    // Created without a parent; addTab in the constructor reparents the page into the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabMujae%1").arg(counter));
    auto* grid = new QGridLayout(page);
    auto* target =
        tagged(new QLineEdit(page), 100 + counter, QStringLiteral("edtTargetDay%1").arg(counter));
    target->setAccessibleName(QStringLiteral("목표 일수"));
    auto* start =
        tagged(new QDateEdit(page), 120 + counter, QStringLiteral("dtpStart%1").arg(counter));
    start->setAccessibleName(QStringLiteral("시작일"));
    start->setCalendarPopup(true);
    // The Korean locale sets the language of the calendar popup, while the fixed format keeps the
    // shown date as yyyy-MM-dd.
    start->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    start->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* apply = tagged(new QPushButton(QStringLiteral("적용"), page), 130 + counter,
                         QStringLiteral("btnMujaeSave%1").arg(counter));
    connect(apply, &QPushButton::clicked, this, &SettingsTab::btnMujaeSaveClick);
    grid->addWidget(new QLabel(QStringLiteral("목표 일수"), page), 0, 0);
    grid->addWidget(target, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("시작일"), page), 1, 0);
    grid->addWidget(start, 1, 1);
    grid->addWidget(apply, 2, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* SettingsTab::buildSensorPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabSensor1"));
    auto* layout = new QVBoxLayout(page);
    auto* sources = new QHBoxLayout;
    const QStringList sourceTexts{QStringLiteral("사용안함"), QStringLiteral("RS-232 수신"),
                                  QStringLiteral("4 ~ 20mA ")};
    // Mode m's radio is tagged 201 + 10 * m, so the set is 201, 211 and 221, the numbers
    // showSensor and sensorForm query.
    for (int mode = 0; mode < 3; ++mode)
        sources->addWidget(tagged(new QRadioButton(sourceTexts[mode], page), 201 + 10 * mode,
                                  QStringLiteral("rbtSensorMode%1").arg(mode)));
    layout->addLayout(sources);

    // The ten labels are indexed by field, so FieldCount must not exceed ten.
    const QStringList labels{
        QStringLiteral("온도 센서 최소값"), QStringLiteral("온도 센서 최대값"),
        QStringLiteral("온도 센서 유효값"), QStringLiteral("온도 표출 최소값"),
        QStringLiteral("온도 표출 최대값"), QStringLiteral("습도 센서 최소값"),
        QStringLiteral("습도 센서 최대값"), QStringLiteral("습도 센서 유효값"),
        QStringLiteral("습도 표출 최소값"), QStringLiteral("습도 표출 최대값")};
    auto* grid = new QGridLayout;
    for (int field = 0; field < SensorForm::FieldCount; ++field) {
        const int number = SensorForm::Numbers[size_t(field)];
        auto* edit = tagged(new QLineEdit(page), number, QStringLiteral("edtSensor%1").arg(number));
        edit->setAccessibleName(labels[field]);
        // Temperature on the left, humidity on the right.
        const int column = field < 5 ? 0 : 2;
        grid->addWidget(new QLabel(labels[field], page), field % 5, column);
        grid->addWidget(edit, field % 5, column + 1);
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* apply = tagged(new QPushButton(QStringLiteral("적용"), page), 301,
                         QStringLiteral("btnSensorSave1"));
    connect(apply, &QPushButton::clicked, this, &SettingsTab::btnSensorSave1Click);
    // Kept in a member so that sensorCheckChanged can retitle it as a check starts and stops.
    m_btnSensorCheck = tagged(new QPushButton(QStringLiteral("센서 점검 시작"), page), 371,
                              QStringLiteral("btnSensorCheck"));
    connect(m_btnSensorCheck, &QPushButton::clicked, this, &SettingsTab::btnSensorCheckClick);
    buttons->addWidget(apply);
    buttons->addWidget(m_btnSensorCheck);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

// Builds the six value labels for the sensor check. They are stored at g * 3 + r, temperature 0 to
// 2 and humidity 3 to 5, which is the index order showSensorValues reads from sensorCheckTexts.
// For example, the humidity 보정값 field is g 1, r 1, index 4.
QGroupBox* SettingsTab::buildCheckPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("센서 점검"), this);
    panel->setObjectName(QStringLiteral("pnlSensorCheck"));
    auto* layout = new QVBoxLayout(panel);
    m_lblCheckState = new QLabel(panel);
    m_lblCheckState->setObjectName(QStringLiteral("lblSensorState"));
    m_lblCheckState->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(m_lblCheckState);
    const QStringList groups{QStringLiteral("온도 센서값 "), QStringLiteral("습도 센서값 ")};
    const QStringList prefixes{QStringLiteral("lblChkTemp"), QStringLiteral("lblChkHum")};
    const QStringList rows{QStringLiteral("입력값"), QStringLiteral("보정값"),
                           QStringLiteral("센서유효시간")};
    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox(groups[g], panel);
        auto* grid = new QGridLayout(group);
        for (int r = 0; r < 3; ++r) {
            auto* value = new QLabel(group);
            value->setObjectName(prefixes[g] + QString::number(r + 1));
            value->setAccessibleName(groups[g].trimmed() + QLatin1Char(' ') + rows[r]);
            grid->addWidget(new QLabel(rows[r], group), r, 0);
            grid->addWidget(value, r, 1);
            m_checkValues[size_t(g * 3 + r)] = value;
        }
        layout->addWidget(group);
    }
    layout->addStretch(1);
    return panel;
}

// Slot slot's controls are tagged 310 + slot for the file name, 320 + slot for save, 330 + slot
// for the preview, 340 + slot for find, 350 + slot for width and 360 + slot for gap. For example,
// slot 2 uses 312, 322, 332, 342, 352 and 362. btnPathSave1Click subtracts 320 from the save
// button's tag to get back to the slot.
QWidget* SettingsTab::buildFontPage(int slot)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabFont%1").arg(slot));
    auto* grid = new QGridLayout(page);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scrFontImage%1").arg(slot));
    // The height is fixed while ShowFontSlot sizes the preview to its picture, so a wide font
    // image scrolls sideways.
    scroll->setFixedHeight(90);
    scroll->setStyleSheet(QStringLiteral("background: black;"));
    // Created without a parent; setWidget makes the scroll area its parent.
    auto* preview = tagged(new ImageView, 330 + slot, QStringLiteral("imgFont%1").arg(slot));
    preview->setAccessibleName(QStringLiteral("폰트 #%1 이미지").arg(slot));
    scroll->setWidget(preview);
    auto* image =
        tagged(new QLineEdit(page), 310 + slot, QStringLiteral("edtFontFile%1").arg(slot));
    // Read-only: the file name only changes through ShowFontSlot after BoardSettings picks a file.
    image->setReadOnly(true);
    image->setAccessibleName(QStringLiteral("폰트 #%1 파일").arg(slot));
    auto* find = tagged(new QPushButton(QStringLiteral("파일 찾기"), page), 340 + slot,
                        QStringLiteral("btnFindFile%1").arg(slot));
    connect(find, &QPushButton::clicked, this, &SettingsTab::btnFindFile1Click);
    auto* width =
        tagged(new QComboBox(page), 350 + slot, QStringLiteral("cboFontWidth%1").arg(slot));
    width->setAccessibleName(QStringLiteral("폰트 너비"));
    auto* gap = tagged(new QSpinBox(page), 360 + slot, QStringLiteral("spnFontGap%1").arg(slot));
    // The gap box spans the full int range, so a stored gap shows without clamping.
    gap->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    gap->setAccessibleName(QStringLiteral("폰트 간격"));
    auto* save = tagged(new QPushButton(QStringLiteral("저장"), page), 320 + slot,
                        QStringLiteral("btnPathSave%1").arg(slot));
    connect(save, &QPushButton::clicked, this, &SettingsTab::btnPathSave1Click);

    // Left untagged and reached through m_fontDigits; it shows a blank 256 by 48 area until
    // ShowFontSlot draws a digit sample into it.
    auto* digits = new ImageView(page);
    digits->setObjectName(QStringLiteral("imgFontDigits%1").arg(slot));
    digits->setAccessibleName(QStringLiteral("폰트 #%1 숫자 미리보기").arg(slot));
    digits->setBlank(QSize(256, 48));
    digits->setFixedSize(256, 48);
    m_fontDigits[size_t(slot - 1)] = digits;

    grid->addWidget(scroll, 0, 0, 1, 3);
    grid->addWidget(image, 1, 0, 1, 2);
    grid->addWidget(find, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("폰트 너비 :  "), page), 2, 0);
    grid->addWidget(width, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("폰트 간격 :  "), page), 3, 0);
    grid->addWidget(gap, 3, 1);
    grid->addWidget(save, 3, 2);
    grid->addWidget(digits, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    return page;
}
