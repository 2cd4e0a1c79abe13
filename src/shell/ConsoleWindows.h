// ConsoleWindows: what the main window and its settings dialog ask of the operator console besides
// the views and dialogs the link reaches (ConsoleViews, ConsoleDialogs): the function-key form and
// the console's windows at the link's close. The console implements it, in the same object as its
// other interfaces; the main window hands that object out. User-interface thread, from the event loop.
#pragma once

#include "settings/StationSettings.h"

#include <array>
#include <cstdint>

namespace rudavi {

class ConsoleWindows {
public:
    virtual ~ConsoleWindows() = default;

    // The function-key refresh: the function-key form fills its lists, stores its choices back into
    // the settings' Btts, and the keys are applied to the main window's shortcuts.
    virtual void RefreshFunctionKeys() = 0;
    // The function-key form (`TPrgTecla`) shown modally on `btts`; false when the user cancelled.
    virtual bool EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts) = 0;
};

} // namespace rudavi
