// Fixtures of the digital trunk dialog tests: a model-200 image with an E1 board in slot 0 and the
// channels of each interface in base 0, and typing into a field key by key as the installer does.
#pragma once

#include "EditorTestSupport.h"

#include "editors/BoardSlots.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace rudavi::test {

// Model 200 with a one-E1 (e1Count 1) or two-E1 board in slot 0 and `ch0`, `ch1` channels in base 0 of
// each interface.
inline PabxConfig E1Config(int e1Count, int ch0 = 10, int ch1 = 10) {
    PabxConfig config = NumberedConfig(200);
    for (int s = 0; s < config.BoardSlotCount(); ++s) config.SetBoardType(s, 0); // empty slots
    config.SetBoardType(0, e1Count == 2 ? board_slots::kDualE1 : board_slots::kSingleE1);
    const auto channels = [](int n) { return n <= 0 ? 0u : (1u << n) - 1; };
    config.SetDigitalTrunkChannelMask(0, 0, channels(ch0));
    config.SetDigitalTrunkChannelMask(1, 0, channels(ch1));
    return config;
}

// Types `text` into `widget` one key at a time (the widget's own key handling, limits and filters apply).
inline void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

inline void PressKey(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

} // namespace rudavi::test
