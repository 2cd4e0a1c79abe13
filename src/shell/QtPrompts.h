// QtPrompts: the message boxes and questions of the program as QMessageBox boxes, each with the
// caption its caller gives ("Rudavi"), opened over the window the user works in (the main window when
// none of the program's is active). Used by the main window and everything it hands its Prompts to.
// User-interface thread.
#pragma once

#include "config/Prompts.h"

class QWidget;

namespace rudavi {

class QtPrompts : public Prompts {
public:
    // `parent`: the main window.
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Information(const QString& text, const QString& caption) override;
    void Warning(const QString& text, const QString& caption) override;
    void Error(const QString& text, const QString& caption) override;
    bool Question(const QString& text, const QString& caption) override;
    bool Confirm(const QString& text, const QString& caption) override;
    Answer QuestionOrCancel(const QString& text, const QString& caption) override;

private:
    QWidget* parent_;
};

// Boxes for a run without a user (the start-up check of the program): each message is written to the
// standard error output instead, every question is answered No and every confirmation Cancel (a
// question that can be cancelled is cancelled).
class UnattendedPrompts : public Prompts {
public:
    void Information(const QString& text, const QString& caption) override;
    void Warning(const QString& text, const QString& caption) override;
    void Error(const QString& text, const QString& caption) override;
    bool Question(const QString& text, const QString& caption) override;
    bool Confirm(const QString& text, const QString& caption) override;
    Answer QuestionOrCancel(const QString& text, const QString& caption) override;
};

} // namespace rudavi
