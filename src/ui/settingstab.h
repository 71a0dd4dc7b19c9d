#pragma once

#include "settings/settingsforms.h"
#include "ui/controltag.h"

#include <QDateTime>
#include <QWidget>
#include <array>

class AppCore;
class BoardSettings;
class ImageView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

// Tab 4, "환경설정": the link group "전광판 통신" and the brightness group " 밝기 " with "저장",
// the accident-free counters, the sensor with its check panel "센서 점검", the five digit font
// slots, "메모리 읽기" and "데이터 전체  전송". Controls that belong to a slot carry their
// number (controltag.h); the handlers take the slot from the pressed button's number and find
// the slot's other controls by it. The state lives in AppCore's BoardSettings and BoardConfig.
class SettingsTab : public QWidget
{
    Q_OBJECT
public:
    static const QStringList LevelItems; // "0 (꺼짐)", "10" … "90", "가장밝게"
    static const QStringList WidthItems; // "8", "16", "32", "48", "64"
    static const QStringList SpeedItems; // the serial speeds the link supports
    static const QString WaitingText;    // "수신 대기"

    explicit SettingsTab(AppCore& core, QWidget* parent = nullptr);

    AppCore& core() const { return m_core; }

    // The first activation's set-up of this page: the level and width items, the check panel
    // hidden, the first page of every page set shown.
    void InitPage();
    // ShowSettings: fills the whole page from BoardConfig: link and brightness, counters,
    // sensor, the five font slots.
    void ShowSettings();
    void ShowFontSlot(int slot);
    // The six value fields of the check panel read "수신 대기".
    void ResetSensorValues();

    // What the controls hold now, as the handlers read them.
    LinkForm linkForm() const;
    BrightForm brightForm() const;
    CounterForm counterForm(int counter) const;
    SensorForm sensorForm() const;

    QStackedWidget* linkPanels() const { return m_linkPanels; }
    QGroupBox* sensorCheckPanel() const { return m_checkPanel; }
    QLabel* sensorStateLabel() const { return m_lblCheckState; }
    QTabWidget* counterPages() const { return m_counterPages; }
    QTabWidget* sensorPages() const { return m_sensorPages; }
    QTabWidget* fontPages() const { return m_fontPages; }
    ImageView* fontDigits(int slot) const { return m_fontDigits[size_t(slot - 1)]; }

public slots:
    void btnSetupSaveClick();
    void btnMujaeSaveClick();
    void btnSensorSave1Click();
    void btnSensorCheckClick();
    void btnFindFile1Click();
    void btnPathSave1Click();

signals:
    // "메모리 읽기": show the memory viewer.
    void memoryViewerRequested();
    // "데이터 전체  전송": queue every board setting and font.
    void txAllDataRequested();
    // The hidden test button.
    void memoryReadTestRequested();

private:
    QWidget* buildLinkGroup();
    QWidget* buildBrightGroup();
    QWidget* buildCounterPage(int counter);
    QWidget* buildSensorPage();
    QGroupBox* buildCheckPanel();
    QWidget* buildFontPage(int slot);
    void showLinkAndBrightness();
    void showCounters();
    void showSensor();
    void sensorCheckChanged(bool on, int sensor);
    void showSensorValues();
    int pressedNumber() const;
    // Digits as the board draws them with the slot's font, on a board-sized picture.
    QImage digitSample(int slot) const;
    template <typename T> T* control(ControlKind kind, int number) const;

    AppCore& m_core;
    BoardSettings& m_settings;
    QStackedWidget* m_linkPanels = nullptr;
    QComboBox* m_cboPort = nullptr;
    QComboBox* m_cboBaudrate = nullptr;
    QLineEdit* m_edtLedIP = nullptr;
    QLineEdit* m_edtLedPort = nullptr;
    QLineEdit* m_edtServerPort = nullptr;
    std::array<QRadioButton*, 3> m_brightModes{}; // rbtBrightOff, rbtBrightOn, rbtBrightTable
    QTabWidget* m_counterPages = nullptr;
    QTabWidget* m_sensorPages = nullptr;
    QTabWidget* m_fontPages = nullptr;
    QGroupBox* m_checkPanel = nullptr;
    QLabel* m_lblCheckState = nullptr;
    QPushButton* m_btnSensorCheck = nullptr;
    std::array<QLabel*, 6> m_checkValues{};   // lblChkTemp1..3, lblChkHum1..3
    std::array<ImageView*, 5> m_fontDigits{}; // imgFontDigits1..5
    std::array<QTime, 3> m_counterTimes{};    // time of day of each Start, kept on apply
};
