// FacilityDialogHost: what the small facility dialogs of the console (the password changes, the
// extension lock, the mobile extension, the follow-me, overflow and divert, the recorded messages and
// the greeting) need of the main window: the link they send through, the image they check numbers
// against, the extensions' state table, the attendant's hook state, the facility queue and the
// exchange's password dialog in its entry mode. The main window provides it; tests give their own.
// User-interface thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace rudavi {

class FacilityQueue;
class PabxConfig;
class PabxLink;
struct StateTables;

class FacilityDialogHost {
public:
    virtual ~FacilityDialogHost() = default;
    // Null while no link is open.
    virtual PabxLink* CurrentLink() = 0;
    virtual PabxConfig& Config() = 0;
    virtual StateTables& Tables() = 0;
    // The console's facility queue, one command per tick.
    virtual FacilityQueue& Facilities() = 0;
    // 1 = off hook (line taken), 0 = on hook.
    virtual void SetHookState(uint8_t state) = 0;
    // The exchange's password dialog in its entry mode (3): the digits typed when it ended with OK,
    // nothing when it was cancelled. The dialog only checks the length; the caller sends the digits.
    virtual std::optional<QString> AskPasswordEntry() = 0;
};

} // namespace rudavi
