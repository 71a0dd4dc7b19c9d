#include "ui/tfrmspecial.h"

TfrmSpecial::TfrmSpecial(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpecial"));
}
