// Pictures of what a test shows the user, for a reader to look at: with RUDAVI_GRAB_DIR set, a window in
// the state the test left it, or a box the scripted prompts recorded, drawn as the program's own boxes
// draw it (QtPrompts: the caption, the text and the icon of its kind), saved there as
// "<prefix> - <name>.png". Without the variable nothing is drawn.
#pragma once

#include "config/ScriptedPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <string>

namespace rudavi::test {

class BoxGrabber {
public:
    explicit BoxGrabber(const char* prefix) : prefix_(QString::fromLatin1(prefix)) {}

    void Grab(QWidget& window, const std::string& name) const {
        const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        if (dir.isEmpty()) return;
        QApplication::processEvents();
        window.grab().save(FileName(dir, name));
    }

    void Grab(const ScriptedPrompts::Box& box, const std::string& name) const {
        const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
        if (dir.isEmpty()) return;
        QMessageBox shown(IconOf(box.kind), box.caption, box.text, ButtonsOf(box.kind));
        shown.show();
        QApplication::processEvents();
        shown.grab().save(FileName(dir, name));
    }

private:
    static QMessageBox::Icon IconOf(ScriptedPrompts::Kind kind) {
        switch (kind) {
        case ScriptedPrompts::Kind::Information:
            return QMessageBox::Information;
        case ScriptedPrompts::Kind::Warning:
        case ScriptedPrompts::Kind::Confirm:
            return QMessageBox::Warning;
        case ScriptedPrompts::Kind::Error:
            return QMessageBox::Critical;
        case ScriptedPrompts::Kind::Question:
        case ScriptedPrompts::Kind::QuestionOrCancel:
            return QMessageBox::Question;
        }
        return QMessageBox::NoIcon;
    }
    static QMessageBox::StandardButtons ButtonsOf(ScriptedPrompts::Kind kind) {
        switch (kind) {
        case ScriptedPrompts::Kind::Question:
            return QMessageBox::Yes | QMessageBox::No;
        case ScriptedPrompts::Kind::QuestionOrCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case ScriptedPrompts::Kind::Confirm:
            return QMessageBox::Ok | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
        }
    }
    QString FileName(const QString& dir, const std::string& name) const {
        return dir + u'/' + prefix_ + QStringLiteral(" - ") + QString::fromStdString(name) +
               QStringLiteral(".png");
    }

    QString prefix_;
};

} // namespace rudavi::test
