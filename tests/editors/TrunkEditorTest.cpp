// The trunks and trunk-groups editor: its checks and writes over small images (caller identification's
// cap, the boards' capacity, an E1 board's own trunk group, the number plan's steps, the answer modes,
// a hunt group's call distribution), and the dialog on the offscreen platform driven through its
// controls, with the prompts scripted and the console's trunk states and redraws recorded.
#include "editors/TRangeDlg.h"
#include "editors/TTroncoFeixe.h"
#include "editors/TrunkGroupSettings.h"
#include "editors/TrunkSettings.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::NumberedConfig;
using test::ScriptedPrompts;
using E = TrunkGroupEdit;
namespace ts = trunk_settings;
namespace tgs = trunk_group_settings;

// Board-type values for the boards list that NumberedConfig takes; each board in that list fills
// the next slot.
constexpr int kEightTrunks = 2; // board types
constexpr int kE1 = 4;

// Copies the whole image into one byte array, so a test can compare it before and after a call and
// show that a refused edit wrote nothing.
QByteArray Image(const PabxConfig& config) {
    return QByteArray(reinterpret_cast<const char*>(config.Image().data()),
                      static_cast<int>(config.Image().size()));
}

// Gathers the text of every box the scripted prompts recorded, in order. Each box must also be an
// error with the caption "11/38", so a test that compares these texts also checks the kind and
// caption of every prompt.
QStringList ErrorTexts(const ScriptedPrompts& prompts) {
    QStringList texts;
    for (const auto& box : prompts.boxes) {
        EXPECT_EQ(box.kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(box.caption, "11/38");
        texts << box.text;
    }
    return texts;
}

// Builds an edit with only the named options marked as touched. Apply and Validate are meant to
// act on those options alone, so each test states exactly what it writes.
TrunkEdit Touching(std::initializer_list<TrunkEdit::Option> options) {
    TrunkEdit edit;
    for (const auto o : options) edit.touched[o] = true;
    return edit;
}

// An E1 board in slot 0 (30 channels, trunks 0..29) keeping its channels in trunk group 3, then four
// eight-trunk boards (trunks 30..61).
PabxConfig E1OwnGroupConfig() {
    // Slot 0 takes the E1 board, so its channels come first in trunk order and the analogue trunks
    // start at 30.
    PabxConfig config = NumberedConfig(130, {kE1, kEightTrunks, kEightTrunks, kEightTrunks, kEightTrunks});
    // The mask sets the low 30 bits, one for each of channels 0..29 of interface 0.
    config.SetDigitalTrunkChannelMask(0, 0, (1u << 30) - 1);
    config.SetDigitalTrunkOwnGroup(0, 1);
    // Each channel's associated group is set to the group the board keeps, which is the group the
    // other tests expect to stay untouched.
    for (int t = 0; t < 30; ++t) config.SetTrunkAssociatedGroup(t, 3);
    return config;
}

// ---- trunks ---------------------------------------------------------------------------------------

TEST(TrunkSettings, CallerIdIsOfferedWhileFewerThanTenOtherAnalogueTrunksHaveIt) {
    // With 9 other trunks (1..9) holding caller identification, trunk 0 may still take it. With
    // 10, the "on" choice is disabled, while "off" stays offered in both cases.
    for (const int others : {9, 10}) {
        PabxConfig config = NumberedConfig(130, {kEightTrunks, kEightTrunks});
        for (int u = 1; u <= others; ++u) config.SetTrunkCallerId(u, 1);
        const TrunkControls c = ts::Load(config, 0);
        EXPECT_EQ(c.callerIdOnEnabled, others == 9) << others;
        EXPECT_TRUE(c.callerIdOffEnabled);
        EXPECT_EQ(c.callerId, 1) << others; // "Sem": trunk 0 has none
    }
}

TEST(TrunkSettings, ARangeGivesCallerIdUpToTheCapAndWarnsOnce) {
    FakeEditorContext context(NumberedConfig(130, {kEightTrunks, kEightTrunks, kEightTrunks, kEightTrunks}));
    // Trunks 20..27 already use 8 of the cap, so a 12-trunk range can add only 2 more.
    for (int t = 20; t < 28; ++t) context.config.SetTrunkCallerId(t, 1);
    TrunkEdit edit = Touching({TrunkEdit::CallerId});
    edit.callerId = 0;
    std::vector<int> range;
    for (int t = 0; t < 12; ++t) range.push_back(t);
    bool capped = false;
    // The range is not refused: Apply returns 0, reports the cap through the flag, and warns once,
    // not once for each trunk it skips.
    EXPECT_EQ(ts::Apply(context, edit, &range, &capped).key, 0);
    EXPECT_TRUE(capped);
    // Choice 0 stores 1; only the first two trunks of the range get it.
    for (int t = 0; t < 12; ++t) EXPECT_EQ(context.config.GetTrunkCallerId(t), t < 2 ? 1 : 0) << t;
    EXPECT_EQ(ErrorTexts(context.prompts), QStringList{"11/39"});
}

TEST(TrunkSettings, OnlyTrunksTheBoardsProvideMayBeSwitchedOn) {
    // One eight-trunk board gives trunks 0..7. The selector counts from 1, so "9" is trunk 8, the
    // first one no board provides (the dialog test below writes trunk 8 from "9").
    FakeEditorContext context(NumberedConfig(130, {kEightTrunks})); // capacity 8
    // Every trunk is switched on first, including those past the capacity, so the later Apply
    // visibly switches the excess ones off.
    for (int t = 0; t < context.config.TrunkCount(); ++t) context.config.SetTrunkEnabled(t, 1);
    TrunkEdit on = Touching({TrunkEdit::State});
    on.selector = "9";
    on.state = 0;
    const QByteArray before = Image(context.config);
    // Choice 0 means "on". Switching on a trunk past the capacity is refused with 36, before
    // anything is written.
    EXPECT_EQ(ts::Apply(context, on, nullptr).key, 36);
    EXPECT_EQ(Image(context.config), before);
    on.selector = "0"; // reads nothing and would write nothing: refused
    // The refusal names the selector as the field to focus.
    EXPECT_EQ(ts::Apply(context, on, nullptr).focus, TrunkField::Selector);
    EXPECT_EQ(ErrorTexts(context.prompts), (QStringList{"11/36", "11/36"}));

    // Switching the same trunk off is accepted; only switching on is checked against the capacity.
    TrunkEdit off = on;
    off.selector = "9";
    off.state = 1;
    EXPECT_EQ(ts::Apply(context, off, nullptr).key, 0);
    // Any apply leaves every trunk beyond the capacity switched off.
    TrunkEdit bcc = Touching({TrunkEdit::Bcc});
    bcc.selector = "2";
    bcc.bcc = 0;
    // Trunk 20 is switched on just before, so the BCC-only Apply on trunk 1 is seen to switch it
    // off too.
    context.config.SetTrunkEnabled(20, 1);
    EXPECT_EQ(ts::Apply(context, bcc, nullptr).key, 0);
    for (int t = 0; t < context.config.TrunkCount(); ++t)
        EXPECT_EQ(context.config.GetTrunkEnabled(t), t < 8 ? 1 : 0) << t;
    // A trunk index of -1 loads no single trunk, so no state choice is shown.
    EXPECT_EQ(ts::Load(context.config, -1).state, kNoChoice);
}

// Group 3 is the one the E1 board keeps. Analogue trunk 39 (selector "40") may not join it, alone
// or inside a range, and the range is refused whole, own channels included.
TEST(TrunkSettings, NoAnalogueTrunkJoinsTheGroupAnE1BoardKeeps) {
    FakeEditorContext context(E1OwnGroupConfig());
    TrunkEdit edit = Touching({TrunkEdit::Group});
    edit.selector = "40";
    edit.group = "3";
    const QByteArray before = Image(context.config);
    EXPECT_EQ(ts::Apply(context, edit, nullptr).key, 57);
    const std::vector<int> range{0, 1, 39};
    EXPECT_EQ(ts::Apply(context, edit, &range).key, 57);
    EXPECT_EQ(Image(context.config), before);
    edit.selector = "2"; // a channel of the board itself
    // A channel of the board itself may name its own group.
    EXPECT_EQ(ts::Validate(context.config, edit, nullptr).key, 0);
    edit.group = "5";
    edit.selector = "40";
    // An analogue trunk may name any other group.
    EXPECT_EQ(ts::Validate(context.config, edit, nullptr).key, 0);
    edit.group = "11";
    // Group 11 is past the last trunk group; the trunk-group selector test below accepts "10" and
    // refuses "11".
    EXPECT_EQ(ts::Validate(context.config, edit, nullptr).key, 35);
}

TEST(TrunkSettings, TheBoardsOwnChannelsStayEnabledWithoutBccOrCallerId) {
    FakeEditorContext context(E1OwnGroupConfig());
    // Trunk 4 is one of the board's own channels: the dial type is disabled, and it loads as "on"
    // with choice 1 for BCC.
    const TrunkControls own = ts::Load(context.config, 4);
    EXPECT_TRUE(own.ownGroupChannel);
    EXPECT_FALSE(own.dialTypeEnabled);
    EXPECT_EQ(own.state, 0);
    EXPECT_EQ(own.bcc, 1);

    // All four options are touched, over a range that mixes two own channels with analogue trunk
    // 39.
    TrunkEdit edit = Touching({TrunkEdit::Group, TrunkEdit::State, TrunkEdit::Bcc, TrunkEdit::CallerId});
    edit.group = "5";
    edit.state = 1;
    edit.bcc = 0;
    edit.callerId = 0;
    const std::vector<int> range{0, 1, 39};
    EXPECT_EQ(ts::Apply(context, edit, &range).key, 0);
    // The own channels keep their state and group whatever the edit asks, and store 0 for BCC and
    // caller identification.
    for (const int t : {0, 1}) {
        EXPECT_EQ(context.config.GetTrunkEnabled(t), 1) << t;
        EXPECT_EQ(context.config.GetTrunkBcc(t), 0) << t;
        EXPECT_EQ(context.config.GetTrunkCallerId(t), 0) << t;
        EXPECT_EQ(context.config.GetTrunkAssociatedGroup(t), 3) << t;
    }
    // Trunk 39 takes the whole edit. State choice 1 stores 0, and choice 0 for BCC and caller
    // identification stores 1.
    EXPECT_EQ(context.config.GetTrunkEnabled(39), 0);
    EXPECT_EQ(context.config.GetTrunkBcc(39), 1);
    EXPECT_EQ(context.config.GetTrunkCallerId(39), 1);
    EXPECT_EQ(context.config.GetTrunkAssociatedGroup(39), 5);
}

TEST(TrunkSettings, ARangeOfBccChangesOnlyThatBitAndTheCellsShowEachTrunksState) {
    FakeEditorContext context(E1OwnGroupConfig());
    // With the link present and on line, each written trunk also sends its new state to the
    // console and asks for a redraw.
    context.link.present = true;
    context.link.onLine = 1;
    const uint8_t bytes[] = {0x31, 0x00, 0x5B, 0x42};
    const int trunks[] = {2, 30, 31, 32};
    for (int i = 0; i < 4; ++i) context.config.Image()[layout::kTrunks + trunks[i]] = bytes[i];
    TrunkEdit edit = Touching({TrunkEdit::Bcc});
    edit.bcc = 0;
    const std::vector<int> range(std::begin(trunks), std::end(trunks));
    EXPECT_EQ(ts::Apply(context, edit, &range).key, 0);
    // The E1 board's own channel 2 takes no BCC.
    const uint8_t after[] = {0x31, 0x04, 0x5F, 0x46};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(context.config.Image()[layout::kTrunks + trunks[i]], after[i]) << i;
    // Trunk 2's byte is unchanged, yet it is still reported and redrawn, in range order, just like
    // the others.
    EXPECT_EQ(context.calls, (QStringList{"trunk state 2 := 23", "redraw trunk 2", "trunk state 30 := 0",
                                          "redraw trunk 30", "trunk state 31 := 15", "redraw trunk 31",
                                          "trunk state 32 := 0", "redraw trunk 32"}));
}

TEST(TrunkSettings, DigitsOnlyKeepsTheDigitsAndOptionallyTheDashes) {
    // Letters and spaces are dropped; the second argument decides whether '-' survives.
    EXPECT_EQ(ts::DigitsOnly("a1-2 b3", false), "123");
    EXPECT_EQ(ts::DigitsOnly("a1-2 b3", true), "1-23");
}

// ---- trunk groups ---------------------------------------------------------------------------------

TEST(TrunkGroupSettings, StepExtensionNumberWalksTheNumberPlan) {
    // One step of the walk, checked under both a plain number plan and a swapped one.
    struct Case {
        const char* text;
        int step;
        const char* identity;
        const char* swapped; // first digits 2 and 3 exchanged
    };
    // Texts that name no extension, "---" and "", come back unchanged. For "399", step 1 stays at
    // "399" in the plain plan but gives "200" once the first digits are swapped, so the walk
    // follows the plan and not the typed digits.
    const Case cases[] = {
        {"9", 0, "9", "9"},       {"9", 1, "200", "300"}, {"9", 2, "201", "301"}, {"398", 3, "399", "201"},
        {"---", 2, "---", "---"}, {"", 1, "", ""},        {"5", 0, "9", "9"},     {"399", 1, "399", "200"},
    };
    PabxConfig plain = NumberedConfig(130);
    PabxConfig swapped = NumberedConfig(130);
    // Both plans hold the same extensions; only the first digits 2 and 3 are exchanged.
    test::SwapFirstDigits(swapped, 2, 3);
    for (const Case& c : cases) {
        EXPECT_EQ(tgs::StepExtensionNumber(plain, c.text, c.step), c.identity) << c.text << " " << c.step;
        EXPECT_EQ(tgs::StepExtensionNumber(swapped, c.text, c.step), c.swapped) << c.text << " " << c.step;
    }
}

// Each trunk group in the range gets the typed number stepped by its place in the range: "9" for
// 0, "200" for 1, "201" for 2. Flag1 is set on each written group and left alone on group 3.
TEST(TrunkGroupSettings, ARangeOfTrunkGroupsStepsTheDayAttendant) {
    FakeEditorContext context(NumberedConfig(130));
    TrunkGroupEdit edit;
    edit.touched[E::DayAttendant] = true;
    edit.destinations[E::DayAtt].text = "9";
    const std::vector<int> range{0, 1, 2};
    EXPECT_EQ(tgs::Apply(context, edit, &range).key, 0);
    EXPECT_EQ(context.config.GetTrunkGroupDayAttendantText(0), "9");
    EXPECT_EQ(context.config.GetTrunkGroupDayAttendantText(1), "200");
    EXPECT_EQ(context.config.GetTrunkGroupDayAttendantText(2), "201");
    for (int g = 0; g < 3; ++g) EXPECT_EQ(context.config.GetTrunkGroupFlag1(g), 1);
    EXPECT_EQ(context.config.GetTrunkGroupFlag1(3), 0);
}

TEST(TrunkGroupSettings, AnswerModes) {
    struct Case {
        // The DISA and pre-answer choices for one model and current answer mode, with the mode
        // bits expected for both periods.
        int model, current, disa, preAnswer, bits;
    };
    // For example, model 130 with choices 0 and 0 writes 3, and with choices 1 and 1 writes 0,
    // whatever the current mode was. Model 72 is never given a pre-answer choice.
    const Case cases[] = {
        {130, 0, 0, 1, 2},
        {130, 1, 0, 0, 3},
        {130, 3, 1, 1, 0},
        {130, 2, 1, 0, 1},
        {130, 0, kNoChoice, kNoChoice, 0},
        {130, 3, 0, kNoChoice, 0},
        {200, 1, 1, 0, 1},
        {72, 0, 0, kNoChoice, 3},
        {72, 3, 1, kNoChoice, 1},
        {72, 2, kNoChoice, kNoChoice, 1},
    };
    for (const Case& c : cases) {
        PabxConfig config = NumberedConfig(c.model);
        config.SetTrunkGroupDayAnswerMode(1, c.current);
        config.SetTrunkGroupNightAnswerMode(1, c.current);
        TrunkGroupEdit edit;
        for (const int o : {E::DayDisa, E::DayPreAnswer, E::NightDisa, E::NightPreAnswer})
            edit.touched[o] = true;
        edit.dayDisa = edit.nightDisa = c.disa;
        edit.dayPreAnswer = edit.nightPreAnswer = c.preAnswer;
        // Writes trunk group 1 only, from an edit with all four answer options touched.
        tgs::Write(config, edit, 1, 0);
        EXPECT_EQ(config.GetTrunkGroupDayAnswerMode(1), c.bits) << c.model << " " << c.current;
        EXPECT_EQ(config.GetTrunkGroupNightAnswerMode(1), c.bits) << c.model << " " << c.current;
    }
}

// Hunt group 2 has extension 205 (slot 6); call-distribution record 5 is the lowest it owns (7 too).
PabxConfig DacConfig(int generalKey) {
    PabxConfig config = NumberedConfig(130);
    config.SetExtensionGroup(6, 2);
    // Every call-distribution record is first given owner 255, so only records 5 and 7 belong to
    // hunt group 2.
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, 255);
    config.SetDacGroupOwner(5, 0, 2);
    config.SetDacGroupOwner(7, 0, 2);
    for (const int d : {5, 7}) config.SetDacGroupGeneralKey(d, 0, generalKey);
    // Record 5 gets service numbers 20..23. The linked case below puts 205, hunt group 2's
    // extension, in place of one of them.
    for (int j = 0; j < 4; ++j) config.SetDacGroupServiceNumber(5, j, 20 + j);
    // Trunk group 1's night attendant and alternates get values, so the hunt-group tests can show
    // them cleared to 255.
    config.SetTrunkGroupNightAttendant(1, 3);
    config.SetTrunkGroupDayAlternate(1, 0, 4);
    config.SetTrunkGroupDayAlternate(1, 1, 5);
    config.SetTrunkGroupNightAlternate(1, 7);
    return config;
}

