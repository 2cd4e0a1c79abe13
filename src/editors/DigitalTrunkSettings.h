// DigitalTrunkSettings: what the digital trunk dialog shows and stores of the exchange's E1 interfaces
// (digital trunks 0 and 1), kept apart from the window so that it can be driven headless. Per interface
// and direction the R2 line signalling (R2 digital or R2 analogue) and the register signalling (MFC or
// DTMF); whether the interface's channels form a trunk group of their own, and which; the three options
// of the Argentine R2 variant; caller identification, direct dial-in (DDR) and its digit count.
//
// An interface's channels are trunks: interface 0 carries trunks 0..ch0-1 and interface 1 the ch0..ch0+
// ch1-1 that follow, chN being the channels its two bases hold. When an interface forms its own trunk
// group, every one of its trunks is put in that group, enabled, without BCC, dial type and caller-ID
// bits clear; a trunk elsewhere in the same group would mix analogue and E1 lines, so it moves to
// group 10. QtCore only; user-interface thread.
#pragma once

#include "config/PabxConfig.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace rudavi::digital_trunks {

constexpr int kInterfaces = 2;
constexpr int kBases = 2;
constexpr int kChannels = 30;
constexpr int kVariantFlags = 3;
// The trunk group a trunk is moved to when an E1 interface claims its group.
constexpr int kSpareTrunkGroup = 10;
// Stored line signalling; any other value shows neither choice and is stored back as R2 analogue.
constexpr uint8_t kR2Digital = 0;
constexpr uint8_t kR2Analogue = 2;
// Stored register signalling.
constexpr uint8_t kMfc = 0;
constexpr uint8_t kDtmf = 1;
// The group lists offer the trunk groups 0..9 (group 10 is where displaced trunks go).
constexpr int kOwnGroupChoices = 10;

// One interface as the dialog holds it. A choice that shows neither button is nullopt.
struct InterfaceChoices {
    std::optional<bool> lineIncomingDigital; // true R2 digital, false R2 analogue
    std::optional<bool> lineOutgoingDigital;
    std::optional<bool> registerIncomingMfc; // true MFC, false DTMF
    std::optional<bool> registerOutgoingMfc;
    bool ownGroupOffered = false;                             // its own-group box is shown
    bool ownGroup = false;                                    // ... and checked
    int group = -1;                                           // the chosen trunk group, -1 none
    std::array<std::optional<bool>, kVariantFlags> variant{}; // true yes, false no
    std::optional<bool> callerId;
    std::optional<bool> ddr;
    int digits = 3; // DDR digits, 3 or 4
};

struct Choices {
    int e1Count = 1;          // 1 or 2 interfaces
    bool variantMode = false; // "Argent" was on when the dialog was shown
    std::array<InterfaceChoices, kInterfaces> interfaces{};
};

// The trunks [first, first + count) of interface b.
struct TrunkRange {
    int first = 0;
    int count = 0;
    bool Contains(int t) const { return t >= first && t < first + count; }
};
TrunkRange InterfaceTrunks(const PabxConfig& config, int b);

// The trunk group of interface b's first trunk, as the group list selects it: -1 when it has none or no
// item of the list says it.
int StoredOwnGroupChoice(const PabxConfig& config, int b);

// The choices loaded from the image for `e1Count` interfaces. Only the interface that may form its own
// group offers it (interface 0 with one E1, interface 1 with two); while it is checked, its DDR digits are
// fixed at 3, interface 0's DDR at yes and interface 1's caller identification at yes. The variant
// options are loaded only in variant mode.
Choices LoadChoices(const PabxConfig& config, int e1Count, bool variantMode);

// The interface whose own-group box is checked with no group chosen, nullopt when there is none.
std::optional<int> OwnGroupWithoutGroup(const Choices& choices);

// Writes the choices into the image in this order: trunks of the claimed group outside the interface
// move to group 10 (`warnMove` is called once, with the group, before the first one moves); the
// signalling; the own-group bits; the interface's trunks; the variant bits (variant mode only); caller
// identification, DDR and digit count. Interface 1 is written only with two E1, except its own-group bit,
// which is cleared with one. Returns false, writing nothing, when an own group has no group chosen.
bool StoreChoices(PabxConfig& config, const Choices& choices, const std::function<void(int group)>& warnMove);

} // namespace rudavi::digital_trunks
