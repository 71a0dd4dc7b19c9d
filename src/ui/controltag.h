#pragma once

class QWidget;

// The kinds of control that carry a slot number on the settings page.
enum class ControlKind
{
    CheckBox,
    SpinEdit,
    ComboBox,
    Edit,
    DatePicker,
    RadioButton,
    Button,
    Image
};

// The number of a control that belongs to a slot (timetable slot n hour = 10 + n, font slot n
// "저장" = 320 + n, …). Stored in the dynamic property "tag"; 0 means none.
void setControlTag(QWidget* control, int number);
int controlTag(const QWidget* control);

// The kind of a control, if it is one of ControlKind; false otherwise. Check boxes and radio
// buttons are not Button; date pickers are not SpinEdit.
bool controlKindOf(const QWidget* control, ControlKind* kind);

// The first control under root, in creation order (each parent before its children, children in
// the order they were made), of that kind with that number; null when there is none.
QWidget* FindControlByTag(const QWidget* root, ControlKind kind, int number);
