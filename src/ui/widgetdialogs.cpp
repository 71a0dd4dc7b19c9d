/*
 * Implements the Dialogs interface with Qt message boxes and file dialogs, parented to the widget
 * given to setParentWidget and held through a QPointer. The constructor reads SORVAK_AUTO_ANSWER
 * once. When it is yes or no, each call writes one line to standard error through logAutoAnswer
 * and returns without showing anything. Icons are mapped twice: to a QMessageBox icon for display,
 * and to a lowercase word for the log line.
 */
#include "ui/widgetdialogs.h"

#include "ui/filefilters.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

namespace {

// Icon::None and any value outside the enum fall through to NoIcon.
QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

const char* iconName(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return "information";
    case Dialogs::Icon::Warning:
        return "warning";
    case Dialogs::Icon::Error:
        return "error";
    case Dialogs::Icon::Question:
        return "question";
    case Dialogs::Icon::None:
        break;
    }
    return "none";
}

} // namespace

WidgetDialogs::WidgetDialogs()
{
    // Only the two documented values switch the dialogs off: an empty or mistyped variable
    // left in an operator's environment must not silence every message.
    const QString value = qEnvironmentVariable("SORVAK_AUTO_ANSWER");
    // The comparison ignores case, so "YES" and "Yes" both count, but the value is not trimmed, so
    // " yes" matches neither word.
    m_autoYes = value.compare(u"yes", Qt::CaseInsensitive) == 0;
    m_autoAnswer = m_autoYes || value.compare(u"no", Qt::CaseInsensitive) == 0;
    // A value that is set but not recognised, an empty one included, is reported once here; an
    // unset variable stays silent.
    if (!m_autoAnswer && qEnvironmentVariableIsSet("SORVAK_AUTO_ANSWER"))
        qWarning("SORVAK_AUTO_ANSWER must be yes or no; dialogs are shown");
}

void WidgetDialogs::logAutoAnswer(const char* kind, Icon icon, const QString& text) const
{
    QString line = text;
    // Writes line breaks as the two characters backslash and n, so each dialog stays on one log
    // line.
    line.replace(u'\n', QStringLiteral("\\n"));
    std::fprintf(stderr, "SORVAK_DIALOG %s %s: %s\n", kind, iconName(icon),
                 line.toUtf8().constData());
    // Flushed at once so a test reading standard error sees the line before the program goes on or
    // exits.
    std::fflush(stderr);
}

void WidgetDialogs::message(const QString& text, Icon icon, const QString& title)
{
    if (m_autoAnswer) {
        logAutoAnswer("message", icon, text);
        return;
    }
    QMessageBox box(boxIcon(icon), title.isEmpty() ? ApplicationTitle : title, text,
                    QMessageBox::Ok, m_parent);
    box.exec();
}

Dialogs::Answer WidgetDialogs::question(const QString& text, const QString& title, Icon icon)
{
    if (m_autoAnswer) {
        logAutoAnswer("question", icon, text);
        return m_autoYes ? Answer::Yes : Answer::No;
    }
    QMessageBox box(boxIcon(icon), title.isEmpty() ? ApplicationTitle : title, text,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    // Yes is the default button, so Enter answers Yes; Escape or closing the box gives a result
    // other than Yes, which counts as No.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString WidgetDialogs::openFileName(const QString& title, const QString& folder,
                                    const QString& filter)
{
    if (m_autoAnswer) {
        logAutoAnswer("open", Icon::None, title);
        // An empty string is also what the Qt file dialogs return on cancel, so callers treat it
        // as a cancellation.
        return {};
    }
    return QFileDialog::getOpenFileName(m_parent, title, folder, caseInsensitiveFilter(filter));
}

QString WidgetDialogs::saveFileName(const QString& title, const QString& folder,
                                    const QString& filter, const QString& suggestedName)
{
    if (m_autoAnswer) {
        logAutoAnswer("save", Icon::None, title);
        return {};
    }
    // With a suggested name the dialog starts on that file in the folder, e.g. folder "data" and
    // name "a.txt" give "data/a.txt"; without a name it starts in the folder itself.
    const QString start = suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
    return QFileDialog::getSaveFileName(m_parent, title, start, caseInsensitiveFilter(filter));
}
