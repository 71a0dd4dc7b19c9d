#pragma once

#include <QWidget>

class AppCore;

// Tab 3, "데이터 표출 편집": the display-field editor and the data preview.
class DisplayTab : public QWidget
{
    Q_OBJECT
public:
    explicit DisplayTab(AppCore& core, QWidget* parent = nullptr);

    AppCore& core() const { return m_core; }

private:
    AppCore& m_core;
};
