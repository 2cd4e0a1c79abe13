// FunctionKeys: the console functions that the PC's keys F1..F12 can run. Each key holds a code in the
// station's settings ("Btts", key "0" for F1): 0 for no function, v in 1..37 for entry v - 1 of the
// function table, the menu item of the main window whose command the key runs (its soft key on the
// main window's bar shows language text Teclas v - 1). Any other code gives the key no function.
//
// The table's order is the settings' numbering: it never changes, or the codes stored by earlier
// installations would name other functions. QtCore only.
#pragma once

#include "settings/StationSettings.h"

#include <array>
#include <cstdint>

namespace rudavi {

namespace function_keys {

constexpr int kKeyCount = StationSettings::kFunctionKeyCount;
constexpr int kFunctionCount = 37;
using KeyCodes = std::array<int32_t, kKeyCount>;

// The menu item of each function, in code order (code 1 is the first).
extern const std::array<const char*, kFunctionCount> kFunctionItems;

// The two default sets of the function-key form, F1..F12. The first is also the settings' default.
extern const KeyCodes kFirstDefaultSet;
extern const KeyCodes kSecondDefaultSet;

// The function (0-based index into kFunctionItems) that `code` names; -1 for none.
constexpr int FunctionOfCode(int32_t code) {
    return code >= 1 && code <= kFunctionCount ? int(code) - 1 : -1;
}

// The codes as the function-key form stores them back when nobody changes a choice (the refresh at
// start, at a language change and at every link-up): a code that names a function is kept, whether
// the function is offered now or not, and any other code becomes 0. Computed here without making the
// form: what the form stores depends on the codes alone.
constexpr KeyCodes KeptKeyCodes(const KeyCodes& codes) {
    KeyCodes kept{};
    for (int k = 0; k < kKeyCount; ++k) kept[k] = FunctionOfCode(codes[k]) >= 0 ? codes[k] : 0;
    return kept;
}

} // namespace function_keys

} // namespace rudavi
