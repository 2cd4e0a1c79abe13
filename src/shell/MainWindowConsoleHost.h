// What the operator console needs of the main window (ConsoleHost), answered from the main window's
// own state: its link, image, state tables and flags, its hook state, the status events' redraw of an
// extension and the exchange's password dialog; the password dialog's link and modem mode. Held by the main
// window for the run. User-interface thread.
#pragma once

#include "console/ConsoleHost.h"
#include "console/PasswordDialogHost.h"

namespace rudavi {

class TMainForm;

class MainWindowConsoleHost : public ConsoleHost, public PasswordDialogHost {
public:
    explicit MainWindowConsoleHost(TMainForm& form) : form_(form) {}
    PabxLink* CurrentLink() override;
    PabxConfig& Config() override;
    StateTables& Tables() override;
    std::array<uint8_t, 4>& FacilityToggles() override;
    void SetHookState(uint8_t state) override;
    void RecomputeExtensionState(uint8_t code) override;
    bool AskPassword(int mode) override;
    void RefreshHuntGroupBoards() override;
    void RefreshHuntGroupBoard(int group) override;
    void SaveAllWindowPositions(bool rebuildBoards) override;
    void DrawBoardsPicture() override;
    DialWindow* DialPad() override;
    CellDetailPopup* DetailPopup() override;
    // PasswordDialogHost (the link is the one above).
    bool ModemMode() const override;

private:
    TMainForm& form_;
};

} // namespace rudavi
