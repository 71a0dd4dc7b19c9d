#pragma once

#include <QDialog>

class AppCore;

// The board memory viewer. Created at start; the settings page's "메모리 읽기" shows it
// without closing anything.
class TfrmMem : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMem(AppCore& core, QWidget* parent = nullptr);

    AppCore& core() const { return m_core; }

private:
    AppCore& m_core;
};
