// BoardSlots: the boards dialog without its widgets - which board types each slot of each model may
// hold, in the order its list shows them, the list entry of a stored type, the E1 button's rule, and
// the write of the installer's choice with its checks made before anything is written.
//
// The exchange keeps one board type per slot in a nibble of image bytes 1..8. A model has a fixed set
// of slots and each slot takes only the boards its backplane wires: the lists offer exactly those.
// Trunks beyond what the fitted boards carry do not exist for the exchange, so after a write every
// trunk from the boards' capacity up is switched off (never on again: a board added later leaves the
// installer to enable its trunks). QtCore only; user-interface thread.
#pragma once

#include "editors/EditorContext.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace rudavi::board_slots {

inline constexpr int kSlotCount = 16;

// Board type codes (a 4-bit code per slot).
inline constexpr uint8_t kNoBoard = 0;
inline constexpr uint8_t kEightExtensions = 1;
inline constexpr uint8_t kEightTrunks = 2;
inline constexpr uint8_t kFourTrunks = 3;
inline constexpr uint8_t kSingleE1 = 4;
inline constexpr uint8_t kSixteenExtensions = 5;
inline constexpr uint8_t kDualE1 = 6;
inline constexpr uint8_t kDigital = 7; // counted as digital, offered in no list
inline constexpr uint8_t kTwelveExtensions = 8;
inline constexpr uint8_t kTwoTrunks = 9;

// Model 72 has one slot for a digital board; its analogue ports sit in fixed positions that every
// write restates in slots 1..10.
inline constexpr std::array<uint8_t, 10> kModel72FixedSlots{11, 9, 10, 10, 10, 10, 10, 10, 12, 13};

// Language texts of the dialog (section "PrgCfgPl"). The name of board type t is key t + 1, and the
// exchange may report any byte as a type (the picture and the configuration report name it so): the
// dialog's own texts stand from key 300 up, beyond every type name, so that no reported type is ever
// named by a label or a question.
namespace text {
inline constexpr int kCaption = 0;
inline constexpr int kOwnTexts = 300;
inline constexpr int kMainBoardLabel = kOwnTexts + 15;
inline constexpr int kSlotPrefix = kOwnTexts + 16;
inline constexpr int kLastSlotLabel = kOwnTexts + 17;
inline constexpr int kLastSlotsCaption = kOwnTexts + 18;
inline constexpr int kLastSlotsQuestion = kOwnTexts + 19;
inline constexpr int kPairingCaption = kOwnTexts + 20;
inline constexpr int kPairingError = kOwnTexts + 21;
inline constexpr int kE1Button = kOwnTexts + 22;
inline constexpr int kImageReplaced = kOwnTexts + 25;
static_assert(kOwnTexts > 256, "a reported type byte (0..255) names keys 1..256");
} // namespace text

// The types slot `slot` of `model` may hold, in list order; empty for a slot the model does not have.
// On model 130, an exchange on line that reported version 2 cannot take the two-interface E1 board in
// slot 1, so it is left out there.
std::vector<uint8_t> AllowedTypes(int model, int slot, const EditorLinkView& link);

// The slot whose list decides the E1 button: slot 1 on model 130, slot 0 otherwise.
int E1Slot(int model);

// The list entry that shows `stored` in `allowed`, or none when the slot does not offer it.
std::optional<int> EntryOf(const std::vector<uint8_t>& allowed, uint8_t stored);

// The E1 button shows while the E1-capable list holds a digital board (types 4, 6, 7).
bool ShowsE1Button(std::optional<uint8_t> e1SlotChoice);
// The E1 interfaces handed to the digital trunk dialog: 1 for the single-interface board, else 2.
int E1InterfaceCount(std::optional<uint8_t> e1SlotChoice);

// The installer's choice: per slot the type its list shows, none when the list shows no selection.
using BoardChoices = std::array<std::optional<uint8_t>, kSlotCount>;

// Writes the choices into the image after the model's checks, then switches off the trunks beyond the
// new capacity. A slot without a choice keeps its stored type (storing anything else would remove or
// change a board the installer did not touch). Model 200 asks before boards in slots 13 and 14 and
// refuses the 16-extension board beside a 12-extension board (slots 5/6 and 7/8); a Cancel or a
// refusal writes nothing at all. Returns whether the image was written.
bool ApplyBoardTypes(EditorContext& context, const BoardChoices& choices);

} // namespace rudavi::board_slots
