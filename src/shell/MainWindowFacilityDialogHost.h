// What the console's small facility dialogs need of the main window (FacilityDialogHost), built from the
// named parts it uses (Parts): the link, the image and the state tables, the console's facility queue
// and hook state, the redraw of an extension, and the exchange's password dialog in its entry mode.
// Held by the main window for the run. User-interface thread.
#pragma once

#include "console/FacilityDialogHost.h"
#include "shell/MainWindowServices.h"

#include <functional>

namespace rudavi {

class MainWindowConsole;
class MainWindowChrome;

class MainWindowFacilityDialogHost : public FacilityDialogHost {
public:
    // What the dialogs are lent of the main window. The console's queue and password dialog are asked
    // for at each call: a test's timer makes the queue anew, and a test may put its own dialog in place.
    struct Parts {
        PabxConfig& config;
        StateTables& tables;
        // The link.
        MainWindowServices services;
        MainWindowConsole& console;
        // The window's hook key.
        MainWindowChrome& chrome;
        // The status events' recomputation of an extension's state on the link (its redraw).
        std::function<void(PabxLink& link, uint8_t code)> recomputeExtensionState;
    };
    explicit MainWindowFacilityDialogHost(Parts parts) : parts_(std::move(parts)) {}
    PabxLink* CurrentLink() override;
    PabxConfig& Config() override;
    StateTables& Tables() override;
    FacilityQueue& Facilities() override;
    void SetHookState(uint8_t state) override;
    void RecomputeExtensionState(uint8_t code) override;
    std::optional<QString> AskPasswordEntry() override;

private:
    Parts parts_;
};

} // namespace rudavi
