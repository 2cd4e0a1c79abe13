/*
 * Builds each model's per-slot board lists, finds the list entry that shows a stored type, decides
 * the E1 button, and writes the installer's board choices into the configuration. AllowedTypes
 * fills the slot lists and EntryOf picks their selection. ApplyBoardTypes runs its two checks
 * first, and either can stop it before any SetBoardType call. Only then does it write the slots
 * and switch off the trunks the new boards cannot carry. All state lives in the PabxConfig reached
 * through the EditorContext.
 */
#include "editors/BoardSlots.h"
#include "config/PabxConfig.h"

#include <algorithm>

// lang-texts: PrgCfgPl 318..321

namespace rudavi::board_slots {

namespace {

using Types = std::vector<uint8_t>;

// Model 130's lists, slot by slot. Slot 1's list ends with kDualE1, so AllowedTypes can drop that
// board with a pop_back. Any other slot number, negative ones too, gets an empty list.
Types Model130Slot(int slot) {
    switch (slot) {
    case 0: // the main board with its 12 extensions: always fitted
        return {kTwelveExtensions};
    case 1:
        return {kNoBoard, kEightTrunks, kFourTrunks, kSingleE1, kDualE1};
    case 2:
    case 3:
        return {kNoBoard, kTwelveExtensions, kEightExtensions, kEightTrunks, kFourTrunks};
    case 4:
    case 5:
        return {kNoBoard, kTwelveExtensions, kEightExtensions, kEightTrunks, kFourTrunks, kSixteenExtensions};
    case 6:
        return {kNoBoard, kTwoTrunks};
    default:
        return {};
    }
}

// Model 200 has slots 0..15. Slot 0 takes the E1 boards, slot 15 only the two-trunk board, and
// slots 5 and 7 alone add the 16-extension board.
Types Model200Slot(int slot) {
    if (slot == 0) return {kNoBoard, kEightTrunks, kFourTrunks, kSingleE1, kDualE1};
    if (slot >= 1 && slot <= 4) return {kNoBoard, kEightExtensions, kEightTrunks, kFourTrunks};
    if (slot == 5 || slot == 7)
        return {kNoBoard, kTwelveExtensions, kEightExtensions, kEightTrunks, kFourTrunks, kSixteenExtensions};
    if (slot == 6 || (slot >= 8 && slot <= 14))
        return {kNoBoard, kTwelveExtensions, kEightExtensions, kEightTrunks, kFourTrunks};
    if (slot == 15) return {kNoBoard, kTwoTrunks};
    return {};
}

// An empty choice (a list with no selection) matches no type, so it counts neither as "no board"
// nor as any board.
bool Is(const std::optional<uint8_t>& choice, uint8_t type) {
    return choice && *choice == type;
}

} // namespace

std::vector<uint8_t> AllowedTypes(int model, int slot, const EditorLinkView& link) {
    switch (model) {
    case kModel130: {
        Types types = Model130Slot(slot);
        // Removes the last entry, kDualE1, only when the exchange is present, on line and reported
        // variant 2. Off line, the full list stays.
        if (slot == 1 && link.present && link.onLine != 0 && link.variant == 2) types.pop_back();
        return types;
    }
    case kModel200:
        return Model200Slot(slot);
    case kModel72:
        return slot == 0 ? Types{kNoBoard, kSingleE1} : Types{};
    default:
        return {};
    }
}

// The slot comes from the model's limits. An unknown model, with no limits, falls back to slot 0.
int E1Slot(int model) {
    const std::optional<ModelLimits> limits = PabxConfig::LimitsOfModel(model);
    return limits ? limits->e1Slot : 0;
}

// The entry is the type's position in the list. For example, allowed {0, 2, 3, 4, 6} with stored 4
// gives entry 3. A stored 1 gives none.
std::optional<int> EntryOf(const std::vector<uint8_t>& allowed, uint8_t stored) {
    const auto it = std::find(allowed.begin(), allowed.end(), stored);
    if (it == allowed.end()) return std::nullopt;
    return static_cast<int>(it - allowed.begin());
}

bool ShowsE1Button(std::optional<uint8_t> choice) {
    return Is(choice, kSingleE1) || Is(choice, kDualE1) || Is(choice, kDigital);
}

// Any choice other than the single E1 board, an empty one included, yields 2.
int E1InterfaceCount(std::optional<uint8_t> choice) {
    return Is(choice, kSingleE1) ? 1 : 2;
}

bool ApplyBoardTypes(EditorContext& context, const BoardChoices& choices) {
    PabxConfig& config = context.Config();
    const int model = config.Model();
    // The clamp keeps the write loop from indexing choices past their 16 entries, whatever slot
    // count the configuration reports.
    const int slotCount = std::min(config.BoardSlotCount(), kSlotCount);
    const auto lang = [&](int key) { return context.GetLangText(key, LangSection::PrgCfgPl); };

    const ModelLimits& limits = config.Limits();
    // Slots 13 and 14 share the exchange's last bus lines with equipment that not every cabinet has: the
    // installer confirms them on every write. A list without a selection is not "no board".
    if (limits.sharedLastSlots && (!Is(choices[13], kNoBoard) || !Is(choices[14], kNoBoard))) {
        // A Cancel returns false here, before any slot is written.
        if (!context.EditorPrompts().Confirm(lang(text::kLastSlotsQuestion), lang(text::kLastSlotsCaption)))
            return false;
    }
    // A 16-extension board takes the next slot's lines as well, so a 12-extension board cannot sit beside
    // it.
    if (limits.sixteenBoardTakesNextSlot &&
        ((Is(choices[5], kSixteenExtensions) && Is(choices[6], kTwelveExtensions)) ||
         (Is(choices[7], kSixteenExtensions) && Is(choices[8], kTwelveExtensions)))) {
        // Reached only after the confirmation above was given. The refusal still writes nothing.
        context.EditorPrompts().Error(lang(text::kPairingError), lang(text::kPairingCaption));
        return false;
    }

    // Model 72 writes slot 0 from the choice, then restates fixed slots 1..10 from
    // kModel72FixedSlots on every write.
    if (IsModel72(model)) {
        if (choices[0]) config.SetBoardType(0, *choices[0]);
        for (int s = 1; s <= static_cast<int>(kModel72FixedSlots.size()); ++s)
            config.SetBoardType(s, kModel72FixedSlots[s - 1]);
        // Without the E1 board the fixed trunks are all there is: digital trunk 0 keeps no channels.
        if (config.BoardType(0) == kNoBoard) {
            // The check reads the stored type after the write, so a slot 0 kept because its list
            // had no selection counts as well. Both channel masks of digital trunk 0 are cleared.
            config.SetDigitalTrunkChannelMask(0, 0, 0);
            config.SetDigitalTrunkChannelMask(0, 1, 0);
        }
    } else {
        for (int s = 0; s < slotCount; ++s)
            if (choices[s]) config.SetBoardType(s, *choices[s]);
    }

    const int capacity = config.TrunkCapacity();
    // For example, with a capacity of 8 and 12 trunks, trunks 8..11 are disabled. When the
    // capacity reaches the trunk count, the loop does nothing.
    for (int t = capacity; t < config.TrunkCount(); ++t) config.SetTrunkEnabled(t, 0);
    return true;
}

} // namespace rudavi::board_slots