// Selects trunk group 1 and names hunt group `group` as its day attendant with the "Grupo" choice
// (true), together with hold mode 1.
TrunkGroupEdit HuntGroupAttendant(const QString& group) {
    TrunkGroupEdit edit;
    edit.selector = "1";
    edit.touched[E::DayAttendant] = true;
    edit.destinations[E::DayAtt] = {true, group};
    edit.touched[E::Hold] = true;
    edit.hold = 1;
    return edit;
}

TEST(TrunkGroupSettings, AHuntGroupWhoseDistributionServesAnotherTrunkGroupIsRefusedBeforeAnyWrite) {
    // Key 204 names trunk group 3, so giving hunt group 2 to trunk group 1 is refused. The single
    // error names both the hunt group and the trunk group.
    FakeEditorContext context(DacConfig(204));
    const QByteArray before = Image(context.config);
    const TrunkGroupRefusal refusal = tgs::Apply(context, HuntGroupAttendant("2"), nullptr);
    EXPECT_EQ(refusal.key, 54);
    EXPECT_EQ(ErrorTexts(context.prompts), QStringList{"11/54 2 11/55 3"});
    EXPECT_EQ(Image(context.config), before);
    // In a range every trunk group is checked first: group 3 (the key's own) would pass, group 4 is
    // refused, and group 3 is not written either.
    const std::vector<int> range{3, 4};
    EXPECT_EQ(tgs::Apply(context, HuntGroupAttendant("2"), &range).key, 54);
    EXPECT_EQ(Image(context.config), before);
    // One refusal, and one prompt, for each Apply, not one for each group of the range.
    EXPECT_EQ(context.prompts.boxes.size(), 2u);
}

