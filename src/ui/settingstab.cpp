/*
 * Builds the settings page as four columns and moves values both ways between its controls and
 * BoardSettings. The first column holds link, brightness, save and board clock; the second the
 * counter and sensor page sets; the third the sensor check panel; the fourth the font slots with
 * the memory and send-all buttons. The Show methods copy BoardSettings' form structures into the
 * controls, the Form methods read the controls back, and the click handlers hand those forms to
 * BoardSettings. Controls that belong to a slot are found by their numeric tag through control<T>,
 * and a handler learns which slot was pressed from the sender's tag. Signals from BoardSettings
 * and the comm object, connected in the constructor, drive the check panel, the live sensor
 * readings and the font refresh.
 */
#include "ui/settingstab.h"

#include "app/appcore.h"
#include "datascreens/datascreenrenderer.h"
#include "link/tcompcomm.h"
#include "protocol/bulkcommands.h"
#include "settings/boardsettings.h"
#include "settings/settingstext.h"
#include "ui/boardclockbox.h"
#include "ui/imageview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// Brightness is stored as a position in this list, not as text: brightForm reads currentIndex and
// showLinkAndBrightness sets it back by index. So item i stands for level i, with index 0 off and
// index 10 the last item.
const QStringList SettingsTab::LevelItems{
    QStringLiteral("0 (꺼짐)"), QStringLiteral("10"),      QStringLiteral("20"),
    QStringLiteral("30"),       QStringLiteral("40"),      QStringLiteral("50"),
    QStringLiteral("60"),       QStringLiteral("70"),      QStringLiteral("80"),
    QStringLiteral("90"),       QStringLiteral("가장밝게")};
// The widths each font slot offers. PathSave receives the chosen text, not an index, and
// selectText puts a saved width that is not listed here at the top.
const QStringList SettingsTab::WidthItems{QStringLiteral("8"), QStringLiteral("16"),
                                          QStringLiteral("32"), QStringLiteral("48"),
                                          QStringLiteral("64")};
// The speeds the serial link opens; it would turn any other into 9600.
const QStringList SettingsTab::SpeedItems{QStringLiteral("9600"), QStringLiteral("19200"),
                                          QStringLiteral("38400"), QStringLiteral("57600"),
                                          QStringLiteral("115200")};
// Shown in every check value field until readings arrive, and again each time the check starts or
// stops.
const QString SettingsTab::WaitingText = QStringLiteral("수신 대기");

namespace {

// Selects the item with this text, adding it first when the list does not have it.
void selectText(QComboBox* box, const QString& text)
{
    int index = box->findText(text);
    if (index < 0) {
        // An unknown saved value goes ahead of the standard ones. For example, a saved width of 24
        // shows as the first of six items.
        box->insertItem(0, text);
        index = 0;
    }
    box->setCurrentIndex(index);
}

} // namespace

