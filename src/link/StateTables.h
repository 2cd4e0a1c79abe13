#pragma once
// The live state of the exchange as the monitoring windows draw it: one entry per extension number
// code, per trunk, per hunt group and per trunk group, the attendant queue and the group panels. The
// status events of the exchange keep these tables; the link-up rebuilds them from the configuration
// image. The main window owns the one instance; everything runs on the UI thread.
//
// The numbers kept as display states are the icon numbers of the monitoring windows' image lists.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace rudavi {

// Flag bits of an extension.
constexpr uint16_t kExtFlagEvent4 = 0x0001;  // event 4
constexpr uint16_t kExtFlagEvent5 = 0x0002;  // event 5
constexpr uint16_t kExtFlagEvent6 = 0x0004;  // event 6
constexpr uint16_t kExtFlagAbsent = 0x0008;  // event 7
constexpr uint16_t kExtFlagLocked = 0x0010;  // event 12
constexpr uint16_t kExtFlagEvent10 = 0x0020; // event 10
constexpr uint16_t kExtFlagQueued = 0x0100;  // waiting in this attendant's queue
constexpr uint16_t kExtFlagCalling = 0x0200; // event 2 sets it, event 1 clears it

// A state table entry for "nothing here".
constexpr uint8_t kNoEntry = 255;

// Display states of an extension. Where the exchange's meaning of an event is not known here, the state
// is named after the event that sets it.
constexpr uint32_t kExtStateBlank = 0;         // no extension under this number code, or its board is gone
constexpr uint32_t kExtStateIdle = 1;          // no call and no service flag
constexpr uint32_t kExtStateInCall = 2;        // the call was answered (event 1)
constexpr uint32_t kExtStateCalling = 3;       // calling (event 2)
constexpr uint32_t kExtStateRinging = 4;       // event 3
constexpr uint32_t kExtStateEvent4 = 5;        // kExtFlagEvent4
constexpr uint32_t kExtStateEvent5 = 6;        // kExtFlagEvent5
constexpr uint32_t kExtStateEvent6 = 7;        // kExtFlagEvent6
constexpr uint32_t kExtStateAbsent = 8;        // kExtFlagAbsent
constexpr uint32_t kExtStateEvent8 = 9;        // event 8
constexpr uint32_t kExtStateOtherConsole = 10; // taken by another console (events 24 and 35)
constexpr uint32_t kExtStateEvent10 = 11;      // kExtFlagEvent10
constexpr uint32_t kExtStateEvent11 = 12;      // event 11: this station's hook is then off
constexpr uint32_t kExtStateLocked = 13;       // kExtFlagLocked
constexpr uint32_t kExtStateEvent13 = 14;      // events 13 and 14
constexpr uint32_t kExtStateQueued = 21;       // waiting in this attendant's queue

// Display states of a trunk; the idle ones are also the icons of a trunk group (TrunkGroupIcon).
constexpr uint32_t kTrunkStateNone = 0;           // no trunk here, or not enabled in the image
constexpr uint32_t kTrunkStateOtherConsole = 10;  // seized by another console (events 18 and 35)
constexpr uint32_t kTrunkStateIdleAnalogue = 15;  // idle analogue trunk
constexpr uint32_t kTrunkStateSeized = 16;        // seized (event 18)
constexpr uint32_t kTrunkStateEvent19 = 17;       // event 19
constexpr uint32_t kTrunkStateEvent20 = 18;       // event 20
constexpr uint32_t kTrunkStateEvent21 = 19;       // event 21
constexpr uint32_t kTrunkStateEvent22 = 20;       // event 22 on a trunk enabled in the image
constexpr uint32_t kTrunkStateThisAttendant = 21; // seized by this station, an attendant
constexpr uint32_t kTrunkStateIdleDigital = 23;   // idle digital channel of this station's own group

// Icons of the main window's image list that the status events draw into the status images.
constexpr int kIconDayService = 38;     // Image2: day service
constexpr int kIconNightService = 39;   // Image2: night service
constexpr int kIconExecutiveTrunk = 40; // Image3: executive trunk on
constexpr int kIconLinkStatus = 41;     // Image4: bit 0 of event 42's status byte
constexpr int kIconLinkStatusBit1 = 42; // Image4: bits 0 and 1
constexpr int kIconLinkStatusBit2 = 43; // Image5: bit 2

struct ExtensionState {
    uint32_t state = 0;
    uint16_t flags = 0;
    bool operator==(const ExtensionState&) const = default;
};

// One caller number reported by the exchange (event 34) for a trunk call that is not ringing here yet.
struct CallerEntry {
    uint8_t trunk = 0;
    QString number;
};

struct StateTables {
    static constexpr int kExtensionCodes = 201;
    static constexpr int kTrunks = 64;
    static constexpr int kHuntGroups = 15;
    static constexpr int kTrunkGroups = 11;
    static constexpr int kQueueSlots = 20;
    static constexpr int kGroupPanelSize = 24; // 4 bytes of group data, then 20 member bytes

    // The extension slots of the largest model; the hunt-group table's entries beyond them belong to
    // no extension.
    static constexpr int kExtensionSlots = 168;

    StateTables() {
        QueueSlots.fill(kNoEntry);
        for (auto& panel : GroupPanel) panel.fill(kNoEntry);
        std::fill_n(ExtensionHuntGroups.begin(), kExtensionSlots, kNoEntry);
    }

    std::array<ExtensionState, kExtensionCodes> ExtensionStateTable{};
    std::array<uint32_t, kTrunks> TrunkStateTable{};
    std::array<uint32_t, kHuntGroups> HuntGroupState{};  // 1 = the group has members
    std::array<uint32_t, kTrunkGroups> TrunkGroupIcon{}; // 0 none, 15 analogue, 23 digital channels
    std::array<uint8_t, kQueueSlots> QueueSlots{};       // extension slots waiting, 255 = empty
    std::array<std::array<uint8_t, kGroupPanelSize>, kTrunkGroups> GroupPanel{};
    // The hunt group (0..14) of every extension slot, 255 = none. The hunt-group boards take their
    // members from it and the server station sends it whole to its consoles. Slots 0..167 start as
    // 255 and are rebuilt from the image whenever the image is replaced; 168..200 are no extension's
    // and stay 0.
    std::array<uint8_t, kExtensionCodes> ExtensionHuntGroups{};
    uint8_t ringingTrunk = kNoEntry; // trunk of the call ringing at this station, 255 = none
    // Caller numbers of trunk calls, in arrival order (the main window's string list).
    std::vector<CallerEntry> callerList;
};

} // namespace rudavi
