#include "ui/displaytab.h"

#include "app/appcore.h"

DisplayTab::DisplayTab(AppCore& core, QWidget* parent) : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("tabDisp"));
}
