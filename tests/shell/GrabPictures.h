#pragma once
// Pictures of a window and of its boxes, for a person to look at, when RUDAVI_GRAB_DIR names a folder:
// the window as it is drawn offscreen, and a box drawn as the program's own QMessageBox with its kind,
// caption and text.
#include "config/ScriptedPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace rudavi::test {

inline void Grab(QWidget& window, const QString& name) {
    if (qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR"))
        window.grab().save(qEnvironmentVariable("RUDAVI_GRAB_DIR") + u'/' + name + ".png");
}

// The main window as a station shows it, maximised on a screen of 1280 x 800.
inline void GrabMainWindow(QWidget& window, const QString& name) {
    if (!qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR")) return;
    window.resize(1280, 800);
    QApplication::processEvents();
    Grab(window, name);
}

inline void GrabBox(const ScriptedPrompts::Box& box, const QString& name) {
    if (!qEnvironmentVariableIsSet("RUDAVI_GRAB_DIR")) return;
    using Kind = ScriptedPrompts::Kind;
    const QMessageBox::Icon icon = box.kind == Kind::Error     ? QMessageBox::Critical
                                   : box.kind == Kind::Warning ? QMessageBox::Warning
                                                               : QMessageBox::Information;
    QMessageBox shown(icon, box.caption, box.text, QMessageBox::Ok);
    shown.show();
    QApplication::processEvents();
    Grab(shown, name);
}

} // namespace rudavi::test
