// The translation of the main window's menu captions, tool hints and monitoring-window captions from
// the language texts, and the tables behind it. Run when the main window is created and again after
// the user picks another language. User-interface thread.
#pragma once

#include "settings/LangText.h"
#include "shell/MainWindowCaptions.h"

#include <span>

namespace rudavi {

struct MenuCaptionEntry {
    int number;       // key in section Menu
    const char* item; // menu item of the main window
};

struct ControlHintEntry {
    const char* control; // tool button or status image of the main window
    int number;          // key of the text
    LangSection section; // Menu for the tool buttons, GMss for the status images
};

// Every translated menu item (the numbers 44, 91 and 107 are not used by the main menu).
std::span<const MenuCaptionEntry> MenuCaptionTable();
// The tool buttons and status images with a translated hint.
std::span<const ControlHintEntry> ControlHintTable();

// A caption without its access-key marks: every "&" removed.
QString RemoveAccessKeys(const QString& caption);

// Captions of every menu item of the table, then SetToolHints, then TranslateViewCaptions.
void TranslateMenuCaptions(MainWindowCaptions& window, const LangText& texts);
void SetToolHints(MainWindowCaptions& window, const LangText& texts);
// Captions of the monitoring windows that are open; windows that are not open are not touched.
void TranslateViewCaptions(MainWindowCaptions& window, const LangText& texts);

} // namespace rudavi
