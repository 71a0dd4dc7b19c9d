#include "ui/tfrmmem.h"

#include "app/appcore.h"

TfrmMem::TfrmMem(AppCore& core, QWidget* parent) : QDialog(parent), m_core(core)
{
    setObjectName(QStringLiteral("frmMem"));
}
