// Prompts: the message boxes and yes/no questions that logic classes raise, behind an interface so
// that tests answer them from a script and no logic class needs QtWidgets.
//
// The calls are synchronous: Question() returns only once the user has answered. They are meant for
// code that runs on behalf of a user command (opening or importing a file, a menu command); code on
// the byte-receive path of the link never calls them (it uses the link's queued notices instead).
// The production implementation opens QMessageBox boxes and lives with the windows; every caption is
// passed in by the caller ("Rudavi" for the program's own boxes).
#pragma once

#include <QString>

namespace rudavi {

class Prompts {
public:
    virtual ~Prompts() = default;

    // A box with the information icon and an OK button.
    virtual void Information(const QString& text, const QString& caption) = 0;
    // A box with the warning (exclamation) icon and an OK button.
    virtual void Warning(const QString& text, const QString& caption) = 0;
    // A box with the error icon and an OK button.
    virtual void Error(const QString& text, const QString& caption) = 0;
    // A question with the question icon and Yes and No buttons; true for Yes. Closing the box
    // without answering counts as No.
    virtual bool Question(const QString& text, const QString& caption) = 0;
    // A box with the warning (exclamation) icon and OK and Cancel buttons, Cancel the default; true
    // for OK. Closing the box counts as Cancel. A service that has no such box asks the question.
    virtual bool Confirm(const QString& text, const QString& caption) { return Question(text, caption); }

    enum class Answer { Yes, No, Cancel };
    // A question with the question icon and Yes, No and Cancel buttons, Yes the default; closing the box
    // counts as Cancel. For a question whose command the user may still call off ("save the changes
    // first?"). A service that has no such box asks the question.
    virtual Answer QuestionOrCancel(const QString& text, const QString& caption) {
        return Question(text, caption) ? Answer::Yes : Answer::No;
    }
};

} // namespace rudavi
