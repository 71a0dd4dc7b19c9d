#pragma once

#include "core/dialogs.h"

#include <QPointer>
#include <QWidget>

// The operator's dialogs as message boxes and file dialogs, centred on the main window.
//
// Test seam: when the environment variable SORVAK_AUTO_ANSWER is "yes" or "no" (any case), no
// dialog is shown; any other value, empty included, leaves the dialogs as they are.
// Each call writes one line to standard error instead,
//   "SORVAK_DIALOG <kind> <icon>: <text>"   (line breaks in text written as "\n"),
// and returns at once: questions answer Yes when the variable is "yes" and No for "no";
// file dialogs answer as if cancelled. Process-level tests (a second copy of the program,
// the close question) use it to run without a human.
class WidgetDialogs : public Dialogs
{
public:
    // The title of a message without one: the application title.
    static inline const QString ApplicationTitle = QStringLiteral("전광판운영");

    WidgetDialogs();
    void setParentWidget(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, Icon icon = Icon::None, const QString& title = {}) override;
    Answer question(const QString& text, const QString& title, Icon icon = Icon::Question) override;
    QString openFileName(const QString& title, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                         const QString& suggestedName) override;

private:
    void logAutoAnswer(const char* kind, Icon icon, const QString& text) const;

    QPointer<QWidget> m_parent;
    bool m_autoAnswer = false;
    bool m_autoYes = false;
};