TEST(TrunkGroupSettings, AHuntGroupTakesTheTrunkGroupsWholeService) {
    struct Case {
        int key;
        bool linked;
        int keyAfter;
    };
    // 212 names no trunk group (there are 11): it does not refuse.
    const Case cases[] = {{202, false, 202}, {50, false, 202}, {50, true, 50}, {212, false, 202}};
    for (const Case& c : cases) {
        FakeEditorContext context(DacConfig(c.key));
        if (c.linked) context.config.SetDacGroupServiceNumber(5, 2, 205);
        EXPECT_EQ(tgs::Apply(context, HuntGroupAttendant("2"), nullptr).key, 0) << c.key;
        const PabxConfig& config = context.config;
        // The hunt group takes the whole period: the day attendant becomes its group code, and the
        // night attendant and every alternate are cleared to 255.
        EXPECT_EQ(config.GetTrunkGroupDayAttendant(1), config.FirstGroupCode() + 2);
        EXPECT_EQ(config.GetTrunkGroupNightAttendant(1), 255);
        EXPECT_EQ(config.GetTrunkGroupDayAlternate(1, 0), 255);
        EXPECT_EQ(config.GetTrunkGroupDayAlternate(1, 1), 255);
        EXPECT_EQ(config.GetTrunkGroupNightAlternate(1), 255);
        EXPECT_EQ(config.GetTrunkGroupHoldMode(1), 1);
        EXPECT_EQ(config.GetDacGroupGeneralKey(5), c.keyAfter) << c.key;
        // Only record 5, the lowest the hunt group owns, is rewritten; record 7 keeps its key.
        EXPECT_EQ(config.GetDacGroupGeneralKey(7), c.key);
        EXPECT_TRUE(context.prompts.boxes.empty());
    }
}

