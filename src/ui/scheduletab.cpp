#include "ui/scheduletab.h"

#include "app/appcore.h"
#include "core/dialogs.h"
#include "datascreens/datascreenrenderer.h"
#include "datascreens/livevalues.h"
#include "schedule/contentlibrary.h"
#include "schedule/paintlauncher.h"
#include "schedule/schedulecheck.h"
#include "schedule/schedulepreview.h"
#include "schedule/scheduletablemodel.h"
#include "schedule/scheduletransfer.h"
#include "ui/choicedelegate.h"
#include "ui/imageview.h"
#include "ui/tfrmeditor.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

QPushButton* ScheduleTab::makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

ScheduleTab::ScheduleTab(AppCore& core, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_core(core), m_dialogs(dialogs), m_editor(core.scheduleEditor()),
      m_paint(std::make_unique<PaintLauncher>())
{
    setObjectName(QStringLiteral("tabSch"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildFileGroup());
    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);

    auto* top = new QHBoxLayout;
    right->addLayout(top);
    auto* commands = new QVBoxLayout;
    top->addLayout(commands);
    commands->addWidget(buildToolBar());
    // Only for the TCP server mode: shown until the board has connected and answered.
    m_lblConWait = new QLabel(QStringLiteral("전광판 접속을 기다리는 중.."), this);
    m_lblConWait->setObjectName(QStringLiteral("lblConWait"));
    m_lblConWait->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    m_lblConWait->setVisible(core.comm().isConWaitVisible());
    connect(&core.comm(), &CommCore::conWaitChanged, m_lblConWait, &QLabel::setVisible);
    commands->addWidget(m_lblConWait);
    commands->addStretch(1);
    top->addStretch(1);
    m_imgSch = new ImageView(this);
    m_imgSch->setObjectName(QStringLiteral("imgSch"));
    m_imgSch->setAccessibleName(QStringLiteral("미리보기"));
    m_imgSch->setBlank(QSize(SchedulePreview::Width, SchedulePreview::Height));
    m_imgSch->setFixedSize(SchedulePreview::Width, SchedulePreview::Height);
    top->addWidget(m_imgSch);
    right->addWidget(buildScheduleGroup(), 1);

    buildProgress();

    m_preview = std::make_unique<SchedulePreview>(QString(), QString(), &m_dialogs);
    // Data screens are drawn by the one drawing module the board's own picture matches: the
    // screen's live fields over the picture clicked, with the values last read from the board
    // and the computer's clock.
    m_preview->setDataScreenDrawer([&core](QImage& picture, int screen) {
        const QImage background = picture;
        ::RenderDataScreen(picture, background, core.dataScreens().fields(screen),
                           LiveValues::fromConfig(core.config(), core.comm().now().time()),
                           core.digitFonts());
    });
    connect(&core.schedules(), &ScheduleStore::currentSchFileChanged, this,
            &ScheduleTab::ShowScheduleName);
}

ScheduleTab::~ScheduleTab() = default;

QWidget* ScheduleTab::buildToolBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlSchTool"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* text;
        const char* name;
        void (ScheduleTab::*slot)();
    } buttons[] = {{"새 스케줄", "btnNewSch", &ScheduleTab::btnNewSchClick},
                   {"스케줄 열기", "btnOpenSch", &ScheduleTab::btnOpenSchClick},
                   {"스케줄 저장", "btnSaveSch", &ScheduleTab::btnSaveSchClick},
                   {"시간 전송", "btnTxTime", &ScheduleTab::btnTxTimeClick},
                   {"스케줄 전송", "btnTxSch", &ScheduleTab::btnTxSchClick}};
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(QString::fromUtf8(b.text), b.name, bar);
        button->setMinimumHeight(34);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.slot);
    }
    return bar;
}

void ScheduleTab::fillOnActivation()
{
    m_model->refresh();
    ShowScheduleName();
    RefreshFileList();
}

void ScheduleTab::ShowScheduleName()
{
    m_grpSch->setTitle(QStringLiteral("스케줄 [ %1 ]").arg(m_core.schedules().CurrentSchFile()));
}

SchedulePreview& ScheduleTab::preview()
{
    m_preview->setFolders(m_core.paths().Data, m_core.paths().Item);
    return *m_preview;
}

void ScheduleTab::showPreview(const QImage& picture)
{
    if (!picture.isNull())
        m_imgSch->setImage(picture);
}
