// The main window's menu tree: every item by its form name, under its parent (an empty parent is the
// menu bar). Captions come from the language file (TranslateMenuCaptions); the group-number items
// under "RamaisporGrupo1" and "TroncosporFeixe1" keep their numbers as captions. An item is enabled
// only once the command behind it is built; the others are present and disabled, so that the menus
// already read as they will.
#pragma once

#include <QString>
#include <span>

namespace rudavi {

struct MainMenuItem {
    const char* name;   // form name of the item, also the QAction's object name
    const char* parent; // form name of the parent menu, "" for the menu bar
    bool built;         // the command behind it exists
};

std::span<const MainMenuItem> MainMenuTable();

// Console commands that the model 72 lacks: hidden while the model is 72.
std::span<const char* const> Model72HiddenItems();
// The hidden import of the model 72's older image: shown only while the model is 72.
constexpr const char* kModel72OnlyItem = "N64to651";

// Object names of the group-number items: "RamaisporGrupo1_<n>" (n = 0..14) and
// "TroncosporFeixe1_<n>" (n = 0..10).
QString GroupItemName(const char* parent, int n);

} // namespace rudavi