TEST(TrunkGroupSettings, DestinationsAndTheSelector) {
    FakeEditorContext context(DacConfig(50));
    test::SwapFirstDigits(context.config, 2, 3);
    // The code index is rebuilt after the swap, so extension numbers read through the swapped
    // plan.
    context.config.RebuildCodeIndex();
    TrunkGroupEdit edit;
    edit.selector = "11";
    // Trunk groups run 0..10: "11" is refused with 53.
    EXPECT_EQ(tgs::Validate(context.config, edit, true).key, 53);
    edit.selector = "10";
    EXPECT_EQ(tgs::Validate(context.config, edit, true).key, 0);

    // An empty or dashed "Grupo" field is no destination.
    for (const char* none : {"", "-"}) {
        // The alternate is set to 3 again before each case, so its clearing to 255 shows each
        // time.
        context.config.SetTrunkGroupDayAlternate(10, 0, 3);
        edit.touched[E::DayAlternate0] = true;
        edit.destinations[E::DayAlt0] = {true, none};
        EXPECT_EQ(tgs::Apply(context, edit, nullptr).key, 0);
        EXPECT_EQ(context.config.GetTrunkGroupDayAlternate(10, 0), 255) << none;
    }
    // Hunt-group numbers are not renumbered: "2" is hunt group 2 under any first-digit table.
    edit.destinations[E::DayAlt0] = {true, "2"};
    EXPECT_EQ(tgs::Apply(context, edit, nullptr).key, 0);
    // A hunt group is stored as the text "G2".
    EXPECT_EQ(context.config.GetTrunkGroupDayAlternateText(10, 0), "G2");
    edit.destinations[E::DayAlt0] = {true, "3"}; // no members
    EXPECT_EQ(tgs::Validate(context.config, edit, true).key, 46);
    edit.destinations[E::DayAlt0] = {false, "250"}; // internal 350: no such extension
    EXPECT_EQ(tgs::Validate(context.config, edit, true).key, 42);
    edit.destinations[E::DayAlt0] = {false, "305"}; // internal 205
    EXPECT_EQ(tgs::Apply(context, edit, nullptr).key, 0);
    // External 305 is internal 205, which is slot 6 in DacConfig.
    EXPECT_EQ(context.config.GetTrunkGroupDayAlternate(10, 0), 6);
    edit.destinations[E::DayAlt0] = {false, "12"};
    // "12" with the extension choice is refused with 45.
    EXPECT_EQ(tgs::Validate(context.config, edit, true).key, 45);
    edit.touched[E::NightAttendant] = true;
    edit.destinations[E::NightAtt] = {false, ""};
    // An empty extension field for the night attendant is refused with 41, whereas an empty
    // "Grupo" field above meant no destination.
    EXPECT_EQ(tgs::Validate(context.config, edit, true).key, 41);
}

