#include "ui/tfrmmain.h"

#include "app/appcore.h"
#include "app/boardmonitor.h"
#include "core/dialogs.h"
#include "link/serialdevicewatcher.h"
#include "ui/backgroundtab.h"
#include "ui/displaytab.h"
#include "ui/imageview.h"
#include "ui/lazypages.h"
#include "ui/playlogtab.h"
#include "ui/scheduletab.h"
#include "ui/settingstab.h"
#include "ui/statusarea.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QSize BoardSize(256, 48);
}

QString TfrmMain::caption()
{
    return QStringLiteral("%1 [%2x%3][%4]")
        .arg(QStringLiteral("전광판 운영"))
        .arg(16)
        .arg(3)
        .arg(QStringLiteral("Ver.1709_2001"));
}

TfrmMain::TfrmMain(AppCore& core, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_core(core), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmMain"));
    // Fixed single border with the system menu and the minimise button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_statusArea = new StatusArea(core.comm(), central);
    layout->addWidget(m_statusArea);
    m_pgMain = new QTabWidget(central);
    m_pgMain->setObjectName(QStringLiteral("pgMain"));
    buildPages();
    layout->addWidget(m_pgMain, 1);
    setCentralWidget(central);
    buildStatusBar();

    setFixedSize(ClientWidth, ClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(&core.serialWatcher(), &SerialDeviceWatcher::removed, this,
            &TfrmMain::serialPortRemoved);
    // imgTx shows the picture the tick is sending.
    connect(&core.imageCommand(), &ImageCommand::imgTxChanged, m_statusArea->imgTx(),
            &ImageView::setImage);
    core.schedules().setDialogs(&m_dialogs);
    core.settings().setDialogs(&m_dialogs);
    // The monitor shows the item the board reports, data screens with their live fields.
    connect(&core.monitor(), &BoardMonitor::changed, this, [this] {
        const BoardMonitor& monitor = m_core.monitor();
        m_statusArea->imgMon()->setImage(monitor.picture());
        m_statusArea->lblMonSchNo()->setText(monitor.schNoText());
        m_statusArea->lblMonFunc()->setText(monitor.funcText());
    });

    // Creation.
    setWindowTitle(caption());
    m_core.FormCreate();
    for (const AppCore::StepError& error : m_core.errors())
        m_dialogs.message(error.message, Dialogs::Icon::Error);
}

TfrmMain::~TfrmMain()
{
    m_pages->stopBuilding();
    m_core.FormDestroy();
}

void TfrmMain::buildPages()
{
    m_pages = new LazyPages(m_pgMain);
    m_scheduleTab = new ScheduleTab(m_core, m_dialogs, m_pgMain);
    m_pages->addBuilt(m_scheduleTab, QStringLiteral("스케줄 편집"));
    // A page built after the first activation gets the set-up that activation would have given
    // it: its part of InitMainWindow, then its own steps.
    // The two data screen editors: set up, reset, then screen 1 read, as at the first activation.
    const auto dataPage = [this]<typename Tab>(Tab*& tab, void (Tab::*readScreen)()) {
        return [this, &tab, readScreen](QWidget* holder) {
            tab = new Tab(m_core, m_dialogs, holder);
            if (!m_firstActivation) {
                tab->setUp();
                tab->pageReset();
                (tab->*readScreen)();
            }
            return tab;
        };
    };
    m_backgroundPage =
        m_pages->addLazy(QStringLiteral("데이타 배경 편집"),
                         dataPage(m_backgroundTab, &BackgroundTab::btnReadBackClick));
    m_displayPage = m_pages->addLazy(QStringLiteral("데이터 표출 편집"),
                                     dataPage(m_displayTab, &DisplayTab::btnReadDispStrClick));
    m_settingsPage = m_pages->addLazy(QStringLiteral("환경설정"), [this](QWidget* holder) {
        m_settingsTab = new SettingsTab(m_core, holder);
        connect(m_settingsTab, &SettingsTab::memoryViewerRequested, this,
                &TfrmMain::memoryViewerRequested);
        if (!m_firstActivation) {
            m_settingsTab->InitPage();
            m_settingsTab->ShowSettings();
        }
        return m_settingsTab;
    });
    // The play log, after the four board tabs.
    m_pages->addLazy(QStringLiteral("표출 기록"),
                     [this](QWidget* holder) { return new PlayLogTab(m_core, m_dialogs, holder); });
}

BackgroundTab* TfrmMain::backgroundTab()
{
    m_pages->page(m_backgroundPage);
    return m_backgroundTab;
}

DisplayTab* TfrmMain::displayTab()
{
    m_pages->page(m_displayPage);
    return m_displayTab;
}

SettingsTab* TfrmMain::settingsTab()
{
    m_pages->page(m_settingsPage);
    return m_settingsTab;
}

void TfrmMain::showPage(QWidget* page)
{
    if (const int index = m_pages->indexOf(page); index >= 0)
        m_pgMain->setCurrentIndex(index);
}

void TfrmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("stbMain"));
    bar->setSizeGripEnabled(false);
    CommCore& comm = m_core.comm();
    for (int panel = 0; panel < int(m_panels.size()); ++panel) {
        auto* label = new QLabel(comm.statusText(panel), bar);
        label->setObjectName(QStringLiteral("stbMain%1").arg(panel));
        label->setFixedWidth(PanelWidths[panel]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label);
        m_panels[panel] = label;
    }
    // The schedule transmission's progress ("12 / 42") fills panel 2 while it is shown.
    if (QProgressBar* progress = m_scheduleTab->transferProgress()) {
        auto* inPanel = new QHBoxLayout(m_panels[2]);
        inPanel->setContentsMargins(1, 1, 1, 1);
        inPanel->addWidget(progress);
    }
    connect(&comm, &CommCore::statusTextChanged, this, [this](int panel, const QString& text) {
        if (panel >= 0 && panel < int(m_panels.size()))
            m_panels[panel]->setText(text);
    });
}

