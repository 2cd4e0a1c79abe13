// A Prompts service for the tests: records every box, answers questions from a script, and fails the
// test on a question it was not told to expect.
#pragma once

#include "config/Prompts.h"

#include <gtest/gtest.h>

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace rudavi::test {

class ScriptedPrompts : public Prompts {
public:
    enum class Kind { Information, Warning, Error, Question, Confirm, QuestionOrCancel };
    struct Box {
        Kind kind;
        QString text;
        QString caption;
    };

    void Information(const QString& text, const QString& caption) override {
        Shown({Kind::Information, text, caption});
    }
    void Warning(const QString& text, const QString& caption) override {
        Shown({Kind::Warning, text, caption});
    }
    void Error(const QString& text, const QString& caption) override { Shown({Kind::Error, text, caption}); }
    bool Question(const QString& text, const QString& caption) override {
        boxes.push_back({Kind::Question, text, caption});
        return NextAnswer(text);
    }
    // The OK/Cancel box takes its answer from the same script: true = OK.
    bool Confirm(const QString& text, const QString& caption) override {
        boxes.push_back({Kind::Confirm, text, caption});
        return NextAnswer(text);
    }

    // The Yes/No/Cancel box: from `threeWayAnswers` when it holds one, else from `answers` (Yes or No).
    Prompts::Answer QuestionOrCancel(const QString& text, const QString& caption) override {
        boxes.push_back({Kind::QuestionOrCancel, text, caption});
        if (!threeWayAnswers.empty()) {
            const Prompts::Answer answer = threeWayAnswers.front();
            threeWayAnswers.pop_front();
            return answer;
        }
        return NextAnswer(text) ? Prompts::Answer::Yes : Prompts::Answer::No;
    }

    int Count(Kind kind) const {
        int n = 0;
        for (const Box& box : boxes) n += box.kind == kind;
        return n;
    }

    // Runs while a box with an OK button waits for it, as the user would leave it waiting: what goes on
    // meanwhile (the event loop of a modal box) the test drives from here.
    std::function<void(const Box&)> whileShown;

    std::deque<bool> answers; // true = Yes (or OK)
    std::deque<Prompts::Answer> threeWayAnswers;
    std::vector<Box> boxes;

private:
    void Shown(const Box& box) {
        boxes.push_back(box);
        if (whileShown) whileShown(box);
    }
    bool NextAnswer(const QString& text) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
};

} // namespace rudavi::test
