/*
 * Makes the fixed-position labels and colour buttons of the data screen pages. Each colour button
 * sits on a small panel whose style sheet paints the colour, so hiding a button also means hiding
 * its panel.
 */
#include "ui/pagecontrols.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>

namespace PageControls {

QLabel* label(const QString& text, QWidget* parent, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 24);
    return l;
}

QPushButton* colourButton(QWidget* parent, const QString& name, const QColor& colour, int x, int y)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(x, y, 30, 30);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    auto* b = new QPushButton(panel);
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setFlat(true);
    // The 2-pixel inset leaves the panel's colour showing as a border round the flat button.
    b->setGeometry(2, 2, 26, 26);
    return b;
}

QList<QPushButton*> extraColourButtons(QWidget* parent, const QString& prefix, int x, int y)
{
    // These four take the numbers 4 to 7 in their names, following the colours numbered before
    // them on the page.
    const QColor extra[] = {Qt::blue, Qt::magenta, Qt::cyan, Qt::white};
    QList<QPushButton*> buttons;
    for (int i = 0; i < 4; ++i)
        buttons.append(
            colourButton(parent, prefix + QString::number(i + 4), extra[i], x + 34 * i, y));
    return buttons;
}

void hideColourButtons(const QList<QPushButton*>& buttons)
{
    for (QPushButton* hidden : buttons) {
        hidden->hide();
        // Hiding the button alone would leave its coloured panel on the page.
        hidden->parentWidget()->hide();
    }
}

} // namespace PageControls
