/*
 * Builds the play-log tab and fills it from the core's play log for the chosen day. refresh()
 * reads the day into m_day, draws the timeline into the image view and fills both tables from
 * m_day, which the CSV export also writes out. A date change, the 오늘 button and a follow-timer
 * tick all lead to refresh(). Showing and hiding the tab tell the play log whether it is followed,
 * and each written signal starts a one-second single-shot timer that refreshes only while the tab
 * is visible and shows today, so a burst of records gives one refresh.
 */
#include "ui/playlogtab.h"

#include "app/appcore.h"
#include "app/boardrecords.h"
#include "core/dialogs.h"
#include "playlog/playlogcsv.h"
#include "playlog/playlogtimeline.h"
#include "ui/imageview.h"

#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

QTableWidget* makeTable(const QString& name, const QString& accessible, const QStringList& titles,
                        QWidget* parent)
{
    // Starts with no rows; fillItems() and fillTransfers() set the row count on every refresh.
    auto* table = new QTableWidget(0, int(titles.size()), parent);
    table->setObjectName(name);
    table->setAccessibleName(accessible);
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void setRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

} // namespace

PlayLogTab::PlayLogTab(AppCore& core, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_core(core), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("tabPlayLog"));
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("날짜"), this));
    // The first day is today by the comm object's clock, the same clock the follow timer and 오늘
    // compare against.
    m_date = new QDateEdit(m_core.comm().now().date(), this);
    m_date->setObjectName(QStringLiteral("dtpPlayLogDay"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    bar->addWidget(m_date);
    auto* today = new QPushButton(QStringLiteral("오늘"), this);
    today->setObjectName(QStringLiteral("btnPlayLogToday"));
    bar->addWidget(today);
    bar->addStretch(1);
    auto* csv = new QPushButton(QStringLiteral("CSV 저장"), this);
    csv->setObjectName(QStringLiteral("btnPlayLogCsv"));
    bar->addWidget(csv);
    layout->addLayout(bar);

    m_timeline = new ImageView(this);
    m_timeline->setObjectName(QStringLiteral("imgPlayLogTimeline"));
    m_timeline->setAccessibleName(QStringLiteral("표출 타임라인"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_timeline);
    // Not resizable: the view keeps the picture's own size and the scroll area scrolls over a
    // timeline wider or taller than the tab.
    scroll->setWidgetResizable(false);
    scroll->setMinimumHeight(120);
    layout->addWidget(scroll, 1);
    auto* legend =
        new QLabel(QStringLiteral("윗줄: 초록 표출 중, 노랑 스케줄에 없는 번호, 회색 꺼짐, "
                                  "빨강 연결 끊김; 아랫줄: 번호별 표출"),
                   this);
    legend->setObjectName(QStringLiteral("lblPlayLogLegend"));
    layout->addWidget(legend);

    auto* tables = new QHBoxLayout;
    m_items = makeTable(QStringLiteral("grdPlayLogItems"), QStringLiteral("번호별 표출 시간"),
                        {QStringLiteral("번호"), QStringLiteral("파일명"), QStringLiteral("효과"),
                         QStringLiteral("표출 횟수"), QStringLiteral("표출 시간")},
                        this);
    m_transfers = makeTable(QStringLiteral("grdPlayLogTransfers"), QStringLiteral("전송 기록"),
                            {QStringLiteral("시각"), QStringLiteral("전송"), QStringLiteral("결과"),
                             QStringLiteral("항목별 결과")},
                            this);
    tables->addWidget(m_items, 1);
    tables->addWidget(m_transfers, 1);
    layout->addLayout(tables, 2);

    // dateChanged fires only on a real change; setDay() covers choosing the day already shown.
    connect(m_date, &QDateEdit::dateChanged, this, &PlayLogTab::refresh);
    connect(today, &QPushButton::clicked, this, [this] { setDay(m_core.comm().now().date()); });
    connect(csv, &QPushButton::clicked, this, &PlayLogTab::btnPlayLogCsvClick);
    // New records show within a second while today is on screen; only then does the log say
    // when it has written.
    m_follow.setSingleShot(true);
    m_follow.setInterval(1000);
    connect(&m_follow, &QTimer::timeout, this, [this] {
        // A tick while the tab is hidden or shows another day does nothing; showEvent() starts the
        // timer again later.
        if (isVisible() && day() == m_core.comm().now().date())
            refresh();
    });
    connect(&m_core.records().playLog(), &PlayLog::written, this, [this] {
        // Later writes within the second do not restart the timer, so the refresh comes at most a
        // second after the first of them and picks them all up.
        if (!m_follow.isActive())
            m_follow.start();
    });
    refresh();
}

PlayLogTab::~PlayLogTab()
{
    // Even a tab destroyed while shown stops being followed.
    m_core.records().playLog().setFollowed(false);
}

void PlayLogTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_core.records().playLog().setFollowed(true);
    m_follow.start(); // what was written while the tab was hidden
}

void PlayLogTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_core.records().playLog().setFollowed(false);
    m_follow.stop();
}

