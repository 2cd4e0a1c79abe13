// What the console's small facility dialogs need of the main window (FacilityDialogHost), built from the
// named parts it uses (Parts): the link, the image and the state tables, the console's facility queue
// and hook state, the redraw of an extension, and the exchange's password dialog in its entry mode.
// Held by the main window for the run. User-interface thread.
#pragma once

#include "console/FacilityDialogHost.h"
#include "shell/MainWindowServices.h"

namespace rudavi {

class MainWindowChrome;
class MainWindowConsole;
class StatusEvents;

class MainWindowFacilityDialogHost : public FacilityDialogHost {
public:
    // What the dialogs are lent of the main window. The console's queue and password dialog are asked
    // for at each call: a test's timer makes the queue anew, and a test may put its own dialog in place.
    struct Parts {
        PabxConfig& config;
        StateTables& tables;
        // The link.
        const MainWindowServices& services;
        MainWindowConsole& console;
        // The window's hook key.
        MainWindowChrome& chrome;
    };
    explicit MainWindowFacilityDialogHost(Parts parts) : parts_(std::move(parts)) {}
    PabxLink* CurrentLink() override;
    PabxConfig& Config() override;
    StateTables& Tables() override;
    FacilityQueue& Facilities() override;
    void SetHookState(uint8_t state) override;
    // Through the status events, which keep the state tables, on the open link; nothing while none
    // is open, or before the status events are connected.
    void RecomputeExtensionState(uint8_t code) override;
    // The dispatcher's status events: the dispatcher draws through the console, so it is made after
    // this host and connected to it then.
    void ConnectStatus(StatusEvents& status) { status_ = &status; }
    std::optional<QString> AskPasswordEntry() override;

private:
    Parts parts_;
    StatusEvents* status_ = nullptr;
};

} // namespace rudavi
