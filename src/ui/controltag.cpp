/*
 * Tags settings-page controls with a slot number in a dynamic property and finds them again.
 * controlKindOf sorts a widget into a ControlKind by its class. FindControlByTag walks the widget
 * tree depth-first and returns the first widget whose number and kind both match.
 */
#include "ui/controltag.h"

#include "ui/imageview.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVariant>

namespace {
constexpr char TagProperty[] = "tag";
}

void setControlTag(QWidget* control, int number)
{
    control->setProperty(TagProperty, number);
}

int controlTag(const QWidget* control)
{
    // A control without the property gives an invalid QVariant, whose toInt() is 0, the number
    // meaning none.
    return control->property(TagProperty).toInt();
}

bool controlKindOf(const QWidget* control, ControlKind* kind)
{
    // Most specific classes first: a check box is also a button, a date picker also a spin box.
    if (qobject_cast<const QCheckBox*>(control))
        *kind = ControlKind::CheckBox;
    else if (qobject_cast<const QRadioButton*>(control))
        *kind = ControlKind::RadioButton;
    else if (qobject_cast<const QAbstractButton*>(control))
        *kind = ControlKind::Button;
    else if (qobject_cast<const QDateTimeEdit*>(control))
        *kind = ControlKind::DatePicker;
    else if (qobject_cast<const QSpinBox*>(control) || qobject_cast<const QDoubleSpinBox*>(control))
        *kind = ControlKind::SpinEdit;
    else if (qobject_cast<const QComboBox*>(control))
        *kind = ControlKind::ComboBox;
    else if (qobject_cast<const QLineEdit*>(control))
        *kind = ControlKind::Edit;
    else if (qobject_cast<const ImageView*>(control))
        *kind = ControlKind::Image;
    else
        return false;
    return true;
}

QWidget* FindControlByTag(const QWidget* root, ControlKind kind, int number)
{
    // 0 is no number: untagged controls (the line edit inside a spin box) never match.
    if (!root || number == 0)
        return nullptr;
    // children() is in creation order, and each widget is tested before its own children are
    // searched, so a parent is found before anything inside it.
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        ControlKind childKind;
        // The kind is compared too, so a button and a spin box carrying the same number are told
        // apart by the kind asked for.
        if (controlTag(widget) == number && controlKindOf(widget, &childKind) && childKind == kind)
            return widget;
        if (QWidget* found = FindControlByTag(widget, kind, number))
            return found;
    }
    return nullptr;
}