// m_settings is bound once from core.settings(), and every handler and connection below goes
// through that reference.
SettingsTab::SettingsTab(AppCore& core, QWidget* parent)
    : QWidget(parent), m_core(core), m_settings(core.settings())
{
    setObjectName(QStringLiteral("tabSetting"));
    // The four columns share the width in the ratio 3:4:2:4 given by the stretch factors passed to
    // addLayout and addWidget.
    auto* columns = new QHBoxLayout(this);

    auto* first = new QVBoxLayout;
    first->addWidget(buildLinkGroup());
    first->addWidget(buildBrightGroup());
    auto* setupSave = new QPushButton(QStringLiteral("저장"), this);
    setupSave->setObjectName(QStringLiteral("btnSetupSave"));
    connect(setupSave, &QPushButton::clicked, this, &SettingsTab::btnSetupSaveClick);
    first->addWidget(setupSave);
    first->addWidget(new BoardClockBox(m_core, this));
    first->addStretch(1);
    columns->addLayout(first, 3);

    auto* second = new QVBoxLayout;
    m_counterPages = new QTabWidget(this);
    m_counterPages->setObjectName(QStringLiteral("pgMujae"));
    const QStringList counterTitles{QStringLiteral("무재해"), QStringLiteral("무재해 #2"),
                                    QStringLiteral("무재해 #3")};
    // Tab index counter - 1 holds counter counter, the index that setTabVisible and
    // setCurrentIndex use below.
    for (int counter = 1; counter <= 3; ++counter)
        m_counterPages->addTab(buildCounterPage(counter), counterTitles[counter - 1]);
    // Counters 2 and 3 keep their values and are sent with all data, but are never shown.
    m_counterPages->setTabVisible(1, false);
    m_counterPages->setTabVisible(2, false);
    second->addWidget(m_counterPages);
    m_sensorPages = new QTabWidget(this);
    m_sensorPages->setObjectName(QStringLiteral("pgSensor"));
    m_sensorPages->addTab(buildSensorPage(), QStringLiteral("온습도"));
    // There is exactly one sensor: the other two pages exist and stay empty and hidden.
    for (int sensor = 2; sensor <= 3; ++sensor) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tabSensor%1").arg(sensor));
        m_sensorPages->addTab(page, QStringLiteral("온습도 #%1").arg(sensor));
        m_sensorPages->setTabVisible(sensor - 1, false);
    }
    second->addWidget(m_sensorPages);
    second->addStretch(1);
    columns->addLayout(second, 4);

    // The panel starts visible; InitPage hides it and sensorCheckChanged shows it while a check
    // runs.
    m_checkPanel = buildCheckPanel();
    // The other groups stay where they are when the panel comes and goes.
    QSizePolicy keepRoom = m_checkPanel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_checkPanel->setSizePolicy(keepRoom);
    columns->addWidget(m_checkPanel, 2);

    auto* fourth = new QVBoxLayout;
    m_fontPages = new QTabWidget(this);
    m_fontPages->setObjectName(QStringLiteral("pgFont"));
    // Tab index slot - 1 holds font slot slot.
    for (int slot = 1; slot <= 5; ++slot)
        m_fontPages->addTab(buildFontPage(slot), QStringLiteral("폰트 #%1").arg(slot));
    fourth->addWidget(m_fontPages);
    fourth->addStretch(1);
    auto* memory = new QPushButton(QStringLiteral("메모리 읽기"), this);
    memory->setObjectName(QStringLiteral("btnMemView"));
    // Forwards the click as the tab's own signal, so whoever owns the memory viewer reacts outside
    // this class.
    connect(memory, &QPushButton::clicked, this, &SettingsTab::memoryViewerRequested);
    auto* txAll = new QPushButton(QStringLiteral("데이터 전체  전송"), this);
    txAll->setObjectName(QStringLiteral("btnTxAllData"));
    // The same signal reaches outside listeners and the lambda below, which runs btnTxAllDataClick
    // with the comm object.
    connect(txAll, &QPushButton::clicked, this, &SettingsTab::txAllDataRequested);
    // A test aid for the service technician; not shown.
    auto* test = new QPushButton(QStringLiteral("메모리 읽기 테스트"), this);
    test->setObjectName(QStringLiteral("btnMemoryRead"));
    test->setVisible(false);
    connect(test, &QPushButton::clicked, this, &SettingsTab::memoryReadTestRequested);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(memory);
    buttons->addWidget(txAll);
    buttons->addWidget(test);
    fourth->addLayout(buttons);
    columns->addLayout(fourth, 4);

    connect(&m_settings, &BoardSettings::sensorCheckChanged, this,
            &SettingsTab::sensorCheckChanged);
    // The signal's slot number goes straight to ShowFontSlot, so only that slot's controls and
    // previews are redrawn.
    connect(&m_settings, &BoardSettings::fontSlotChanged, this, &SettingsTab::ShowFontSlot);
    // A saved width or gap changes the digits the board draws.
    connect(&m_settings, &BoardSettings::fontSlotSaved, this, &SettingsTab::ShowFontSlot);
    // showSensorValues drops these updates unless a check is on.
    connect(&m_core.comm(), &CommCore::sensorCheckTextsChanged, this,
            &SettingsTab::showSensorValues);
    connect(this, &SettingsTab::txAllDataRequested, this,
            [this] { btnTxAllDataClick(m_core.comm()); });
    connect(this, &SettingsTab::memoryReadTestRequested, this,
            [this] { btnMemoryReadClick(m_core.comm()); });
}

// Yields null when no control carries the number, or when the control is of another type, since
// qobject_cast returns null on a mismatch. Most callers dereference the result, so the numbers
// they ask for must match those set in settingstab_pages.cpp.
template <typename T> T* SettingsTab::control(ControlKind kind, int number) const
{
    return qobject_cast<T*>(FindControlByTag(this, kind, number));
}

int SettingsTab::pressedNumber() const
{
    // sender() is null when a handler is called directly rather than through a signal, which gives
    // 0. btnMujaeSaveClick rejects 0; the other handlers pass it on.
    const auto* button = qobject_cast<const QWidget*>(sender());
    return button ? controlTag(button) : 0;
}

