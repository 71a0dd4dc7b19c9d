#include "ui/tfrmeditor.h"

TfrmEditor::TfrmEditor(const QString& home, QWidget* parent) : QDialog(parent), m_home(home)
{
    setObjectName(QStringLiteral("frmEditor"));
}
