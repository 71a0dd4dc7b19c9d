#include "ui/backgroundtab.h"

#include "app/appcore.h"

BackgroundTab::BackgroundTab(AppCore& core, QWidget* parent) : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("tabBack"));
}
