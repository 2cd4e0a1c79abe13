// MainWindowServices: what nearly every adapter of the main window asks of it - a language text, the
// link object and the running of a modal dialog. One object, made by the main window before its parts
// and held by each of them as a reference. Each answer is looked up at each call, never kept: the
// language file is opened again when the user changes the language, the link object comes and goes with
// the link, and the program and the tests replace the window's modal runner after the window is made.
// The link's control is made after the parts that hold this object, and connected to it once made
// (ConnectLink). User-interface thread.
#pragma once

#include "settings/LangSection.h"

#include <QDialog>
#include <QString>

#include <functional>

namespace rudavi {

class LangText;
class MainWindowLinkControl;
class PabxLink;

class MainWindowServices {
public:
    // `runModal` is the window's replaceable runner; without one a dialog runs in its own event loop.
    MainWindowServices(const LangText& lang, const std::function<int(QDialog&)>& runModal)
        : lang_(lang), runModal_(runModal) {}
    MainWindowServices(const MainWindowServices&) = delete;
    MainWindowServices& operator=(const MainWindowServices&) = delete;
    void ConnectLink(MainWindowLinkControl& linkControl) { linkControl_ = &linkControl; }

    // An empty text before the language file is open.
    QString Text(int number, LangSection section) const;
    // The same lookup, for a window that takes its texts as a function.
    std::function<QString(int number, LangSection section)> Texts() const {
        return [this](int number, LangSection section) { return Text(number, section); };
    }
    // Null while no link is open.
    PabxLink* Link() const;
    int RunModal(QDialog& dialog) const { return runModal_ ? runModal_(dialog) : dialog.exec(); }
    // The language file itself, for the texts composed of several of its entries.
    const LangText& Lang() const { return lang_; }

private:
    const LangText& lang_;
    const std::function<int(QDialog&)>& runModal_;
    MainWindowLinkControl* linkControl_ = nullptr;
};

} // namespace rudavi