QDate PlayLogTab::day() const
{
    return m_date->date();
}

void PlayLogTab::setDay(const QDate& date)
{
    // Choosing the day already shown still reads it again, because setDate would then emit no
    // dateChanged.
    if (date == m_date->date())
        refresh();
    else
        m_date->setDate(date);
}

QString PlayLogTab::durationText(qint64 ms)
{
    // Truncated to tenths, hours unpadded and unbounded: 3 723 456 ms is 37 234 tenths, giving
    // 1:02:03.4.
    const qint64 tenths = ms / 100;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(tenths / 36000)
        .arg(tenths / 600 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

void PlayLogTab::refresh()
{
    QString error;
    m_day = m_core.records().playLog().day(day(), m_core.comm().now(), &error);
    m_timeline->setImage(PlayLogTimeline::draw(m_day));
    // ImageView does not resize itself, so the view is set to the new picture's size and the
    // scroll range follows it; an empty picture gives the 16 × 16 hint.
    m_timeline->resize(m_timeline->sizeHint());
    fillItems();
    fillTransfers();
}

void PlayLogTab::fillItems()
{
    // Setting the count first drops rows left from a longer day; the remaining rows are
    // overwritten cell by cell.
    m_items->setRowCount(int(m_day.items.size()));
    for (int row = 0; row < m_day.items.size(); ++row) {
        const PlayLogDay::ItemTotal& t = m_day.items[row];
        // An empty file name is shown as the not-in-schedule text rather than as a blank cell.
        setRow(m_items, row,
               {QString::number(t.item),
                t.file.isEmpty() ? QStringLiteral("(스케줄에 없음)") : t.file, t.effect,
                QString::number(t.times), durationText(t.totalMs)});
    }
    m_items->resizeColumnsToContents();
}

void PlayLogTab::fillTransfers()
{
    m_transfers->setRowCount(int(m_day.transfers.size()));
    for (int row = 0; row < m_day.transfers.size(); ++row) {
        const PlayLogDay::Transfer& t = m_day.transfers[row];
        // Each transfer carries its own UTC offset in seconds, so its time prints as the clock
        // time in that offset, whatever the machine's current zone.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(t.atMs, QTimeZone(t.utcOffset));
        setRow(m_transfers, row,
               {at.toString(QStringLiteral("HH:mm:ss")), t.what, t.verdict, t.items});
    }
    m_transfers->resizeColumnsToContents();
}

void PlayLogTab::btnPlayLogCsvClick()
{
    // Both *.csv and *.CSV are listed because the file dialogs compare patterns case-sensitively
    // on Linux; the suggested name carries the chosen day as yyyy-MM-dd.
    const QString path = m_dialogs.saveFileName(
        QStringLiteral("표출 기록 저장"), QDir::homePath(),
        QStringLiteral("CSV 파일 (*.csv *.CSV)"),
        QStringLiteral("표출기록_%1.csv").arg(day().toString(QStringLiteral("yyyy-MM-dd"))));
    // An empty path writes nothing and shows no message.
    if (path.isEmpty())
        return;
    QString error;
    // Saves m_day as last read, not a fresh read of the log, so the file matches the tables on
    // screen.
    if (!PlayLogCsv::save(m_day, path, &error))
        m_dialogs.message(QStringLiteral("%1 파일을 저장할 수 없습니다.\n%2")
                              .arg(QFileInfo(path).fileName(), error),
                          Dialogs::Icon::Error);
}
