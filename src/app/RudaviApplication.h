// RudaviApplication: the application object. An exception that leaves an event handler is caught
// here and shown in a message box with the caption "Rudavi" (or, in an unattended run, written to the
// standard error output); the program then goes on, as the user's next action may well succeed.
#pragma once

#include <QApplication>

namespace rudavi {

class RudaviApplication : public QApplication {
public:
    RudaviApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an exception's text: a message box, or stderr when `Unattended` is set.
    static void ShowException(const QString& text);
    static inline bool Unattended = false;
    // The text of an exception that carries none; the language's once the main window has read it.
    static inline QString UnknownErrorText = QStringLiteral("Unknown error");
};

} // namespace rudavi
