/*
 * Every event Qt delivers passes through notify; an exception escaping its handler is caught, its
 * text reported by ShowException, and the event loop keeps running.
 */
#include "RudaviApplication.h"

#include "settings/ProgramName.h"

#include <QMessageBox>
#include <cstdio>
#include <exception>

namespace rudavi {

bool RudaviApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(UnknownErrorText);
    }
    // Reached only after an exception, so the event counts as not handled.
    return false;
}

void RudaviApplication::ShowException(const QString& text) {
    // A message box needs an application object, so without one the text goes to stderr.
    if (Unattended || QApplication::instance() == nullptr) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(kProgramCaption), text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::critical(nullptr, kProgramCaption, text);
}

} // namespace rudavi
