#pragma once
// The live state of the exchange as the monitoring windows draw it: one entry per extension number
// code, per trunk, per hunt group and per trunk group, the attendant queue and the group panels. The
// status events of the exchange keep these tables; the link-up rebuilds them from the configuration
// image. The main window owns the one instance; everything runs on the UI thread.
//
// The numbers kept as display states are the icon numbers of the monitoring windows' image lists.
#include <QByteArray>
#include <QString>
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

    StateTables() {
        QueueSlots.fill(kNoEntry);
        for (auto& panel : GroupPanel) panel.fill(kNoEntry);
    }

    std::array<ExtensionState, kExtensionCodes> ExtensionStateTable{};
    std::array<uint32_t, kTrunks> TrunkStateTable{};
    std::array<uint32_t, kHuntGroups> HuntGroupState{};  // 1 = the group has members
    std::array<uint32_t, kTrunkGroups> TrunkGroupIcon{}; // 0 none, 15 analogue, 23 digital channels
    std::array<uint8_t, kQueueSlots> QueueSlots{};       // extension slots waiting, 255 = empty
    std::array<std::array<uint8_t, kGroupPanelSize>, kTrunkGroups> GroupPanel{};
    uint8_t ringingTrunk = kNoEntry; // trunk of the call ringing at this station, 255 = none
    // Caller numbers of trunk calls, in arrival order (the main window's string list).
    std::vector<CallerEntry> callerList;
};

} // namespace rudavi
