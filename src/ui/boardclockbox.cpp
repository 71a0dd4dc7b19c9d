/*
 * Keeps a check box in step with the stored clock-check setting. The constructor and every show
 * read the setting into the box with signals blocked, and only a toggle by the user writes it
 * back, logging a failed save.
 */
#include "ui/boardclockbox.h"

#include "app/appcore.h"
#include "app/boardrecords.h"

BoardClockBox::BoardClockBox(AppCore& core, QWidget* parent)
    : QCheckBox(QStringLiteral("전광판 시계 자동 맞춤"), parent), m_core(core)
{
    setObjectName(QStringLiteral("chkClockCheck"));
    setToolTip(QStringLiteral("연결할 때와 매시간 전광판 시계를 읽어 1분 이상 틀리면 시간을 "
                              "전송합니다."));
    showSetting();
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        QString error;
        if (!m_core.records().setClockCheck(on, &error))
            m_core.comm().AddLog(QStringLiteral("config.ini 저장 실패: %1").arg(error));
    });
}

void BoardClockBox::showSetting()
{
    // Blocked so that showing the stored value does not fire toggled and write it straight back to
    // config.ini.
    const QSignalBlocker quiet(this);
    setChecked(m_core.records().settings().clockCheck);
}

void BoardClockBox::showEvent(QShowEvent* event)
{
    showSetting();
    QCheckBox::showEvent(event);
}
