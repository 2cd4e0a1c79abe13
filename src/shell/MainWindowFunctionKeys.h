// MainWindowFunctionKeys: the main window's share of the console's keyboard side. It puts the wake-up,
// recall and volume dialogs in the window factory for their keys, and binds the function keys F1..F12,
// each to one console function of the settings ("Btts"): the function's menu item takes the key as its
// shortcut, and the key's soft key on the bar below the window area shows the function's name and runs
// the item. The function-key form edits the settings dialog's copy of the codes; the keys are applied
// again whenever the settings are taken over and at every link-up.
//
// Built by the main window from the named parts it uses, once its menus and soft keys are made, and
// kept for the run. The texts, the link and the modal runner are asked of the window at each call.
// User-interface thread.
#pragma once

#include "settings/SoftKeyLayout.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowServices.h"

#include <QMetaObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QPushButton;
class QWidget;

namespace rudavi {

class MainWindowConsole;
class Prompts;
class WindowFactory;

class MainWindowFunctionKeys {
public:
    struct Parts {
        StationSettings& settings;
        WindowFactory& factory;
        Prompts& prompts;
        // The console's object, its facility queue and its facilities window.
        MainWindowConsole& console;
        // The soft keys on the bar below the window area, one per function key.
        const std::array<QPushButton*, kSoftKeyCount>& softKeys;
        // The window whose shortcuts the keys are: they work wherever the focus is in it.
        QWidget& window;
        // The language texts, the link and the modal runner.
        const MainWindowServices& services;
        // The menu items whose shortcuts the keys are.
        const MainWindowChrome& chrome;
    };
    explicit MainWindowFunctionKeys(Parts parts) : parts_(std::move(parts)) {}

    // The wake-up, recall and volume dialogs in the window factory.
    void RegisterKeyDialogs();
    // The settings' function keys applied to the menu items' shortcuts and the soft keys.
    void ApplyFunctionKeyShortcuts();
    // The codes kept as the function-key form would keep them, then applied.
    void RefreshFunctionKeys();
    // The function-key form over `btts`, modally, owned by `dialog` (the settings dialog whose button
    // opens it); true when the codes it shows are to be kept.
    bool EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts, QWidget& dialog);

private:
    Parts parts_;
    std::array<QMetaObject::Connection, kSoftKeyCount> softKeyClicks_{};
};

} // namespace rudavi
