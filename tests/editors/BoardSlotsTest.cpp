// The boards dialog's logic over small images: the lists each model's slots offer, the entry of a
// stored type, the E1 button's rule, and the write with its checks (model 200's question and pairing
// refusal), the fixed slots of model 72 and the trunks switched off beyond the boards' capacity.
#include "editors/BoardSlots.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using namespace board_slots;
using test::FakeEditorContext;
using test::NumberedConfig;
using test::ScriptedPrompts;
using Types = std::vector<uint8_t>;

// Prompt texts and captions are compared as "section/id" strings, so the expected ones are built
// from this section number.
constexpr int kPl = static_cast<int>(LangSection::PrgCfgPl);

// Copies the whole configuration image so that a test can prove a refused or cancelled write
// changed nothing.
QByteArray Image(const PabxConfig& config) {
    return QByteArray(reinterpret_cast<const char*>(config.Image().data()),
                      static_cast<int>(config.Image().size()));
}

// Reads a little-endian 32-bit value at a byte offset. For example, bytes 01 00 00 80 give
// 0x80000001.
uint32_t U32At(const PabxConfig& config, int offset) {
    const auto& image = config.Image();
    return uint32_t(image[offset]) | uint32_t(image[offset + 1]) << 8 | uint32_t(image[offset + 2]) << 16 |
           uint32_t(image[offset + 3]) << 24;
}

// The choices the lists show when each slot shows its stored type (none where it is not offered).
BoardChoices StoredChoices(const PabxConfig& config, const EditorLinkView& link = {}) {
    // Value-initialised, so every slot starts with no choice.
    BoardChoices choices{};
    for (int s = 0; s < kSlotCount; ++s) {
        const Types allowed = AllowedTypes(config.Model(), s, link);
        // EntryOf gives the index of the stored type in the slot's list, so the chosen value is
        // the stored type itself. A stored type the list does not offer leaves the slot without a
        // choice.
        if (const auto entry = EntryOf(allowed, config.BoardType(s))) choices[s] = allowed[*entry];
    }
    return choices;
}

// Switches every trunk on, so a test can see which ones a write switches off.
void EnableAllTrunks(PabxConfig& config) {
    for (int t = 0; t < config.TrunkCount(); ++t) config.SetTrunkEnabled(t, 1);
}

// One expected AllowedTypes result, named for the failure message.
struct ListCase {
    const char* name;
    int model;
    int slot;
    Types allowed;
};