void SettingsTab::InitPage()
{
    // One loop covers both lists per slot: level boxes 31 to 35 and width boxes 351 to 355.
    for (int n = 1; n <= 5; ++n) {
        if (auto* level = control<QComboBox>(ControlKind::ComboBox, 30 + n)) {
            // Clearing first keeps a second call from doubling the items.
            level->clear();
            level->addItems(LevelItems);
        }
        if (auto* width = control<QComboBox>(ControlKind::ComboBox, 350 + n)) {
            width->clear();
            width->addItems(WidthItems);
        }
    }
    m_checkPanel->setVisible(false);
    m_counterPages->setCurrentIndex(0);
    m_sensorPages->setCurrentIndex(0);
    m_fontPages->setCurrentIndex(0);
}

void SettingsTab::ShowSettings()
{
    // Brightness levels are chosen by index, so they only take effect once InitPage has filled the
    // level boxes.
    showLinkAndBrightness();
    showCounters();
    showSensor();
    for (int slot = 1; slot <= 5; ++slot)
        ShowFontSlot(slot);
}

void SettingsTab::showLinkAndBrightness()
{
    const BoardConfig& config = m_settings.config();
    const LinkForm link = m_settings.linkForm();
    // TxMode picks the stacked panel in the order buildLinkGroup added them: 0 serial, 1 LAN, 2
    // server. Any other value leaves the panel and its fields as they were.
    switch (config.TxMode) {
    case 0: {
        m_linkPanels->setCurrentIndex(0);
        m_cboPort->clear();
        // The port list is rebuilt from availablePorts on every call, so ports that appeared since
        // the last call are listed.
        m_cboPort->addItems(TCompComm::availablePorts(config));
        // The listed text of the configured port ("COM33 (ttyUSB0)"), or "COM%i" itself.
        int index = -1;
        for (int i = 0; i < m_cboPort->count() && index < 0; ++i)
            if (SettingsText::comPortFromText(m_cboPort->itemText(i)) == config.ComPort)
                index = i;
        // When no item parses to ComPort, the port text from linkForm is selected, or added at the
        // top if it is not listed.
        if (index >= 0)
            m_cboPort->setCurrentIndex(index);
        else
            selectText(m_cboPort, link.portText);
        m_cboBaudrate->clear();
        m_cboBaudrate->addItems(SpeedItems);
        // A saved speed that is not in SpeedItems is still shown, added first.
        selectText(m_cboBaudrate, link.baudText);
        break;
    }
    case 1:
        m_linkPanels->setCurrentIndex(1);
        m_edtLedIP->setText(link.ledIp);
        m_edtLedPort->setText(link.ledPort);
        break;
    case 2:
        m_linkPanels->setCurrentIndex(2);
        m_edtServerPort->setText(link.serverPort);
        break;
    default:
        break;
    }

    const BrightForm bright = m_settings.brightForm();
    // Only the radio whose index equals bright.mode ends up checked; a mode outside 0 to 2 leaves
    // all three unchecked.
    for (int mode = 0; mode < 3; ++mode) {
        QRadioButton* radio = m_brightModes[size_t(mode)];
        // Exclusive buttons cannot all be unchecked one by one.
        radio->setAutoExclusive(false);
        radio->setChecked(bright.mode == mode);
        radio->setAutoExclusive(true);
    }
    for (int n = 1; n <= 5; ++n) {
        // Row n is read from rows[n - 1] into the controls tagged n, 10 + n, 20 + n and 30 + n.
        // For example, row 3 uses tags 3, 13, 23 and 33.
        const BrightRowForm& row = bright.rows[size_t(n - 1)];
        control<QCheckBox>(ControlKind::CheckBox, n)->setChecked(row.use);
        control<QSpinBox>(ControlKind::SpinEdit, 10 + n)->setValue(row.hour);
        control<QSpinBox>(ControlKind::SpinEdit, 20 + n)->setValue(row.minute);
        control<QComboBox>(ControlKind::ComboBox, 30 + n)->setCurrentIndex(row.level);
    }
}

void SettingsTab::showCounters()
{
    for (int counter = 1; counter <= 3; ++counter) {
        const CounterForm form = m_settings.counterForm(counter);
        control<QLineEdit>(ControlKind::Edit, 100 + counter)->setText(form.target);
        control<QDateEdit>(ControlKind::DatePicker, 120 + counter)->setDate(form.start.date());
        // The date edit holds only a date, so the start's time of day is kept here and counterForm
        // joins it back on apply.
        m_counterTimes[size_t(counter - 1)] = form.start.time();
    }
}

