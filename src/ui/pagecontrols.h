#pragma once

#include <QList>
#include <QString>

class QColor;
class QLabel;
class QPushButton;
class QWidget;

// Controls placed by hand on the two data screen pages, which are laid out like the original
// forms: fixed positions, the original names as objectName.
namespace PageControls {

// The widget with its objectName and, for a control without a visible label, accessible name.
template <typename W> W* named(W* widget, const char* name, const QString& accessible = {})
{
    widget->setObjectName(QLatin1String(name));
    if (!accessible.isEmpty())
        widget->setAccessibleName(accessible);
    return widget;
}

// A caption 24 pixels high at (x, y).
QLabel* label(const QString& text, QWidget* parent, int x, int y, int w = 80);

// A flat button on a 30 × 30 panel of its colour at (x, y).
QPushButton* colourButton(QWidget* parent, const QString& name, const QColor& colour, int x, int y);

// Blue, magenta, cyan and white, named <prefix>4 to <prefix>7, 34 pixels apart from (x, y).
// They exist as on the original form; set-up hides them with hideColourButtons().
QList<QPushButton*> extraColourButtons(QWidget* parent, const QString& prefix, int x, int y);
void hideColourButtons(const QList<QPushButton*>& buttons);

} // namespace PageControls