// ---- the dialog -----------------------------------------------------------------------------------

struct DialogFixture {
    // The context is declared before the dialog, so it is built first and the dialog is given a
    // live context.
    explicit DialogFixture(PabxConfig image) : context(std::move(image)), dialog(nullptr, context) {
        dialog.show();
    }
    // Replaces the combo's whole text, as typing over a selection would, so the dialog's own
    // filtering of the text applies.
    void Type(QComboBox* box, const QString& text) {
        box->lineEdit()->selectAll();
        box->lineEdit()->insert(text);
    }
    FakeEditorContext context;
    TTroncoFeixe dialog;
};

TEST(TTroncoFeixe, TheTrunkTabRefusesATrunkTheBoardsDoNotProvide) {
    DialogFixture f(NumberedConfig(130, {kEightTrunks}));
    TTroncoFeixe& d = f.dialog;
    EXPECT_EQ(d.windowTitle(), "11/0");
    EXPECT_EQ(d.Pages()->tabText(1), "11/2");
    EXPECT_EQ(d.OkButton()->text(), "0/1");
    EXPECT_EQ(d.TrunkSelector()->currentText(), "1");
    // 64 entries, although only 8 trunks are provided, so a trunk can be selected that the boards
    // lack.
    EXPECT_EQ(d.TrunkSelector()->count(), 64);
    EXPECT_EQ(d.TrunkRadio(TrunkEdit::State, 0)->text(), "11/5");
    EXPECT_EQ(d.TrunkRadio(TrunkEdit::CallerId, 1)->text(), "11/9");

    // The letter is dropped and the object number follows the text.
    f.Type(d.TrunkSelector(), "9x");
    EXPECT_EQ(d.TrunkSelector()->currentText(), "9");
    EXPECT_EQ(d.CurrentObjectNumber(), 9);
    d.TrunkRadio(TrunkEdit::State, 0)->click();
    EXPECT_TRUE(d.Touched(TrunkEdit::State));
    const QByteArray before = Image(f.context.config);
    // Switching trunk 8 on is refused with 36, and the image stays as it was.
    d.ApplyButton()->click();
    EXPECT_EQ(ErrorTexts(f.context.prompts), QStringList{"11/36"});
    EXPECT_EQ(Image(f.context.config), before);
    // Switching it off is accepted without a new prompt, and a successful apply clears the touched
    // mark.
    d.TrunkRadio(TrunkEdit::State, 1)->click();
    d.ApplyButton()->click();
    EXPECT_EQ(f.context.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.context.config.GetTrunkEnabled(8), 0);
    EXPECT_FALSE(d.Touched(TrunkEdit::State));
}

