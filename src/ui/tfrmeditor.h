#pragma once

#include <QDialog>

// The text-to-image editor window. Created at start, after the main window, from which it
// copies the workspace home; shown on demand, lives until the end.
class TfrmEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditor(const QString& home, QWidget* parent = nullptr);

    QString home() const { return m_home; }

private:
    QString m_home;
};
