#pragma once

#include <QWidget>

class AppCore;

// Tab 2, "데이타 배경 편집": the background screen editor of the nine data screens.
class BackgroundTab : public QWidget
{
    Q_OBJECT
public:
    explicit BackgroundTab(AppCore& core, QWidget* parent = nullptr);

    AppCore& core() const { return m_core; }

private:
    AppCore& m_core;
};
