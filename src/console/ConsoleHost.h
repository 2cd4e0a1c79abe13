// ConsoleHost: what the operator console needs of the main window - the link object, the
// configuration image, the state tables the status events keep, the attendant's toggles and hook state,
// the exchange's password dialog and the window layout. The console finds its open windows itself
// (MonitoringWindows), and is handed the status events that redraw an extension whose flags changed. The main
// window provides it; tests give their own. User-interface thread.
#pragma once

#include <array>
#include <cstdint>

namespace rudavi {

class CellDetailPopup;
class DialWindow;
class PabxConfig;
class PabxLink;
struct StateTables;

class ConsoleHost {
public:
    virtual ~ConsoleHost() = default;
    // Null while no link is open.
    virtual PabxLink* CurrentLink() = 0;
    virtual PabxConfig& Config() = 0;
    virtual StateTables& Tables() = 0;
    // The value the compulsory-attendance, absent, mute and busy-recall keys send next (each 1 at the
    // start of a run; the exchange never reports them back).
    virtual std::array<uint8_t, 4>& FacilityToggles() = 0;
    // 1 = off hook (line taken), 0 = on hook.
    virtual void SetHookState(uint8_t state) = 0;
    // The exchange's password dialog, modally, in `mode` (0 the programming password, 1 lock the own
    // extension, 2 unlock it); true when it ended with OK. The dialog has the exchange check the digits.
    virtual bool AskPassword(int mode) = 0;
    // The window layout: every open window redrawn (with `rebuildBoards` the boards are rebuilt
    // where they are).
    virtual void SaveAllWindowPositions(bool rebuildBoards) = 0;
    // The dial pad and the cell detail popup; null while the program has none.
    virtual DialWindow* DialPad() = 0;
    virtual CellDetailPopup* DetailPopup() = 0;
};

} // namespace rudavi
