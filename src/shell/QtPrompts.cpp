#include "shell/QtPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>

namespace rudavi {

namespace {

// The window a box opens over: the one the user works in (a modal dialog, or the active window), so
// that the box comes in front of it, else the main window. A box over a window that stays on top of
// the others (the remote-link window) stays on top too: a box of any other window would open behind
// it, its text hidden.
QWidget* BoxOwner(QWidget* mainWindow) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return mainWindow;
}

// The box with `buttons`, `defaultButton` the default (none: the box's own choice); the button the user
// pressed, or `closed` when the box went without one (Escape on a box without an escape button, or its
// window closed under it).
QMessageBox::StandardButton Ask(QWidget* mainWindow, QMessageBox::Icon icon, const QString& caption,
                                const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton closed) {
    QWidget* owner = BoxOwner(mainWindow);
    // On the heap, a child of its window: a window that goes while the box waits (closed with the link)
    // takes the box with it, and the answer is then `closed`.
    QPointer<QMessageBox> box = new QMessageBox(icon, caption, text, buttons, owner);
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
    box->exec();
    if (!box) return closed;
    const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
    delete box.data();
    return answer == QMessageBox::NoButton ? closed : answer;
}

} // namespace

void QtPrompts::Information(const QString& text, const QString& caption) {
    Ask(parent_, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::NoButton,
        QMessageBox::Ok);
}

void QtPrompts::Warning(const QString& text, const QString& caption) {
    Ask(parent_, QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::NoButton,
        QMessageBox::Ok);
}

void QtPrompts::Error(const QString& text, const QString& caption) {
    Ask(parent_, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::NoButton,
        QMessageBox::Ok);
}

bool QtPrompts::Question(const QString& text, const QString& caption) {
    return Ask(parent_, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::Confirm(const QString& text, const QString& caption) {
    return Ask(parent_, QMessageBox::Warning, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
               QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

Prompts::Answer QtPrompts::QuestionOrCancel(const QString& text, const QString& caption) {
    switch (Ask(parent_, QMessageBox::Question, caption, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                QMessageBox::Cancel)) {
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
