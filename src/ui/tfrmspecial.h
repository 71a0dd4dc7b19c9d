#pragma once

#include <QDialog>

// The special-character picker of the text editor. Created at start; shown on demand.
class TfrmSpecial : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSpecial(QWidget* parent = nullptr);
};