void SettingsTab::showSensor()
{
    const SensorForm form = m_settings.sensorForm();
    for (int mode = 0; mode < 3; ++mode) {
        // The sensor mode radios are tagged 201, 211 and 221 for modes 0, 1 and 2.
        auto* radio = control<QRadioButton>(ControlKind::RadioButton, 201 + 10 * mode);
        radio->setAutoExclusive(false);
        radio->setChecked(form.mode == mode);
        radio->setAutoExclusive(true);
    }
    // SensorForm::Numbers gives the tag of each field's edit, in the same order as form.values.
    for (int field = 0; field < SensorForm::FieldCount; ++field)
        control<QLineEdit>(ControlKind::Edit, SensorForm::Numbers[size_t(field)])
            ->setText(form.values[size_t(field)]);
}

QImage SettingsTab::digitSample(int slot) const
{
    // The slot as it stands (chosen, perhaps not saved yet), drawn by the same code that draws
    // live fields on every board picture.
    QImage sample(DataScreen::BoardWidth, DataScreen::BoardHeight, QImage::Format_RGB32);
    sample.fill(Qt::black);
    // Only this slot's entry is loaded; the other entries of fonts stay value-initialized.
    DigitFonts fonts{};
    const FontSlot& font = m_settings.config().Fonts[size_t(slot - 1)];
    fonts[size_t(slot - 1)] = DigitFont::load(m_settings.fontFolder(), font);
    DisplayField field;
    field.Use = true;
    field.X = 1;
    field.Y = 1;
    field.FontType = slot;
    field.Color = ColorCodes::Red;
    // Both sample strings are exactly ten characters long.
    field.TotalLen = 10;
    DrawField(sample, field, "0123456789", fonts);
    const int height = fonts[size_t(slot - 1)].cellHeight();
    // A height of 0 means no glyphs were loaded, and the second row is skipped. Otherwise it must
    // fit below the first: with a cell height of 16 it starts at Y 19, and both rows need 2 * 16 +
    // 2 = 34 rows of the board.
    if (height > 0 && 2 * height + 2 <= DataScreen::BoardHeight) {
        field.Y = height + 3;
        field.Color = ColorCodes::Yellow;
        DrawField(sample, field, "12:30 -5.5", fonts);
    }
    return sample;
}

void SettingsTab::ShowFontSlot(int slot)
{
    const FontSlotForm form = m_settings.fontSlotForm(slot);
    control<QLineEdit>(ControlKind::Edit, 310 + slot)->setText(form.image);
    auto* preview = control<ImageView>(ControlKind::Image, 330 + slot);
    const QImage image = m_settings.fontImage(slot);
    // Without an image the preview goes blank, keeping the size of the picture it last showed, or
    // the widget's own size when it has never shown one.
    if (image.isNull())
        preview->setBlank(preview->image().isNull() ? preview->size() : preview->image().size());
    else
        preview->setImage(image);
    // Sizing the view to its picture lets the scroll area scroll over the whole font image.
    preview->resize(preview->image().size());
    // Redrawn on every call, so a saved width or gap shows at once in the digit preview.
    m_fontDigits[size_t(slot - 1)]->setImage(digitSample(slot));
    selectText(control<QComboBox>(ControlKind::ComboBox, 350 + slot), form.widthText);
    control<QSpinBox>(ControlKind::SpinEdit, 360 + slot)->setValue(form.gap);
}

LinkForm SettingsTab::linkForm() const
{
    // All five fields are read whatever TxMode is; the panels that are not shown still hold their
    // last values.
    return {m_cboPort->currentText(), m_cboBaudrate->currentText(), m_edtLedIP->text(),
            m_edtLedPort->text(), m_edtServerPort->text()};
}

BrightForm SettingsTab::brightForm() const
{
    BrightForm form;
    // Counting down leaves the lowest checked mode; when none is checked, form.mode keeps
    // BrightForm's default.
    for (int mode = 2; mode >= 0; --mode)
        if (m_brightModes[size_t(mode)]->isChecked())
            form.mode = mode;
    for (int n = 1; n <= 5; ++n)
        form.rows[size_t(n - 1)] = {
            control<QCheckBox>(ControlKind::CheckBox, n)->isChecked(),
            control<QSpinBox>(ControlKind::SpinEdit, 10 + n)->value(),
            control<QSpinBox>(ControlKind::SpinEdit, 20 + n)->value(),
            control<QComboBox>(ControlKind::ComboBox, 30 + n)->currentIndex()};
    return form;
}

