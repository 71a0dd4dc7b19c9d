#pragma once

#include <QWidget>

class AppCore;

// Tab 4, "환경설정": link and brightness, counters, sensor, digit font slots, memory viewer.
class SettingsTab : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsTab(AppCore& core, QWidget* parent = nullptr);

    AppCore& core() const { return m_core; }

private:
    AppCore& m_core;
};
