#pragma once

#include <QCheckBox>

class AppCore;

// The settings tab's switch of the board clock check ("전광판 시계 자동 맞춤"). It applies at
// once and is stored in config.ini in the program's own section; a failed write goes to the
// operator log and the check stays as switched for this run.
class BoardClockBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit BoardClockBox(AppCore& core, QWidget* parent = nullptr);
    // Shows the setting as loaded (start-up reads config.ini after the tab is built).
    void showSetting();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppCore& m_core;
};
