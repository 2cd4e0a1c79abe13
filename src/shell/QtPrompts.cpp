#include "shell/QtPrompts.h"

#include <QMessageBox>
#include <cstdio>

namespace rudavi {

void QtPrompts::Information(const QString& text, const QString& caption) {
    QMessageBox::information(parent_, caption, text);
}

void QtPrompts::Warning(const QString& text, const QString& caption) {
    QMessageBox::warning(parent_, caption, text);
}

void QtPrompts::Error(const QString& text, const QString& caption) {
    QMessageBox::critical(parent_, caption, text);
}

bool QtPrompts::Question(const QString& text, const QString& caption) {
    return QMessageBox::question(parent_, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::Confirm(const QString& text, const QString& caption) {
    return QMessageBox::warning(parent_, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel) == QMessageBox::Ok;
}

Prompts::Answer QtPrompts::QuestionOrCancel(const QString& text, const QString& caption) {
    switch (QMessageBox::question(
        parent_, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

namespace {
void Print(const char* kind, const QString& text, const QString& caption) {
    std::fprintf(stderr, "%s: %s: %s\n", caption.toLocal8Bit().constData(), kind,
                 text.toLocal8Bit().constData());
}
} // namespace

void UnattendedPrompts::Information(const QString& text, const QString& caption) {
    Print("information", text, caption);
}
void UnattendedPrompts::Warning(const QString& text, const QString& caption) {
    Print("warning", text, caption);
}
void UnattendedPrompts::Error(const QString& text, const QString& caption) {
    Print("error", text, caption);
}
bool UnattendedPrompts::Question(const QString& text, const QString& caption) {
    Print("question (answered No)", text, caption);
    return false;
}
bool UnattendedPrompts::Confirm(const QString& text, const QString& caption) {
    Print("confirmation (answered Cancel)", text, caption);
    return false;
}

Prompts::Answer UnattendedPrompts::QuestionOrCancel(const QString& text, const QString& caption) {
    Print("question (cancelled)", text, caption);
    return Answer::Cancel;
}

} // namespace rudavi