// Vectors compare element by element, so these pin the order the lists show as well as their
// contents. An empty list means the slot offers nothing: model 130 has no slot 7, and model 72's
// slot 1 is fixed.
TEST(BoardSlots, EachModelsSlotsOfferTheirTypesInListOrder) {
    const ListCase cases[] = {
        {"130 main board", 130, 0, {8}},
        {"130 E1 slot", 130, 1, {0, 2, 3, 4, 6}},
        {"130 slot 2", 130, 2, {0, 8, 1, 2, 3}},
        {"130 slot 3", 130, 3, {0, 8, 1, 2, 3}},
        {"130 slot 4", 130, 4, {0, 8, 1, 2, 3, 5}},
        {"130 slot 5", 130, 5, {0, 8, 1, 2, 3, 5}},
        {"130 slot 6", 130, 6, {0, 9}},
        {"130 has no slot 7", 130, 7, {}},
        {"200 E1 slot", 200, 0, {0, 2, 3, 4, 6}},
        {"200 slot 1", 200, 1, {0, 1, 2, 3}},
        {"200 slot 4", 200, 4, {0, 1, 2, 3}},
        {"200 slot 5", 200, 5, {0, 8, 1, 2, 3, 5}},
        {"200 slot 6", 200, 6, {0, 8, 1, 2, 3}},
        {"200 slot 7", 200, 7, {0, 8, 1, 2, 3, 5}},
        {"200 slot 8", 200, 8, {0, 8, 1, 2, 3}},
        {"200 slot 14", 200, 14, {0, 8, 1, 2, 3}},
        {"200 slot 15", 200, 15, {0, 9}},
        {"72 E1 slot", 72, 0, {0, 4}},
        {"72 fixed slot", 72, 1, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AllowedTypes(c.model, c.slot, {}), c.allowed) << c.name;
}

// Type 6 is dropped from slot 1 only for model 130 on line at version 2. Each later check changes
// one of those conditions and gets the full list back.
TEST(BoardSlots, Model130AtVersion2OnLineOffersNoDualE1InSlot1) {
    EditorLinkView link;
    link.present = true;
    link.onLine = 1;
    link.variant = 2;
    EXPECT_EQ(AllowedTypes(130, 1, link), (Types{0, 2, 3, 4}));
    EXPECT_EQ(AllowedTypes(200, 0, link), (Types{0, 2, 3, 4, 6})) << "only model 130";
    link.onLine = 0;
    EXPECT_EQ(AllowedTypes(130, 1, link), (Types{0, 2, 3, 4, 6})) << "off line";
    link.onLine = 1;
    link.variant = 3;
    EXPECT_EQ(AllowedTypes(130, 1, link), (Types{0, 2, 3, 4, 6})) << "other version";
}

TEST(BoardSlots, StoredTypeSelectsItsFirstEntryOrNone) {
    // Type 1 sits at index 2 of {0, 8, 1, 2, 3}, because type 8 comes second in the list.
    EXPECT_EQ(EntryOf({0, 8, 1, 2, 3}, 1), 2);
    EXPECT_EQ(EntryOf({0, 4}, 4), 1);
    EXPECT_EQ(EntryOf({0, 4}, 0), 0);
    EXPECT_EQ(EntryOf({0, 4}, 6), std::nullopt);
    EXPECT_EQ(EntryOf({0, 2, 3, 4}, 6), std::nullopt);
}

TEST(BoardSlots, E1ButtonShowsForDigitalBoardsAndTellsTheInterfaces) {
    EXPECT_TRUE(ShowsE1Button(kSingleE1));
    EXPECT_TRUE(ShowsE1Button(kDualE1));
    EXPECT_TRUE(ShowsE1Button(kDigital));
    EXPECT_FALSE(ShowsE1Button(kNoBoard));
    EXPECT_FALSE(ShowsE1Button(kEightTrunks));
    EXPECT_FALSE(ShowsE1Button(std::nullopt));
    EXPECT_EQ(E1InterfaceCount(kSingleE1), 1);
    EXPECT_EQ(E1InterfaceCount(kDualE1), 2);
    EXPECT_EQ(E1InterfaceCount(kDigital), 2);
    // E1Slot is the slot whose list carries the E1 types in the tables above: slot 1 on model 130
    // and slot 0 on the others.
    EXPECT_EQ(E1Slot(130), 1);
    EXPECT_EQ(E1Slot(200), 0);
    EXPECT_EQ(E1Slot(72), 0);
}

TEST(BoardSlots, Model72WritesTheFixedSlotsAndClearsDigitalTrunk0WithoutABoard) {
    PabxConfig config = NumberedConfig(72, {4});
    config.Image()[6] = 0x37; // slot 10 high nibble, slot 11 low nibble
    // Both channel masks of digital trunk 0 are made non-zero, and the asserts read them back at
    // their image offsets. This shows they were in place before the write.
    config.SetDigitalTrunkChannelMask(0, 0, 0x7FFF);
    config.SetDigitalTrunkChannelMask(0, 1, 0x7FFF0000);
    ASSERT_NE(U32At(config, 3342), 0u);
    ASSERT_NE(U32At(config, 3355), 0u);
    FakeEditorContext context(config);

    BoardChoices choices{};
    // Only the E1 slot is chosen, yet the write still puts model 72's fixed slot types into the
    // image.
    choices[0] = kNoBoard;
    EXPECT_TRUE(ApplyBoardTypes(context, choices));

    const auto& image = context.config.Image();
    // Five bytes from offset 1 are compared as hex with the fixed layout that the write stores.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&image[1]), 5).toHex(), "0b9aaaaaac");
    EXPECT_EQ(image[6], 0xD7) << "slot 10 written, slot 11 kept";
    // With no board in the E1 slot, both masks of digital trunk 0 are cleared to zero.
    EXPECT_EQ(U32At(context.config, 3342), 0u);
    EXPECT_EQ(U32At(context.config, 3355), 0u);
    // A model 72 write raises no question or error.
    EXPECT_TRUE(context.prompts.boxes.empty());
}

TEST(BoardSlots, Model72WithTheE1BoardKeepsItsChannels) {
    PabxConfig config = NumberedConfig(72, {0});
    config.SetDigitalTrunkChannelMask(0, 0, 0x7FFF);
    FakeEditorContext context(config);
    BoardChoices choices{};
    choices[0] = kSingleE1;
    EXPECT_TRUE(ApplyBoardTypes(context, choices));
    EXPECT_EQ(context.config.BoardType(0), kSingleE1);
    // The single E1 board keeps the channel mask that was set before the write.
    EXPECT_EQ(context.config.DigitalChannelMask(0, 0), 0x7FFFu);
}

TEST(BoardSlots, Model200RefusesThe16ExtensionBoardBesideA12ExtensionBoard) {
    struct Case {
        const char* name;
        int slot16;
        uint8_t beside;
        bool stored;
    };
    // The 16-extension board goes in slot 5 or 7, paired with the next slot. Only a 12-extension
    // board beside it is refused.
    const Case cases[] = {
        {"slots 5 and 6, 12 extensions beside", 5, kTwelveExtensions, false},
        {"slots 7 and 8, 12 extensions beside", 7, kTwelveExtensions, false},
        {"slots 5 and 6, 8 extensions beside", 5, kEightExtensions, true},
        {"slots 7 and 8, no board beside", 7, kNoBoard, true},
    };
    for (const auto& c : cases) {
        FakeEditorContext context(NumberedConfig(200, {2, 1}));
        BoardChoices choices = StoredChoices(context.config);
        // Slots from 2 onward are cleared so that only the pair under test carries boards.
        for (int s = 2; s < kSlotCount; ++s) choices[s] = kNoBoard;
        choices[c.slot16] = kSixteenExtensions;
        choices[c.slot16 + 1] = c.beside;
        const QByteArray before = Image(context.config);

        EXPECT_EQ(ApplyBoardTypes(context, choices), c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(context.config.BoardType(c.slot16), kSixteenExtensions) << c.name;
            EXPECT_EQ(context.config.BoardType(c.slot16 + 1), c.beside) << c.name;
            EXPECT_TRUE(context.prompts.boxes.empty()) << c.name;
        } else {
            // A refusal writes nothing and shows exactly one error box.
            EXPECT_EQ(Image(context.config), before) << c.name;
            ASSERT_EQ(context.prompts.boxes.size(), 1u) << c.name;
            EXPECT_EQ(context.prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
            EXPECT_EQ(context.prompts.boxes[0].text, QStringLiteral("%1/321").arg(kPl));
            EXPECT_EQ(context.prompts.boxes[0].caption, QStringLiteral("%1/320").arg(kPl));
        }
    }
}

TEST(BoardSlots, Model200AsksBeforeBoardsInTheLastSlotsAndCancelStoresNothing) {
    for (const int slot : {13, 14}) {
        for (const bool ok : {false, true}) {
            FakeEditorContext context(NumberedConfig(200, {2}));
            // All trunks are switched on, so the capacity check after a confirmed write can be
            // seen.
            EnableAllTrunks(context.config);
            BoardChoices choices{};
            for (int s = 0; s < kSlotCount; ++s) choices[s] = kNoBoard;
            choices[0] = kFourTrunks; // also a change the Cancel must not store
            choices[slot] = kEightTrunks;
            // The single scripted answer goes to the one confirm box that slots 13 and 14 raise.
            context.prompts.answers = {ok};
            const QByteArray before = Image(context.config);

            EXPECT_EQ(ApplyBoardTypes(context, choices), ok);
            ASSERT_EQ(context.prompts.boxes.size(), 1u);
            EXPECT_EQ(context.prompts.boxes[0].kind, ScriptedPrompts::Kind::Confirm);
            EXPECT_EQ(context.prompts.boxes[0].text, QStringLiteral("%1/319").arg(kPl));
            EXPECT_EQ(context.prompts.boxes[0].caption, QStringLiteral("%1/318").arg(kPl));
            if (ok) {
                EXPECT_EQ(context.config.BoardType(slot), kEightTrunks);
                EXPECT_EQ(context.config.BoardType(0), kFourTrunks);
                // Four trunks from slot 0 and eight from the last slot give a capacity of 12.
                // Trunk 11 stays on and trunk 12 goes off.
                EXPECT_EQ(context.config.GetTrunkEnabled(11), 1) << "capacity 12";
                EXPECT_EQ(context.config.GetTrunkEnabled(12), 0);
            } else {
                // Declining stores neither the last-slot board nor the slot 0 change, and switches
                // off no trunk.
                EXPECT_EQ(Image(context.config), before) << "slot " << slot << ": no board and no trunk";
            }
        }
    }
}

TEST(BoardSlots, Model200ListWithoutSelectionInTheLastSlotsAsksToo) {
    FakeEditorContext context(NumberedConfig(200, {2}));
    BoardChoices choices{};
    for (int s = 0; s < 13; ++s) choices[s] = kNoBoard;
    // Slot 13 is left without a choice, and that alone still raises the question. Declining it
    // makes the write return false.
    choices[14] = kNoBoard; // slot 13 shows nothing
    context.prompts.answers = {false};
    EXPECT_FALSE(ApplyBoardTypes(context, choices));
    EXPECT_EQ(context.prompts.Count(ScriptedPrompts::Kind::Confirm), 1);
}

TEST(BoardSlots, Model130SwitchesOffTrunksBeyondTheBoardsAndNeverOnAgain) {
    FakeEditorContext context(NumberedConfig(130, {8, 0, 0, 0, 0, 0, 0}));
    EnableAllTrunks(context.config);
    // Trunks 1 and 5 are off beforehand, which shows that trunks below capacity keep their state
    // rather than being switched on.
    for (const int t : {1, 5}) context.config.SetTrunkEnabled(t, 0); // below capacity: untouched
    BoardChoices choices = StoredChoices(context.config);
    choices[1] = kEightTrunks;
    // Eight trunks in slot 1 plus two in slot 6 give a capacity of 10. The main board in slot 0
    // adds none.
    choices[6] = kTwoTrunks;

    ASSERT_TRUE(ApplyBoardTypes(context, choices));
    ASSERT_EQ(context.config.TrunkCapacity(), 10);
    for (int t = 0; t < 10; ++t) EXPECT_EQ(context.config.GetTrunkEnabled(t), t == 1 || t == 5 ? 0 : 1) << t;
    for (int t = 10; t < context.config.TrunkCount(); ++t)
        EXPECT_EQ(context.config.GetTrunkEnabled(t), 0) << t;
    // The write changes only the enabled flags; the trunk count stays at 64.
    EXPECT_EQ(context.config.TrunkCount(), 64);

    // Another eight trunks raise the capacity to 18, but trunks 10 to 17 stay off. A larger
    // capacity never switches trunks back on.
    choices[2] = kEightTrunks; // a bigger set of boards
    ASSERT_TRUE(ApplyBoardTypes(context, choices));
    EXPECT_EQ(context.config.TrunkCapacity(), 18);
    for (int t = 10; t < context.config.TrunkCount(); ++t)
        EXPECT_EQ(context.config.GetTrunkEnabled(t), 0) << t;
}

TEST(BoardSlots, Model130AtVersion2KeepsTheStoredDualE1) {
    EditorLinkView link;
    link.present = true;
    link.onLine = 1;
    link.variant = 2;
    FakeEditorContext context(NumberedConfig(130, {8, 6, 1}));
    // The context carries the same link, so the write works from the same shortened slot 1 list as
    // the choices.
    context.link = link;
    const Types allowed = AllowedTypes(130, 1, link);
    EXPECT_EQ(allowed.size(), 4u);
    EXPECT_EQ(EntryOf(allowed, context.config.BoardType(1)), std::nullopt);

    BoardChoices choices = StoredChoices(context.config, link);
    // The stored dual E1 is not offered, so slot 1 has no choice. The write below keeps type 6
    // there while it stores slot 2.
    EXPECT_FALSE(choices[1].has_value());
    choices[2] = kTwelveExtensions;
    ASSERT_TRUE(ApplyBoardTypes(context, choices));
    EXPECT_EQ(context.config.BoardType(1), kDualE1);
    EXPECT_EQ(context.config.BoardType(2), kTwelveExtensions);
}

} // namespace
} // namespace rudavi
