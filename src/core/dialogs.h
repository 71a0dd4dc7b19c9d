#pragma once

#include <QString>

// The one seam through which the program asks the operator. The window implements it with
// message boxes and file dialogs; tests answer it without a human.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Yes, No, Ok, Cancel };

    virtual ~Dialogs() = default;

    // A message with one OK button; returns when the operator closed it.
    virtual void message(const QString& text, Icon icon = Icon::None, const QString& title = {}) = 0;
    // A question with Yes and No buttons.
    virtual Answer question(const QString& text, const QString& title,
                            Icon icon = Icon::Question) = 0;
    // File dialogs: filter in Qt form ("스케줄 파일 (*.Sch)"); empty result when cancelled.
    virtual QString openFileName(const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& folder,
                                 const QString& filter, const QString& suggestedName) = 0;
};
