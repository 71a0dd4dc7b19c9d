#include "ui/scheduletab.h"

#include "app/appcore.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

ScheduleTab::ScheduleTab(AppCore& core, QWidget* parent) : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("tabSch"));

    // Only for the TCP server mode: shown until the board has connected and answered.
    m_lblConWait = new QLabel(QStringLiteral("전광판 접속을 기다리는 중.."), this);
    m_lblConWait->setObjectName(QStringLiteral("lblConWait"));
    m_lblConWait->setGeometry(12, 8, 400, 24);
    m_lblConWait->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    m_lblConWait->setVisible(core.comm().isConWaitVisible());
    connect(&core.comm(), &CommCore::conWaitChanged, m_lblConWait, &QLabel::setVisible);

    m_btnImgDirOpen = new QPushButton(QStringLiteral("이미지 폴더 열기"), this);
    m_btnImgDirOpen->setObjectName(QStringLiteral("btnImgDirOpen"));
    m_btnImgDirOpen->setGeometry(1080, 490, 170, 30);
    connect(m_btnImgDirOpen, &QPushButton::clicked, this, &ScheduleTab::btnImgDirOpenClick);
}

void ScheduleTab::btnImgDirOpenClick()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_core.paths().Data));
}
