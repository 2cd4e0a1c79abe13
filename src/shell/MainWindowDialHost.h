// What the console's dial pad and quick-transfer dialog need of the main window (DialPadHost,
// TransferHost), built from the named parts it uses (Parts): the link and the configuration image, and
// for the pad the main window's client area above its status bar, on the screen. Held by the main
// window for the run. User-interface thread.
#pragma once

#include "console/DialPadHost.h"
#include "console/TransferHost.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowServices.h"

namespace rudavi {

class MainWindowDialHost : public DialPadHost, public TransferHost {
public:
    // What the pad and the dialog are lent of the main window.
    struct Parts {
        const PabxConfig& config;
        // The link.
        const MainWindowServices& services;
        // The window area the pad first opens in.
        const MainWindowChrome& chrome;
    };
    explicit MainWindowDialHost(Parts parts) : parts_(std::move(parts)) {}
    PabxLink* CurrentLink() override;
    const PabxConfig& Config() const override;
    QRect PadArea() const override;

private:
    Parts parts_;
};

} // namespace rudavi
