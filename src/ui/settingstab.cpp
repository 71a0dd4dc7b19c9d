#include "ui/settingstab.h"

#include "app/appcore.h"

SettingsTab::SettingsTab(AppCore& core, QWidget* parent) : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("tabSetting"));
}
