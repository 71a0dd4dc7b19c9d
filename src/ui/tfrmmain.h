#pragma once

#include "ui/controltag.h"

#include <QMainWindow>
#include <array>

class AppCore;
class BackgroundTab;
class Dialogs;
class DisplayTab;
class LazyPages;
class QLabel;
class QTabWidget;
class ScheduleTab;
class SettingsTab;
class StatusArea;

// The one main window: the status area, the four tabs and the status bar. The state it shows
// belongs to AppCore, which the program creates before any window; the window runs the
// start-up steps (creation, first activation) and asks before it closes.
//
// Only the page shown first, the schedule tab, is built with the window; every other page is
// built when it is first viewed (LazyPages), or when code asks for it through its accessor.
// The first activation does on those pages' behalf what the operator could notice (the data
// screen files it reads) and leaves the rest of their set-up to the moment they are built.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 1274; // pixels
    static constexpr int ClientHeight = 742; // pixels
    static constexpr std::array<int, 6> PanelWidths{180, 100, 500, 150, 250, 50};

    static QString caption();

    // Builds the controls, then the creation steps: caption, AppCore::FormCreate; the errors of
    // those steps are shown through dialogs, one message each.
    TfrmMain(AppCore& core, Dialogs& dialogs, QWidget* parent = nullptr);
    // Shutdown: AppCore::FormDestroy.
    ~TfrmMain() override;

    // Runs once, at the first activation (the first show): InitMainWindow, the editors, the
    // schedule grid, the settings page, then the link of TxMode and, last, the tick.
    void FormActivate();
    // The close question; true when the operator lets the window close. Only the command
    // queue decides which question is asked.
    bool FormCloseQuery();
    // The control set-up of the first activation.
    void InitMainWindow();
    // The settings page's controls by kind and slot number; null when there is none.
    QWidget* FindControlByTag(ControlKind kind, int number) const;

    AppCore& core() const { return m_core; }
    StatusArea* statusArea() const { return m_statusArea; }
    QTabWidget* pgMain() const { return m_pgMain; }
    ScheduleTab* scheduleTab() const { return m_scheduleTab; }
    // The other pages, built here when they were not yet.
    BackgroundTab* backgroundTab();
    DisplayTab* displayTab();
    SettingsTab* settingsTab();
    // The pages of pgMain; a new tab is one addLazy() in the constructor.
    LazyPages& pages() const { return *m_pages; }
    // Shows the tab that holds page (one of the accessors' pages).
    void showPage(QWidget* page);
    QLabel* statusPanel(int panel) const;

public slots:
    // The device-change handler: a serial port went away (any port, any mode). Tells the
    // operator, closes the held port and closes the window through the close question.
    void serialPortRemoved(const QString& name);

signals:
    // The operator agreed to close; the program's message loop ends on it.
    void closed();
    // "메모리 읽기" on the settings page: the memory viewer is to be shown.
    void memoryViewerRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildStatusBar();
    void buildPages();

    AppCore& m_core;
    Dialogs& m_dialogs;
    StatusArea* m_statusArea = nullptr;
    QTabWidget* m_pgMain = nullptr;
    LazyPages* m_pages = nullptr;
    ScheduleTab* m_scheduleTab = nullptr;
    BackgroundTab* m_backgroundTab = nullptr;
    DisplayTab* m_displayTab = nullptr;
    SettingsTab* m_settingsTab = nullptr;
    int m_backgroundPage = -1;
    int m_displayPage = -1;
    int m_settingsPage = -1;
    std::array<QLabel*, 6> m_panels{};
    bool m_firstActivation = true;
};
