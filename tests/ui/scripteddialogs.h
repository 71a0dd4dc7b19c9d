#pragma once

#include "core/dialogs.h"

#include <QList>
#include <QString>

// Answers the program's dialogs without a human: records every call in order and gives the
// queued answers; a question with nothing queued is answered No.
class ScriptedDialogs : public Dialogs
{
public:
    struct Call
    {
        QString kind; // "message", "question", "open", "save"
        QString text;
        Icon icon = Icon::None;
        QString title;
    };

    QList<Call> calls;
    QList<Answer> answers;
    QList<QString> fileNames;

    void message(const QString& text, Icon icon, const QString& title) override
    {
        calls.append({QStringLiteral("message"), text, icon, title});
    }
    Answer question(const QString& text, const QString& title, Icon icon) override
    {
        calls.append({QStringLiteral("question"), text, icon, title});
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }
    QString openFileName(const QString& title, const QString&, const QString&) override
    {
        calls.append({QStringLiteral("open"), title, Icon::None, title});
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileName(const QString& title, const QString&, const QString&,
                         const QString&) override
    {
        calls.append({QStringLiteral("save"), title, Icon::None, title});
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
};
