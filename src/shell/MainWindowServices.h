// MainWindowServices: what nearly every adapter of the main window asks of it - a language text, the
// link object and the running of a modal dialog - as one named part of each adapter's Parts. Each is
// asked for at each call, never kept: the language file is opened again when the user changes the
// language, the link object comes and goes with the link, and the program and the tests replace the
// modal runner after the window is made. Made by the main window (TMainForm::Services) and copied into
// the adapters it builds. User-interface thread.
#pragma once

#include "settings/LangSection.h"

#include <QDialog>
#include <QString>

#include <functional>

namespace rudavi {

class PabxLink;

struct MainWindowServices {
    std::function<QString(int number, LangSection section)> texts;
    std::function<PabxLink*()> link;
    std::function<int(QDialog&)> runModal;

    // An empty text before the language file is open.
    QString Text(int number, LangSection section) const { return texts ? texts(number, section) : QString(); }
    // Null while no link is open.
    PabxLink* Link() const { return link ? link() : nullptr; }
    // Without a runner of its own the dialog runs in its own event loop.
    int RunModal(QDialog& dialog) const { return runModal ? runModal(dialog) : dialog.exec(); }
};

} // namespace rudavi
