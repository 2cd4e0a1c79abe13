// What the operator console and its windows need of the main window, built from the named parts it
// uses (Parts): for the console (ConsoleHost) the link, the image, the state tables and the facility
// toggles, the hook state, the exchange's password dialog, the dial pad and the cell detail popup in
// force, and the window layout's answers to the exchange's reports; for the password dialog
// (PasswordDialogHost) the link and the modem mode; for the small facility dialogs (FacilityDialogHost)
// besides the console's the facility queue and the password dialog in its entry mode; for the dial pad
// and the quick transfer (DialPadHost, TransferHost) the link, the image and the main window's client
// area above its status bar, on the screen. Held by the main window for the run. User-interface thread.
#pragma once

#include "console/ConsoleHost.h"
#include "console/DialPadHost.h"
#include "console/FacilityDialogHost.h"
#include "console/PasswordDialogHost.h"
#include "console/TransferHost.h"
#include "shell/MainWindowServices.h"

#include <functional>

namespace rudavi {

class MainWindowChrome;
class MainWindowViews;
class PasswordPrompt;

// The console's windows and queue in force, which the host asks for at each call: each may be a
// test's, and the dial pad and the password dialog are made at their first use. The console's part of
// the main window (MainWindowConsole) implements it and owns the host.
class ConsoleInForce {
public:
    virtual PasswordPrompt& Password() = 0;
    virtual DialWindow* DialPad() = 0;
    virtual CellDetailPopup* DetailPopup() const = 0;
    virtual FacilityQueue& Facilities() = 0;
    // The open link is a modem's.
    virtual bool ModemMode() const = 0;

protected:
    ~ConsoleInForce() = default;
};

class MainWindowConsoleHost : public ConsoleHost,
                              public PasswordDialogHost,
                              public FacilityDialogHost,
                              public DialPadHost,
                              public TransferHost {
public:
    // What the console is lent of the main window. The console's dial pad, popup, password dialog and
    // facility queue are asked for at each call (each may be a test's, and a test's timer makes the queue
    // anew), and so is the modem, which comes and goes.
    struct Parts {
        PabxConfig& config;
        StateTables& tables;
        std::array<uint8_t, 4>& facilityToggles;
        // The link.
        const MainWindowServices& services;
        // The window's hook key, and the window area the dial pad first opens in.
        MainWindowChrome& chrome;
        ConsoleInForce& console;
    };
    explicit MainWindowConsoleHost(Parts parts) : parts_(std::move(parts)) {}
    PabxLink* CurrentLink() override;
    PabxConfig& Config() override { return parts_.config; }
    const PabxConfig& Config() const override { return parts_.config; }
    StateTables& Tables() override;
    std::array<uint8_t, 4>& FacilityToggles() override;
    void SetHookState(uint8_t state) override;
    // The monitoring views, made after the console: the layout redrawn from then on.
    void ConnectViews(MainWindowViews& views) { views_ = &views; }
    bool AskPassword(int mode) override;
    void SaveAllWindowPositions(bool rebuildBoards) override;
    DialWindow* DialPad() override;
    CellDetailPopup* DetailPopup() override;
    // PasswordDialogHost (the link is the one above).
    bool ModemMode() const override;
    // FacilityDialogHost (the rest is the console's above).
    FacilityQueue& Facilities() override;
    std::optional<QString> AskPasswordEntry() override;
    // DialPadHost and TransferHost (the link and the image are the ones above).
    QRect PadArea() const override;

private:
    Parts parts_;
    MainWindowViews* views_ = nullptr;
};

} // namespace rudavi