QLabel* TfrmMain::statusPanel(int panel) const
{
    return panel >= 0 && panel < int(m_panels.size()) ? m_panels[panel] : nullptr;
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormActivate();
}

void TfrmMain::FormActivate()
{
    // Later activations (after a dialog or another program had the focus) change nothing.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    InitMainWindow();
    // Both data screen editors: reset, then read screen 1. A page not built yet gets its
    // files read now all the same, in their place in the start-up order; the page resets and
    // reads again when it is built.
    DataScreens& screens = m_core.dataScreens();
    if (m_backgroundTab) {
        m_backgroundTab->pageReset();
        m_backgroundTab->btnReadBackClick();
    } else {
        screens.setItemFolder(m_core.paths().Item);
        screens.readBackground(0);
    }
    if (m_displayTab) {
        m_displayTab->pageReset();
        m_displayTab->btnReadDispStrClick();
    } else {
        screens.readDisplayFields(0);
    }
    // The schedule grid with its caption "스케줄 [ %s ]", then the settings page.
    m_scheduleTab->fillOnActivation();
    if (m_settingsTab)
        m_settingsTab->ShowSettings();
    m_core.OpenLink();
    m_core.StartTick();
}

void TfrmMain::InitMainWindow()
{
    // The waiting label is only for the TCP server mode, where it shows until a board
    // connects.
    m_core.comm().setConWaitVisible(m_core.config().TxMode == 2);

    m_statusArea->imgMon()->setGeometry(QRect(QPoint(7, 27), BoardSize));
    m_statusArea->imgMon()->setBlank(BoardSize);
    m_statusArea->lblMonSchNo()->setText(QStringLiteral("표출 번호 : 수신 대기 중"));
    m_statusArea->lblMonFunc()->setText(QStringLiteral("표출 기능 : 수신 대기 중"));
    m_statusArea->imgTx()->setGeometry(QRect(QPoint(7, 27), BoardSize));
    m_statusArea->imgTx()->setBlank(BoardSize);

    // The level and width items, the hidden sensor check panel, the first pages; the data screen
    // tabs: screen choice, font lists, previews, the three colours offered. Pages not built yet
    // get theirs when they are built.
    if (m_settingsTab)
        m_settingsTab->InitPage();
    if (m_backgroundTab)
        m_backgroundTab->setUp();
    if (m_displayTab)
        m_displayTab->setUp();

    m_pgMain->setCurrentIndex(0);

    for (int panel = 0; panel <= 2; ++panel)
        m_core.comm().SetStatusText(panel, QString());
}

QWidget* TfrmMain::FindControlByTag(ControlKind kind, int number) const
{
    // The numbered controls are on the settings page: it is built before it is searched.
    m_pages->page(m_settingsPage);
    return ::FindControlByTag(this, kind, number);
}

bool TfrmMain::FormCloseQuery()
{
    // "전송 중" means exactly that the command queue is not empty; the data queue does not count.
    const QString text = m_core.comm().txEntries().isEmpty()
                             ? QStringLiteral("종료하시겠습니까?")
                             : QStringLiteral("전송 중입니다.\n종료하시겠습니까?");
    return m_dialogs.question(text, QStringLiteral("프로그램 종료"), Dialogs::Icon::Question) ==
           Dialogs::Answer::Yes;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void TfrmMain::serialPortRemoved(const QString& name)
{
    m_dialogs.message(SerialDeviceWatcher::removalMessage(name));
    m_core.CloseSerialPort();
    close();
}