TEST(TTroncoFeixe, ATrunkRangeWritesOnlyTheTouchedOption) {
    DialogFixture f(NumberedConfig(130, {kEightTrunks}));
    f.context.link.present = true;
    f.context.link.onLine = 1;
    f.context.config.SetTrunkEnabled(1, 1);
    // The range dialog is scripted to pick grid buttons 2 and 3, which are trunks 1 and 2, then
    // press Ok.
    f.context.runModal = [](QDialog& dialog) {
        auto& range = dynamic_cast<TRangeDlg&>(dialog);
        range.show();
        range.GridButton(2)->click();
        range.GridButton(3)->click();
        range.OkButton()->click();
        return range.result();
    };
    TTroncoFeixe& d = f.dialog;
    d.TrunkRangeButton()->click();
    ASSERT_TRUE(d.InRangeMode());
    // Range mode empties and disables the selector and leaves the state choices unchecked, so the
    // state is not written.
    EXPECT_TRUE(d.TrunkSelector()->currentText().isEmpty());
    EXPECT_FALSE(d.TrunkSelector()->isEnabled());
    EXPECT_FALSE(d.TrunkRadio(TrunkEdit::State, 0)->isChecked());
    EXPECT_FALSE(d.TrunkRadio(TrunkEdit::State, 1)->isChecked());
    d.TrunkRadio(TrunkEdit::Bcc, 0)->click();
    d.OkButton()->click();
    EXPECT_EQ(d.result(), 1);
    // Only the BCC bit 0x04 is added; trunk 1 keeps its 0x01 from being switched on, and trunk 2
    // stays off.
    EXPECT_EQ(f.context.config.Image()[layout::kTrunks + 1], 0x05);
    EXPECT_EQ(f.context.config.Image()[layout::kTrunks + 2], 0x04);
    EXPECT_EQ(f.context.calls,
              (QStringList{"trunk state 1 := 15", "redraw trunk 1", "trunk state 2 := 0", "redraw trunk 2"}));
}

