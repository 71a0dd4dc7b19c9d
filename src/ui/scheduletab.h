#pragma once

#include <QWidget>

class AppCore;
class QLabel;
class QPushButton;

// Tab 1, "스케줄 편집": the schedule grid and its buttons, the content file list and the
// image folder button.
class ScheduleTab : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleTab(AppCore& core, QWidget* parent = nullptr);

    QLabel* lblConWait() const { return m_lblConWait; }
    QPushButton* btnImgDirOpen() const { return m_btnImgDirOpen; }

public slots:
    // Opens the Data folder in the desktop's file browser; the result is not checked.
    void btnImgDirOpenClick();

private:
    AppCore& m_core;
    QLabel* m_lblConWait = nullptr;
    QPushButton* m_btnImgDirOpen = nullptr;
};