CounterForm SettingsTab::counterForm(int counter) const
{
    // An out-of-range counter gives a default-constructed form.
    if (counter < 1 || counter > int(m_counterTimes.size()))
        return {};
    // The picker shows the date; the time of day the file held is kept.
    const QDate date = control<QDateEdit>(ControlKind::DatePicker, 120 + counter)->date();
    return {control<QLineEdit>(ControlKind::Edit, 100 + counter)->text(),
            localDateTime(date, m_counterTimes[size_t(counter - 1)])};
}

SensorForm SettingsTab::sensorForm() const
{
    SensorForm form;
    for (int mode = 2; mode >= 0; --mode)
        if (control<QRadioButton>(ControlKind::RadioButton, 201 + 10 * mode)->isChecked())
            form.mode = mode;
    for (int field = 0; field < SensorForm::FieldCount; ++field)
        form.values[size_t(field)] =
            control<QLineEdit>(ControlKind::Edit, SensorForm::Numbers[size_t(field)])->text();
    return form;
}

void SettingsTab::btnSetupSaveClick()
{
    // link is kept in a local rather than a temporary so that the ledPort value SetupSave leaves
    // in it can be written back below.
    LinkForm link = linkForm();
    m_settings.SetupSave(link, brightForm());
    // An empty port box in TCP client mode now reads "1470".
    m_edtLedPort->setText(link.ledPort);
}

void SettingsTab::btnMujaeSaveClick()
{
    // Only the three numbered "적용" buttons name a counter; any other caller applies nothing.
    const int button = pressedNumber();
    // Apply buttons 131 to 133 map to counters 1 to 3; for example, 132 reads counterForm(2). The
    // raw button number goes to MujaeSave.
    if (button < 131 || button > 133)
        return;
    m_settings.MujaeSave(button, counterForm(button - 130));
}

void SettingsTab::btnSensorSave1Click()
{
    // The number passed is that of the one sensor apply button, 301, or 0 when called directly.
    m_settings.SensorSave(pressedNumber(), sensorForm());
}

void SettingsTab::btnSensorCheckClick()
{
    // The check button is tagged 371; BoardSettings answers through sensorCheckChanged.
    m_settings.SensorCheckClick(pressedNumber());
}

void SettingsTab::btnFindFile1Click()
{
    // Find buttons are tagged 341 to 345, one per font slot.
    m_settings.FindFile(pressedNumber());
}

void SettingsTab::btnPathSave1Click()
{
    const int button = pressedNumber();
    // Save buttons 321 to 325 map to slots 1 to 5; for example, 323 gives slot 3 and reads width
    // box 353 and gap box 363.
    const int slot = button - 320;
    const auto* width = control<QComboBox>(ControlKind::ComboBox, 350 + slot);
    const auto* gap = control<QSpinBox>(ControlKind::SpinEdit, 360 + slot);
    // Any other number, including 0 from a direct call, names controls that do not exist, and
    // nothing is saved.
    if (!width || !gap)
        return;
    m_settings.PathSave(button, width->currentText(), gap->value());
}

void SettingsTab::sensorCheckChanged(bool on, int sensor)
{
    m_btnSensorCheck->setText(on ? QStringLiteral("센서 점검 중")
                                 : QStringLiteral("센서 점검 시작"));
    m_lblCheckState->setText(on ? QStringLiteral("온습도 #%1 센서 점검 중입니다").arg(sensor)
                                : QStringLiteral("작업 준비 중"));
    // The panel and the button text follow BoardSettings' state, and the value fields are reset on
    // both start and stop.
    m_checkPanel->setVisible(on);
    ResetSensorValues();
}

void SettingsTab::ResetSensorValues()
{
    for (QLabel* value : m_checkValues)
        value->setText(WaitingText);
}

void SettingsTab::showSensorValues()
{
    if (!m_settings.isSensorCheckOn())
        return;
    const QStringList texts = m_core.comm().sensorCheckTexts();
    // QStringList::value returns an empty string past the end, so a list shorter than six blanks
    // the remaining fields.
    for (size_t i = 0; i < m_checkValues.size(); ++i)
        m_checkValues[i]->setText(texts.value(qsizetype(i)));
}