TEST(TTroncoFeixe, OneHuntGroupAnswersEachPeriod) {
    PabxConfig config = DacConfig(50);
    // Trunk group 0 starts with hunt group 2 as its day attendant.
    config.SetTrunkGroupDayAttendant(0, config.FirstGroupCode() + 2);
    DialogFixture f(std::move(config));
    TTroncoFeixe& d = f.dialog;
    d.Pages()->setCurrentWidget(d.TrunkGroupPage());
    EXPECT_EQ(d.TrunkGroupSelector()->currentText(), "0");
    const auto& attendant = d.Destination(E::DayAtt);
    EXPECT_TRUE(attendant.grupo->isChecked());
    EXPECT_EQ(attendant.field->currentText(), "2");
    EXPECT_EQ(attendant.grupo->text(), "11/17");
    // Choosing "Grupo" for the day alternate moves the attendant back to an extension with "---",
    // and both options become touched. A period holds one hunt group at a time.
    d.Destination(E::DayAlt0).grupo->click();
    EXPECT_TRUE(attendant.ramal->isChecked());
    EXPECT_EQ(attendant.field->currentText(), "---");
    EXPECT_TRUE(d.Touched(E::DayAttendant));
    EXPECT_TRUE(d.Touched(E::DayAlternate0));
    // The night period is its own.
    d.Destination(E::NightAtt).grupo->click();
    EXPECT_TRUE(d.Destination(E::DayAlt0).grupo->isChecked());

    // Hold by its captions: "Música Externa" writes 1, "Institucional" 2.
    f.Type(d.Destination(E::DayAlt0).field, "2");
    f.Type(d.Destination(E::NightAtt).field, "2");
    QRadioButton* music = d.TrunkGroupRadio(E::Hold, 1);
    EXPECT_EQ(music->text(), "11/25");
    music->click();
    d.ApplyButton()->click();
    EXPECT_TRUE(f.context.prompts.boxes.empty());
    EXPECT_EQ(f.context.config.GetTrunkGroupHoldMode(0), 1);
    // The attendant, now "---", is cleared to 255, and the alternate stores the hunt group.
    EXPECT_EQ(f.context.config.GetTrunkGroupDayAttendant(0), 255);
    EXPECT_EQ(f.context.config.GetTrunkGroupDayAlternateText(0, 0), "G2");
    QRadioButton* message = d.TrunkGroupRadio(E::Hold, 2);
    EXPECT_EQ(message->text(), "11/24");
    message->click();
    // Ok applies as Apply does and closes with result 1.
    d.OkButton()->click();
    EXPECT_EQ(f.context.config.GetTrunkGroupHoldMode(0), 2);
    EXPECT_EQ(d.result(), 1);
}

TEST(TTroncoFeixe, Model72OffersNoPreAnswer) {
    DialogFixture f(NumberedConfig(72));
    TTroncoFeixe& d = f.dialog;
    d.Pages()->setCurrentWidget(d.TrunkGroupPage());
    // Both pre-answer choices are disabled and neither is checked, so neither is written.
    for (const int option : {E::DayPreAnswer, E::NightPreAnswer}) {
        for (const int choice : {0, 1}) {
            EXPECT_FALSE(d.TrunkGroupRadio(option, choice)->isEnabled());
            EXPECT_FALSE(d.TrunkGroupRadio(option, choice)->isChecked());
        }
    }
    // DISA choice 1 alone gives day answer mode 1 on model 72.
    d.TrunkGroupRadio(E::DayDisa, 1)->click();
    d.ApplyButton()->click();
    EXPECT_EQ(f.context.config.GetTrunkGroupDayAnswerMode(0), 1);
}

} // namespace
} // namespace rudavi
