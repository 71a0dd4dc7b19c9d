// Sending from the schedule tab: the check before a schedule is queued, the clock, and the
// progress of the transmission.
#include "app/appcore.h"
#include "core/dialogs.h"
#include "schedule/schedulecheck.h"
#include "schedule/scheduletransfer.h"
#include "ui/scheduletab.h"

#include <QProgressBar>
#include <QTimer>

void ScheduleTab::buildProgress()
{
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pgbTxSch"));
    m_progress->setAccessibleName(QStringLiteral("스케줄 전송 진행"));
    m_progress->setFormat(QStringLiteral("%v / %m"));
    m_progress->setVisible(false);
    // The finished count stays in view a moment before the bar goes.
    m_progressHide = new QTimer(this);
    m_progressHide->setSingleShot(true);
    m_progressHide->setInterval(ProgressLingerMs);
    connect(m_progressHide, &QTimer::timeout, this, [this] {
        if (m_progress)
            m_progress->setVisible(false);
    });
    connect(&m_core.scheduleTransfer(), &ScheduleTransfer::progressChanged, this,
            &ScheduleTab::showProgress);
}

void ScheduleTab::btnTxTimeClick()
{
    m_core.comm().EnqueueCommand(QStringLiteral("T,0,시간"));
}

void ScheduleTab::btnTxSchClick()
{
    const WorkspacePaths& paths = m_core.paths();
    ScheduleStore& store = m_core.schedules();
    const QList<ScheduleCheck::Problem> problems =
        ScheduleCheck::problems(store.WorkingSchedule(), paths.Data, paths.Item);
    if (!problems.isEmpty() &&
        m_dialogs.question(ScheduleCheck::question(problems), QStringLiteral("스케줄 전송"),
                           Dialogs::Icon::Warning) != Dialogs::Answer::Yes)
        return;
    // The schedule as it stands now is what the board gets and what tx.sch records, whatever
    // is edited while its entries wait.
    const Schedule sent = store.WorkingSchedule();
    m_core.scheduleTransfer().enqueue(ScheduleEditor::transmissionEntries(sent), sent,
                                      store.CurrentSchFile());
}

void ScheduleTab::showProgress(int confirmed, int total, bool active)
{
    if (!m_progress)
        return;
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(confirmed);
    if (active) {
        m_progressHide->stop();
        m_progress->setVisible(true);
    } else {
        m_progressHide->start();
    }
}
