// What the console's dial pad and quick-transfer dialog need of the main window (DialPadHost,
// TransferHost): its link and configuration image, and for the pad the main window's client area above
// its status bar, on the screen. Held by the main window for the run. User-interface thread.
#pragma once

#include "console/DialPadHost.h"
#include "console/TransferHost.h"

namespace rudavi {

class TMainForm;

class MainWindowDialHost : public DialPadHost, public TransferHost {
public:
    explicit MainWindowDialHost(TMainForm& form) : form_(form) {}
    PabxLink* CurrentLink() override;
    const PabxConfig& Config() const override;
    QRect PadArea() const override;

private:
    TMainForm& form_;
};

} // namespace rudavi
