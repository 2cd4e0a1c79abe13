// What the console's small facility dialogs need of the main window (FacilityDialogHost): its link,
// image and state tables, the console's facility queue and hook state, the redraw of an extension, and
// the exchange's password dialog in its entry mode. Held by the main window for the run.
// User-interface thread.
#pragma once

#include "console/FacilityDialogHost.h"

namespace rudavi {

class TMainForm;

class MainWindowFacilityDialogHost : public FacilityDialogHost {
public:
    explicit MainWindowFacilityDialogHost(TMainForm& form) : form_(form) {}
    PabxLink* CurrentLink() override;
    PabxConfig& Config() override;
    StateTables& Tables() override;
    FacilityQueue& Facilities() override;
    void SetHookState(uint8_t state) override;
    void RecomputeExtensionState(uint8_t code) override;
    std::optional<QString> AskPasswordEntry() override;

private:
    TMainForm& form_;
};

} // namespace rudavi
