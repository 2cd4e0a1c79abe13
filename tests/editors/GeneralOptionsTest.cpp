// The general options window: each tab's loads and saves over small images (tables of cases with the
// exact image bytes), the refusals with their boxes scripted and the image left as it was, the relay
// table for each model, the mailbox question and captions, the first-digit permutation and the station
// number written back under the new table; then the window itself on the offscreen platform.
#include "editors/GeneralOptions.h"
#include "editors/TOpcoes.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::NumberedConfig;
using test::ScriptedPrompts;
namespace go = general_options;
using namespace layout;

// Copies the whole image into a QByteArray, so a test can compare the whole image or slice a block
// with mid().
QByteArray Image(const PabxConfig& config) {
    return QByteArray(reinterpret_cast<const char*>(config.Image().data()),
                      static_cast<int>(config.Image().size()));
}

// The error boxes shown, by text; each has the window's error caption.
QStringList ErrorTexts(const ScriptedPrompts& prompts) {
    // The fake renders texts as "<section>/<number>", so the window's error caption is text 48 of
    // section 14. A box of another kind or caption fails the calling test.
    QStringList texts;
    for (const auto& box : prompts.boxes) {
        EXPECT_EQ(box.kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(box.caption, "14/48");
        texts << box.text;
    }
    return texts;
}

// A fax-and-modem page that saves without refusal: identifier 3, a complete time, a phone of
// digits only, and fax trunk and extension both unset. Each case edits one field from it, so a
// refusal can come only from that field.
FaxModemPage ValidFaxModem() {
    FaxModemPage page;
    page.pabxId = "3";
    page.modemTime = "08:30";
    page.modemPhone = "1234";
    page.faxTrunk = "---";
    page.faxExtension = "---";
    return page;
}

// ---- "Fax Modem" --------------------------------------------------------------------------------

TEST(GeneralOptions, TheFaxTrunkAndExtensionLoadAsTheirForms) {
    struct Case {
        int trunkByte;
        bool trunkGroup;
        QString trunk;
        int extensionByte;
        bool huntGroup;
        QString extension;
    };
    // Model 130: trunk codes from 72, hunt-group codes from 136; slot e holds code e (number e + 199).
    const Case cases[] = {
        {72 + 4, false, "5", 3, false, "202"},
        {3, true, "3", 136 + 14, true, "14"},
        {255, false, "------", 255, false, "---"},
        {72 + 63, false, "64", 0, false, "9"},
    };
    // For the model 130, trunk byte 72 + 4 loads as trunk "5" and byte 3 loads as trunk group 3.
    // Destination 136 + 14 is hunt group 14, and slot 3 is number 199 + 3 = 202. Unset shows six
    // dashes for the trunk and three for the extension.
    for (const Case& c : cases) {
        PabxConfig config = NumberedConfig(130);
        config.Image()[kFaxTrunk] = static_cast<uint8_t>(c.trunkByte);
        config.Image()[kFaxDestination] = static_cast<uint8_t>(c.extensionByte);
        const FaxModemPage page = go::LoadFaxModem(config);
        EXPECT_EQ(page.faxTrunkGroup, c.trunkGroup) << c.trunkByte;
        EXPECT_EQ(page.faxTrunk, c.trunk) << c.trunkByte;
        EXPECT_EQ(page.faxHuntGroup, c.huntGroup) << c.extensionByte;
        EXPECT_EQ(page.faxExtension, c.extension) << c.extensionByte;
    }
}

TEST(GeneralOptions, TheFaxAndModemFieldsAreStoredAsTheImageBytes) {
    struct Case {
        const char* name;
        std::function<void(FaxModemPage&)> edit;
        int offset;
        int byte;
    };
    // Trunk n is stored as 72 + n - 1, a number as the slot holding its code (205 is slot 6), and
    // a hunt group as 136 + group. Empty or dashes store 255. The time is stored in minutes since
    // midnight, low byte first: 23:59 is 1439, 0x5 high and 0x9F low.
    const Case cases[] = {
        {"trunk 5", [](FaxModemPage& p) { p.faxTrunk = "5"; }, kFaxTrunk, 72 + 4},
        {"trunk empty", [](FaxModemPage& p) { p.faxTrunk = ""; }, kFaxTrunk, 255},
        {"trunk dashes", [](FaxModemPage& p) { p.faxTrunk = "------"; }, kFaxTrunk, 255},
        {"trunk group 3",
         [](FaxModemPage& p) {
             p.faxTrunkGroup = true;
             p.faxTrunk = "3";
         },
         kFaxTrunk, 3},
        {"extension 205", [](FaxModemPage& p) { p.faxExtension = "205"; }, kFaxDestination, 6},
        {"operator 9", [](FaxModemPage& p) { p.faxExtension = "9"; }, kFaxDestination, 0},
        {"extension empty", [](FaxModemPage& p) { p.faxExtension = ""; }, kFaxDestination, 255},
        {"hunt group 2",
         [](FaxModemPage& p) {
             p.faxHuntGroup = true;
             p.faxExtension = "2";
         },
         kFaxDestination, 136 + 2},
        {"hunt group empty",
         [](FaxModemPage& p) {
             p.faxHuntGroup = true;
             p.faxExtension = "";
         },
         kFaxDestination, 255},
        {"hunt group dash",
         [](FaxModemPage& p) {
             p.faxHuntGroup = true;
             p.faxExtension = "-";
         },
         kFaxDestination, 255},
        {"modem disabled", [](FaxModemPage& p) { p.modemDisabled = true; }, kExchangeFlags, 0x80 | 3},
        {"modem enabled", [](FaxModemPage& p) { p.modemDisabled = false; }, kExchangeFlags, 3},
        {"identifier 31", [](FaxModemPage& p) { p.pabxId = "31"; }, kExchangeFlags, 31},
        {"identifier empty", [](FaxModemPage& p) { p.pabxId = ""; }, kExchangeFlags, 0},
        {"time low byte", [](FaxModemPage& p) { p.modemTime = "23:59"; }, kModemTime, (23 * 60 + 59) & 0xFF},
        {"time high byte", [](FaxModemPage& p) { p.modemTime = "23:59"; }, kModemTime + 1,
         (23 * 60 + 59) >> 8},
        {"phone digits 1 and 11", [](FaxModemPage& p) { p.modemPhone = "12345678901"; }, kModemPhone, 0x11},
        {"phone with a blank", [](FaxModemPage& p) { p.modemPhone = "12 34"; }, kModemPhone + 4, 0x04},
    };
    for (const Case& c : cases) {
        FakeEditorContext context(NumberedConfig(130));
        // The flags byte is preset to 0x80, modem disabled with identifier 0. Each case's expected
        // byte then shows which bits the save set or cleared, and "modem enabled" must clear 0x80
        // but keep identifier 3.
        context.config.Image()[kExchangeFlags] = 0x80; // modem disabled, identifier 0
        FaxModemPage page = ValidFaxModem();
        c.edit(page);
        const OptionsResult result = go::SaveFaxModem(context, page);
        EXPECT_TRUE(result.saved) << c.name;
        EXPECT_EQ(context.config.Image()[c.offset], c.byte) << c.name;
        EXPECT_TRUE(context.prompts.boxes.empty()) << c.name;
    }
}

TEST(GeneralOptions, TheModemBitMakesTheRoundTrip) {
    // Bit 7 of the flags byte is loaded as modemDisabled. Saving the page with the flag inverted
    // must flip that bit.
    for (const bool disabled : {true, false}) {
        FakeEditorContext context(NumberedConfig(130));
        context.config.SetModemDisabled(disabled ? 1 : 0);
        FaxModemPage page = go::LoadFaxModem(context.config);
        EXPECT_EQ(page.modemDisabled, disabled);
        page.modemDisabled = !disabled;
        ASSERT_TRUE(go::SaveFaxModem(context, page).saved);
        EXPECT_EQ(context.config.Image()[kExchangeFlags] >> 7, disabled ? 0 : 1);
    }
}

TEST(GeneralOptions, TheFaxAndModemRefusalsWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(FaxModemPage&)> edit;
        int key;
        OptionsField focus;
    };
    // Keys are text numbers of section 14. Identifiers above 31, times outside 00:00 to 23:59 or
    // incomplete, trunks outside 1 to 64, trunk group 11, numbers below 200 or not fitted, hunt
    // group 15, and a letter in the phone are refused.
    const Case cases[] = {
        {"identifier 32", [](FaxModemPage& p) { p.pabxId = "32"; }, 49, OptionsField::PabxId},
        {"hours 25", [](FaxModemPage& p) { p.modemTime = "25:00"; }, 70, OptionsField::ModemTime},
        {"minutes 60", [](FaxModemPage& p) { p.modemTime = "12:60"; }, 70, OptionsField::ModemTime},
        {"time incomplete", [](FaxModemPage& p) { p.modemTime = "1_:__"; }, 70, OptionsField::ModemTime},
        {"trunk 65", [](FaxModemPage& p) { p.faxTrunk = "65"; }, 50, OptionsField::FaxTrunk},
        {"trunk 0", [](FaxModemPage& p) { p.faxTrunk = "0"; }, 50, OptionsField::FaxTrunk},
        {"trunk group 11",
         [](FaxModemPage& p) {
             p.faxTrunkGroup = true;
             p.faxTrunk = "11";
         },
         51, OptionsField::FaxTrunk},
        {"extension 150", [](FaxModemPage& p) { p.faxExtension = "150"; }, 52, OptionsField::FaxExtension},
        {"extension 399 not fitted", [](FaxModemPage& p) { p.faxExtension = "399"; }, 53,
         OptionsField::FaxExtension},
        {"hunt group 15",
         [](FaxModemPage& p) {
             p.faxHuntGroup = true;
             p.faxExtension = "15";
         },
         54, OptionsField::FaxExtension},
        {"phone letter", [](FaxModemPage& p) { p.modemPhone = "12a"; }, 55, OptionsField::ModemPhone},
    };
    for (const Case& c : cases) {
        FakeEditorContext context(NumberedConfig(130));
        // The time byte is preset to 7, and the page marks the modem disabled, which the image
        // does not. Any partial write before a refusal would then make the image differ from
        // `before`.
        context.config.Image()[kModemTime] = 7;
        const QByteArray before = Image(context.config);
        FaxModemPage page = ValidFaxModem();
        page.modemDisabled = true;
        c.edit(page);
        const OptionsResult result = go::SaveFaxModem(context, page);
        EXPECT_FALSE(result.saved) << c.name;
        EXPECT_EQ(result.key, c.key) << c.name;
        EXPECT_EQ(result.focus, c.focus) << c.name;
        EXPECT_EQ(Image(context.config), before) << c.name;
        EXPECT_EQ(ErrorTexts(context.prompts), QStringList{QStringLiteral("14/%1").arg(c.key)}) << c.name;
    }
}

// The stored byte is the slot where code 0 (the operator, shown "9") sits, here 9. After slot 9 is
// cleared and the index rebuilt, code 0 has no slot, and "9" is refused with 53 like a number that
// is not fitted.
TEST(GeneralOptions, TheOperatorAsFaxExtensionIsTheSlotOfCodeZero) {
    FakeEditorContext context(NumberedConfig(130));
    context.config.SetExtensionCode(0, 9); // code 0 moves to slot 9
    FaxModemPage page = ValidFaxModem();
    page.faxExtension = "9";
    ASSERT_TRUE(go::SaveFaxModem(context, page).saved);
    EXPECT_EQ(context.config.Image()[kFaxDestination], 9);

    context.config.ClearExtensionCode(9);
    context.config.RebuildCodeIndex();
    EXPECT_EQ(go::SaveFaxModem(context, page).key, 53);
}

TEST(GeneralOptions, TheModemTimeIsADayTime) {
    // The time is "HH:MM" with two digits each, hours 0 to 23 and minutes 0 to 59. Mask blanks
    // ("_"), a short field, a missing or other separator and the empty text are all refused.
    for (const char* text : {"00:00", "23:59", "09:05"}) EXPECT_TRUE(go::IsTimeOfDay(text)) << text;
    for (const char* text : {"24:00", "12:60", "1_:__", "99:99", "12:3", "1234", "", "12-30"})
        EXPECT_FALSE(go::IsTimeOfDay(text)) << text;
}

TEST(GeneralOptions, TheListsAndTheDigitFilter) {
    // With 2 and 5 swapped on the model 72, the list with the operator has "---", "9" and then 200
    // numbers, the first shown as 500 and the last 399. Without the operator there is no "9". The
    // model 72 lists 34 trunks and trunk groups up to 10. FilterDigits keeps the dashes only when
    // asked.
    PabxConfig config = NumberedConfig(72);
    test::SwapFirstDigits(config, 2, 5);
    const QStringList extensions = go::ExtensionNumberList(config, true);
    ASSERT_EQ(extensions.size(), 202);
    EXPECT_EQ(extensions.mid(0, 3), (QStringList{"---", "9", "500"}));
    EXPECT_EQ(extensions.last(), "399");
    EXPECT_EQ(go::ExtensionNumberList(config, false).mid(0, 2), (QStringList{"---", "500"}));
    EXPECT_EQ(go::TrunkList(config).size(), 1 + 34);
    EXPECT_EQ(go::TrunkList(config).last(), "34");
    EXPECT_EQ(go::TrunkGroupList(config).last(), "10");
    EXPECT_EQ(go::HuntGroupList(config).mid(0, 2), (QStringList{"---", "0"}));
    EXPECT_EQ(go::FilterDigits("1-2a 3", true), "1-23");
    EXPECT_EQ(go::FilterDigits("1-2a 3", false), "123");
}

// ---- "Relé e Caixa Postal" ----------------------------------------------------------------------

TEST(GeneralOptions, TheRelayTableForEachModel) {
    struct Case {
        int model;
        int byte;
        RelayChoice relay;
        bool targetGroup;
        QString target;
    };
    // Paging is the model's base byte (40, 72 or 168) and recording is base + 4. The model 130
    // shows base + 1 to base + 3 as OneSecond, OffHook and OffHookAlternating. Hunt groups start
    // at 74, 136 or 232. 255 is off, and a slot byte means ringing to that slot's number: slot 5
    // is 204, slot 0 is "9".
    const Case cases[] = {
        {72, 40, RelayChoice::Paging, false, ""},
        {72, 44, RelayChoice::Recording, false, ""},
        {72, 74 + 3, RelayChoice::Ringing, true, "3"},
        {72, 255, RelayChoice::Off, false, ""},
        {72, 5, RelayChoice::Ringing, false, "204"},
        {130, 72, RelayChoice::Paging, false, ""},
        {130, 73, RelayChoice::OneSecond, false, ""},
        {130, 74, RelayChoice::OffHook, false, ""},
        {130, 75, RelayChoice::OffHookAlternating, false, ""},
        {130, 76, RelayChoice::Recording, false, ""},
        {130, 136 + 14, RelayChoice::Ringing, true, "14"},
        {130, 255, RelayChoice::Off, false, ""},
        {200, 168, RelayChoice::Paging, false, ""},
        {200, 172, RelayChoice::Recording, false, ""},
        {200, 232, RelayChoice::Ringing, true, "0"},
        {200, 255, RelayChoice::Off, false, ""},
        {200, 0, RelayChoice::Ringing, false, "9"},
    };
    for (const Case& c : cases) {
        FakeEditorContext context(NumberedConfig(c.model));
        context.config.SetRelayActivation(c.byte);
        const RelayMailboxPage page = go::LoadRelayMailbox(context.config);
        EXPECT_EQ(page.relay, c.relay) << c.model << " " << c.byte;
        EXPECT_EQ(page.targetGroup, c.targetGroup) << c.model << " " << c.byte;
        EXPECT_EQ(page.target, c.target) << c.model << " " << c.byte;
        // And back: the page stores the byte it was loaded from.
        context.config.SetRelayActivation(1);
        // The relay byte is overwritten with 1 first, so the save must write the loaded byte back
        // rather than leave it.
        EXPECT_TRUE(go::SaveRelayMailbox(context, page).saved);
        EXPECT_EQ(context.config.GetRelayActivation(), c.byte) << c.model << " " << c.byte;
    }
}

TEST(GeneralOptions, TheRelayTargetIsChecked) {
    struct Case {
        bool group;
        QString target;
        int key;
        int byte; // stored when there is no refusal
    };
    // With ringing chosen, number 150 is refused with 56, 399 (not fitted) with 53, and group 15
    // with 57. "210" stores slot 11, empty or a dash store 255, and group 7 stores 136 + 7.
    const Case cases[] = {
        {false, "150", 56, 0}, {false, "399", 53, 0}, {true, "15", 57, 0}, {false, "210", 0, 11},
        {false, "", 0, 255},   {true, "", 0, 255},    {true, "-", 0, 255}, {true, "7", 0, 136 + 7},
    };
    for (const Case& c : cases) {
        FakeEditorContext context(NumberedConfig(130));
        // The relay byte is preset to 72, paging, so a stored target shows as a change and a
        // refused one as no change.
        context.config.SetRelayActivation(72);
        const QByteArray before = Image(context.config);
        RelayMailboxPage page;
        page.relay = RelayChoice::Ringing;
        page.targetGroup = c.group;
        page.target = c.target;
        const OptionsResult result = go::SaveRelayMailbox(context, page);
        EXPECT_EQ(result.key, c.key) << c.target.toStdString();
        if (c.key != 0) {
            EXPECT_EQ(result.focus, OptionsField::RelayTarget);
            EXPECT_EQ(Image(context.config), before);
            EXPECT_EQ(ErrorTexts(context.prompts), QStringList{QStringLiteral("14/%1").arg(c.key)});
        } else {
            EXPECT_EQ(context.config.GetRelayActivation(), c.byte) << c.target.toStdString();
        }
    }
}

TEST(GeneralOptions, NoToTheLayoutQuestionKeepsTheRelayChangeAndTheOldLayout) {
    FakeEditorContext context(NumberedConfig(200));
    context.config.SetRelayActivation(255);
    context.config.SetMailboxLayout(1);
    RelayMailboxPage page;
    page.relay = RelayChoice::OneSecond;
    page.layout = 3;
    context.prompts.answers = {false};
    // Answering no to the layout question returns saved false with key 0, which is no refusal. The
    // relay change is still written: OneSecond on the model 200 is 168 + 1. The layout stays 1.
    // The single question box is "14/67" under "Rudavi".
    const OptionsResult no = go::SaveRelayMailbox(context, page);
    EXPECT_FALSE(no.saved);
    EXPECT_EQ(no.key, 0);
    EXPECT_EQ(context.config.GetRelayActivation(), 168 + 1);
    EXPECT_EQ(context.config.GetMailboxLayout(), 1);
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].kind, ScriptedPrompts::Kind::Question);
    EXPECT_EQ(context.prompts.boxes[0].text, "14/67");
    EXPECT_EQ(context.prompts.boxes[0].caption, "Rudavi");

    context.prompts.answers = {true};
    EXPECT_TRUE(go::SaveRelayMailbox(context, page).saved);
    EXPECT_EQ(context.config.GetMailboxLayout(), 3);
    // The same layout again, or no layout button checked: nothing is asked.
    EXPECT_TRUE(go::SaveRelayMailbox(context, page).saved);
    page.layout = -1;
    EXPECT_TRUE(go::SaveRelayMailbox(context, page).saved);
    EXPECT_EQ(context.config.GetMailboxLayout(), 3);
    // Two boxes in all: the question answered no and the one answered yes. The repeated layout and
    // layout -1 asked nothing.
    EXPECT_EQ(context.prompts.boxes.size(), 2u);
}

TEST(GeneralOptions, TheModel130CannotStoreTheFourthLayout) {
    FakeEditorContext context(NumberedConfig(130));
    context.config.SetMailboxLayout(0);
    RelayMailboxPage page;
    page.layout = 3;
    context.prompts.answers = {true};
    // The model 130 does not store layout 3 even when the question is answered yes, so the byte
    // keeps 0. A stored 4 loads as -1, no button checked.
    go::SaveRelayMailbox(context, page);
    EXPECT_EQ(context.config.Image()[kMailboxLayout], 0);
    // A stored layout the window has no button for checks none.
    context.config.Image()[kMailboxLayout] = 4;
    EXPECT_EQ(go::LoadRelayMailbox(context.config).layout, -1);
}

TEST(GeneralOptions, TheMailboxCaptionsFollowTheExchangeOnTheLink) {
    EditorLinkView none;
    EditorLinkView version4;
    version4.present = true;
    version4.onLine = 1;
    version4.variant = 4;
    EditorLinkView version2 = version4;
    version2.variant = 2;
    EditorLinkView offLine = version4;
    offLine.onLine = 0;
    // Captions read "<boxes> <word> <messages> <word> <seconds>s" with the two words passed in.
    // Version 4 on line has its own row with a fourth layout. Version 2 has a row with an empty
    // fourth caption. No link and off line both get the other row.
    const auto captions = [](const EditorLinkView& link) { return go::MailboxCaptions(link, "cx", "msg"); };
    EXPECT_EQ(captions(version4), (std::array<QString, 4>{"100 cx 5 msg 18s", "45 cx 10 msg 20s",
                                                          "20 cx 10 msg 44s", "20 cx 15 msg 30s"}));
    EXPECT_EQ(captions(version2),
              (std::array<QString, 4>{"5 cx 7 msg 60s", "10 cx 7 msg 30s", "20 cx 7 msg 15s", ""}));
    const std::array<QString, 4> other{"50 cx 5 msg 18s", "30 cx 6 msg 25s", "15 cx 7 msg 43s", ""};
    EXPECT_EQ(captions(none), other);
    EXPECT_EQ(captions(offLine), other);
    // Only version 4 on line offers the fourth layout. No link, version 2 and off line do not.
    EXPECT_TRUE(go::FourthMailboxLayoutOffered(version4));
    for (const auto& link : {none, version2, offLine}) EXPECT_FALSE(go::FourthMailboxLayoutOffered(link));
}

// ---- "Bilhetagem" -------------------------------------------------------------------------------

TEST(GeneralOptions, TheBillingBitsAreByte3266) {
    struct Case {
        BillingPage page;
        int byte;
    };
    // Each row sets the page's two flags and serial output. The first flag is bit 0x02 and the
    // second bit 0x80. Serial 1 and 2 set 0x20 and 0x40, and serial 3 sets neither.
    const Case cases[] = {
        {{true, false, 0}, 0x02},  {{false, true, 0}, 0x80},  {{false, false, 1}, 0x20},
        {{false, false, 2}, 0x40}, {{false, false, 3}, 0x00}, {{true, true, 2}, 0xC2},
    };
    for (const Case& c : cases) {
        PabxConfig config = NumberedConfig(130);
        // The preset is 0xFF, so every billing bit starts set. Each expected value shows exactly
        // which bits the save clears, and the 0x1D bits must survive.
        config.Image()[kOptionFlagsA] = 0x60 | 0x82 | 0x1D; // other bits kept
        go::SaveBilling(config, c.page);
        EXPECT_EQ(config.Image()[kOptionFlagsA], c.byte | 0x1D) << c.byte;
    }
    PabxConfig config = NumberedConfig(130);
    // Both serial bits set read as serial output 3, which no window button shows.
    config.Image()[kOptionFlagsA] = 0x60; // serial output 3: no button
    EXPECT_EQ(go::LoadBilling(config).serial, 3);
}

// ---- "Diversos" ---------------------------------------------------------------------------------

MiscPage IdentityMisc(const PabxConfig& config) {
    // Loads the misc page of a numbered image, whose first-digit table is the identity. A case
    // that edits no digit then writes the same table back.
    return go::LoadMisc(config);
}

TEST(GeneralOptions, TheMiscFieldsAreStoredAsTheImageBytes) {
    struct Case {
        const char* name;
        std::function<void(MiscPage&)> edit;
        int offset;
        int byte;
    };
    // DISA rows store a number's slot (205 is 6, the operator 9 is 0) or a hunt group as 201 +
    // group. The timing byte takes 1 to 30, and "---" or empty store 30. Edit i holds the digit
    // dialled for internal i + 1. The table is indexed by the dialled digit, and 11 marks a
    // dialled digit leading nowhere.
    const Case cases[] = {
        {"collision", [](MiscPage& p) { p.collisionProtection = true; }, kOptionFlagsA, 0x08},
        {"log", [](MiscPage& p) { p.log = true; }, kOptionFlagsA, 0x04},
        {"no default messages", [](MiscPage& p) { p.noDefaultMessages = true; }, kOptionFlagsB, 0x04},
        {"dac", [](MiscPage& p) { p.dac = true; }, kOptionFlagsB, 0x01},
        {"timing 12", [](MiscPage& p) { p.timing = "12"; }, kTimingMinutes, 12},
        {"timing dashes", [](MiscPage& p) { p.timing = "---"; }, kTimingMinutes, 30},
        {"timing empty", [](MiscPage& p) { p.timing = ""; }, kTimingMinutes, 30},
        {"DISA 1 extension 205", [](MiscPage& p) { p.disaExtensions[0] = "205"; }, kDisaDestinations, 6},
        {"DISA 0 operator", [](MiscPage& p) { p.disaExtensions[9] = "9"; }, kDisaDestinations + 9, 0},
        {"DISA 2 group 3",
         [](MiscPage& p) {
             p.disaExtensions[1] = "---";
             p.disaGroups[1] = "3";
         },
         kDisaDestinations + 1, 201 + 3},
        {"dialled 5 is internal 1",
         [](MiscPage& p) {
             p.firstDigits[0] = "5";
             p.firstDigits[4] = "1";
         },
         kFirstDigitMap + 4, 1},
        {"dialled 1 is internal 5",
         [](MiscPage& p) {
             p.firstDigits[0] = "5";
             p.firstDigits[4] = "1";
         },
         kFirstDigitMap, 5},
        {"an empty edit: no internal digit", [](MiscPage& p) { p.firstDigits[2] = ""; }, kFirstDigitMap + 2,
         11},
    };
    for (const Case& c : cases) {
        FakeEditorContext context(NumberedConfig(130));
        // Flags are preset to 0, timing to 5 and every DISA row to 255. Each case's expected byte
        // then differs from the preset, so a save that skipped the field would fail.
        context.config.Image()[kOptionFlagsA] = 0;
        context.config.Image()[kOptionFlagsB] = 0;
        context.config.Image()[kTimingMinutes] = 5;
        for (int i = 0; i < 10; ++i) context.config.Image()[kDisaDestinations + i] = 255;
        MiscPage page = IdentityMisc(context.config);
        c.edit(page);
        // "9" is passed as the station number. Under the identity table it is written back
        // unchanged.
        EXPECT_TRUE(go::SaveMisc(context, page, "9").saved) << c.name;
        EXPECT_EQ(context.config.Image()[c.offset], c.byte) << c.name;
    }
}

TEST(GeneralOptions, TheDisaTableMakesTheRoundTrip) {
    FakeEditorContext context(NumberedConfig(130));
    for (int i = 0; i < 10; ++i) context.config.Image()[kDisaDestinations + i] = 255;
    MiscPage page = go::LoadMisc(context.config);
    EXPECT_EQ(page.disaExtensions[0], "---");
    EXPECT_EQ(page.disaGroups[0], "--");
    page.disaExtensions[0] = "205";
    page.disaGroups[1] = "3";
    ASSERT_TRUE(go::SaveMisc(context, page, "9").saved);
    // 0x06 is the slot of number 205, and 0xCC is 204 = 201 + 3 for group 3. The untouched rows
    // stay 255.
    const QByteArray expected("\x06\xCC\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10);
    EXPECT_EQ(Image(context.config).mid(kDisaDestinations, 10), expected);
    const MiscPage again = go::LoadMisc(context.config);
    EXPECT_EQ(again.disaExtensions[0], "205");
    EXPECT_EQ(again.disaGroups[0], "--");
    EXPECT_EQ(again.disaExtensions[1], "---");
    EXPECT_EQ(again.disaGroups[1], "3");
    for (int row = 2; row < 10; ++row) {
        EXPECT_EQ(again.disaExtensions[row], "---") << row;
        EXPECT_EQ(again.disaGroups[row], "--") << row;
    }
    // Entry texts keep three characters of the number, or "G" and two digits of the group,
    // followed by a blank. With neither set, the entry shows "--- ".
    EXPECT_EQ(go::DisaEntryText("2051", "--"), "205 ");
    EXPECT_EQ(go::DisaEntryText("---", "123"), "G12 ");
    EXPECT_EQ(go::DisaEntryText("", ""), "--- ");
}

TEST(GeneralOptions, TheMiscRefusalsWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(MiscPage&)> edit;
        int key;
        OptionsField focus;
        int row;
    };
    // Timing 0 and 31 are refused with 58. A DISA number below 200 is refused with 59 and a DISA
    // group of 15 with 60, each carrying the row of the bad entry.
    const Case cases[] = {
        {"timing 0", [](MiscPage& p) { p.timing = "0"; }, 58, OptionsField::Timing, -1},
        {"timing 31", [](MiscPage& p) { p.timing = "31"; }, 58, OptionsField::Timing, -1},
        {"DISA 150", [](MiscPage& p) { p.disaExtensions[3] = "150"; }, 59, OptionsField::DisaExtension, 3},
        {"DISA group 15", [](MiscPage& p) { p.disaGroups[9] = "15"; }, 60, OptionsField::DisaGroup, 9},
    };
    for (const Case& c : cases) {
        FakeEditorContext context(NumberedConfig(130));
        context.stationId = "205";
        const QByteArray before = Image(context.config);
        MiscPage page = go::LoadMisc(context.config);
        // Collision protection is flipped on the page, so a write of any field before the refusal
        // would change the image. calls must also stay empty: no station number is stored and
        // nothing is redrawn.
        page.collisionProtection = !page.collisionProtection;
        c.edit(page);
        const OptionsResult result = go::SaveMisc(context, page, "205");
        EXPECT_FALSE(result.saved) << c.name;
        EXPECT_EQ(result.key, c.key) << c.name;
        EXPECT_EQ(result.focus, c.focus) << c.name;
        EXPECT_EQ(result.row, c.row) << c.name;
        EXPECT_EQ(Image(context.config), before) << c.name;
        EXPECT_TRUE(context.calls.isEmpty()) << c.name;
        EXPECT_EQ(ErrorTexts(context.prompts), QStringList{QStringLiteral("14/%1").arg(c.key)}) << c.name;
    }
    // The timing byte outside 1..30 shows "---", which saves 30.
    for (const int minutes : {0, 31}) {
        FakeEditorContext context(NumberedConfig(130));
        context.config.Image()[kTimingMinutes] = static_cast<uint8_t>(minutes);
        const MiscPage page = go::LoadMisc(context.config);
        EXPECT_EQ(page.timing, "---");
        EXPECT_TRUE(go::SaveMisc(context, page, "9").saved);
        EXPECT_EQ(context.config.Image()[kTimingMinutes], 30);
    }
}

TEST(GeneralOptions, TheStationNumberIsWrittenBackUnderTheNewTableAndTheWindowsRedrawn) {
    struct Case {
        std::array<QString, 10> digits;
        QString id;
    };
    // The station number is rewritten under the new table: internal 2 dialled as 5 makes 205 read
    // 505, and internal 2 dialled as 3 makes it 305. The calls show the station id stored before
    // the window positions are saved.
    const Case cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, "205"}, // the identity: unchanged
        {{"1", "5", "3", "4", "2", "6", "7", "8", "9", "0"}, "505"}, // 2 and 5 swapped
        {{"1", "3", "2", "4", "5", "6", "7", "8", "9", "0"}, "305"},
    };
    for (const Case& c : cases) {
        FakeEditorContext context(NumberedConfig(130));
        MiscPage page = go::LoadMisc(context.config);
        page.firstDigits = c.digits;
        ASSERT_TRUE(go::SaveMisc(context, page, "205").saved);
        EXPECT_EQ(context.stationId, c.id);
        EXPECT_EQ(context.calls,
                  (QStringList{QStringLiteral("station id := %1").arg(c.id), "save window positions 0"}));
        QString map;
        for (const QString& d : c.digits) map += d + u' ';
        PabxConfig expected = NumberedConfig(130);
        // The expected table is built by SetFirstDigitMap from the digits joined with blanks. The
        // table bytes must match it, and GetFirstDigitMapText must return the same text.
        expected.SetFirstDigitMap(map);
        EXPECT_EQ(Image(context.config).mid(kFirstDigitMap, 10), Image(expected).mid(kFirstDigitMap, 10));
        EXPECT_EQ(context.config.GetFirstDigitMapText(), map);
    }
}

TEST(GeneralOptions, ASettingsFileThatCannotBeWrittenIsReported) {
    FakeEditorContext context(NumberedConfig(130));
    // The fake throws with error 13 on the station write. The save returns false, the id stays
    // "9", nothing is redrawn, and the one box is FileWriteErrorText for the path the fake names.
    context.settingsWriteError = 13;
    const MiscPage page = go::LoadMisc(context.config);
    const OptionsResult result = go::SaveMisc(context, page, "205");
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(context.stationId, "9");
    EXPECT_TRUE(context.calls.isEmpty()); // no redraw
    EXPECT_EQ(ErrorTexts(context.prompts), QStringList{"not written: ini/rudavi.ini (13)"});
}

// The first-digit table and the other misc bytes are written only together with the station's number:
// a settings file that cannot be written leaves the image as it was.
TEST(GeneralOptions, ASettingsFileThatCannotBeWrittenLeavesTheImageAsItWas) {
    FakeEditorContext context(NumberedConfig(130));
    context.settingsWriteError = 28;
    const QByteArray before = Image(context.config);
    MiscPage page = go::LoadMisc(context.config);
    // A digit typed into edit 0 is accepted, so the page now holds a changed table as well as the
    // other changed misc fields.
    ASSERT_TRUE(go::TypeFirstDigit(page.firstDigits, 0, u'5'));
    page.collisionProtection = !page.collisionProtection;
    page.timing = QStringLiteral("12");
    EXPECT_FALSE(go::SaveMisc(context, page, "205").saved);
    EXPECT_EQ(Image(context.config), before);
}

TEST(GeneralOptions, TypingAFirstDigitSwapsItWithTheEditThatHadIt) {
    std::array<QString, 10> digits{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    // Typing 5 into edit 0 gives the edit that held 5 (edit 4) the old "1", so the ten edits stay
    // a permutation. A non-digit returns false and leaves the text.
    EXPECT_TRUE(go::TypeFirstDigit(digits, 0, u'5'));
    EXPECT_EQ(digits[0], "5");
    EXPECT_EQ(digits[4], "1");
    EXPECT_FALSE(go::TypeFirstDigit(digits, 0, u'a'));
    EXPECT_EQ(digits[0], "5");
    // An empty edit gives the smallest digit no other edit holds.
    digits = {"", "2", "3", "4", "5", "6", "7", "8", "9", "1"};
    // The edit that held 9 (edit 8) takes the smallest digit no other edit holds. The others hold
    // 1 to 9, so it gets "0".
    EXPECT_TRUE(go::TypeFirstDigit(digits, 0, u'9'));
    EXPECT_EQ(digits, (std::array<QString, 10>{"9", "2", "3", "4", "5", "6", "7", "8", "0", "1"}));
    // A cell shows its digit followed by a blank. Empty and "-" both show "- ".
    EXPECT_EQ(go::FirstDigitCellText(""), "- ");
    EXPECT_EQ(go::FirstDigitCellText("-"), "- ");
    EXPECT_EQ(go::FirstDigitCellText("7"), "7 ");
}

TEST(GeneralOptions, AFirstDigitNoDigitLeadsToLoadsAsAnEmptyEdit) {
    PabxConfig config = NumberedConfig(130);
    config.Image()[kFirstDigitMap + 2] = 11; // dialled 3 leads nowhere: internal 3 has no digit
    const MiscPage page = go::LoadMisc(config);
    // Only edit 2 is empty. The neighbouring edits keep the digits of the identity table.
    EXPECT_EQ(page.firstDigits[2], "");
    EXPECT_EQ(page.firstDigits[1], "2");
}

// ---- the window ---------------------------------------------------------------------------------

class OptionsWindowTest : public ::testing::Test {
protected:
    // The fixture owns a context with a numbered image of the model, 130 unless a subclass passes
    // another. Open() builds the window without a parent and shows it, and showing loads the tabs
    // from the image.
    explicit OptionsWindowTest(int model = 130) : context_(NumberedConfig(model)) {}
    TOpcoes& Open() {
        window_ = std::make_unique<TOpcoes>(nullptr, context_);
        window_->show();
        return *window_;
    }
    // Sends one KeyPress per character, with key code 0 and the character as its text. The
    // widget's key handling then sees the text as typed, and no release events are sent.
    static void Type(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }

    FakeEditorContext context_;
    std::unique_ptr<TOpcoes> window_;
};

// Trunk byte 72 + 4 shows trunk "5" out of 64 trunks plus the unset entry. The extension list
// loads without the operator, so item 1 is 200, and the extension button refills it with "9"
// first. Hiding and showing again returns to the fax tab and reloads from the image.
TEST_F(OptionsWindowTest, EachShowingStartsOnTheFaxTabWithTheImage) {
    context_.config.SetFaxTrunk(72 + 4);
    context_.config.SetFaxExtension(255);
    context_.stationId = "205";
    TOpcoes& w = Open();
    EXPECT_EQ(w.windowTitle(), "14/0");
    EXPECT_EQ(w.Pages()->currentIndex(), TOpcoes::FaxModem);
    EXPECT_TRUE(w.FaxByTrunk()->isChecked());
    EXPECT_EQ(w.FaxTrunk()->currentText(), "5");
    EXPECT_EQ(w.FaxTrunk()->count(), 1 + 64);
    EXPECT_TRUE(w.FaxToExtension()->isChecked());
    EXPECT_EQ(w.FaxExtension()->currentText(), "---");
    // Loading fills the extensions without the operator; the button fills them with it.
    EXPECT_EQ(w.FaxExtension()->itemText(1), "200");
    w.FaxToExtension()->click();
    EXPECT_EQ(w.FaxExtension()->itemText(1), "9");
    EXPECT_EQ(w.SettingsIdText(), "205");
    EXPECT_TRUE(w.Pages()->isTabVisible(TOpcoes::RelayMailbox));

    context_.config.SetFaxTrunk(255);
    w.FaxTrunk()->setEditText("");
    w.hide();
    w.Pages()->setCurrentIndex(TOpcoes::Billing);
    w.show();
    EXPECT_EQ(w.Pages()->currentIndex(), TOpcoes::FaxModem);
    EXPECT_EQ(w.FaxTrunk()->currentText(), "------");
}

TEST_F(OptionsWindowTest, AnEmptyFaxTrunkStores255AndAnIncompleteTimeIsRefused) {
    context_.config.SetFaxTrunk(72);
    TOpcoes& w = Open();
    w.FaxTrunk()->setEditText("");
    // Apply stores the empty trunk as 255 and loads the tab again, so the box shows dashes.
    w.ApplyButton()->click();
    EXPECT_EQ(context_.config.GetFaxTrunk(), 255);
    EXPECT_EQ(w.FaxTrunk()->currentText(), "------"); // loaded again

    const QByteArray before = Image(context_.config);
    // "1" is an incomplete time. Ok is refused with 70, the toggled modem box is not written, and
    // the window stays open.
    w.ModemTime()->setText("1");
    w.ModemDisabled()->setChecked(!w.ModemDisabled()->isChecked());
    w.OkButton()->click();
    EXPECT_EQ(Image(context_.config), before);
    EXPECT_EQ(ErrorTexts(context_.prompts), QStringList{"14/70"});
    EXPECT_TRUE(w.isVisible());
}

// An image read from the exchange or opened from a file while the window is open is not the one its
// tabs were loaded from: neither Ok nor Aplica writes over it, and the window closes with a notice.
TEST_F(OptionsWindowTest, AnImageReplacedWhileOpenIsNotWrittenOver) {
    // Runs once through Ok and once through Apply. SetImageBytes replaces the image after the tabs
    // were loaded. Either button then leaves the new image, shows "14/71" and hides the window,
    // and showing it again loads the current image so the next Ok saves.
    for (const bool ok : {true, false}) {
        context_.prompts.boxes.clear();
        context_.config.SetFaxTrunk(72);
        TOpcoes& w = Open();
        w.FaxTrunk()->setEditText("");
        PabxConfig newer = NumberedConfig(130);
        newer.SetFaxTrunk(73);
        ASSERT_TRUE(context_.config.SetImageBytes(newer.ImageBytes())); // a read completes
        const QByteArray replaced = Image(context_.config);
        (ok ? w.OkButton() : w.ApplyButton())->click();
        EXPECT_EQ(Image(context_.config), replaced) << ok;
        EXPECT_EQ(ErrorTexts(context_.prompts), QStringList{"14/71"}) << ok;
        EXPECT_FALSE(w.isVisible()) << ok;
        // Shown again, the window works on the image now in memory.
        context_.prompts.boxes.clear();
        w.show();
        w.FaxTrunk()->setEditText("");
        w.OkButton()->click();
        EXPECT_EQ(context_.config.GetFaxTrunk(), 255) << ok;
        EXPECT_TRUE(context_.prompts.boxes.empty()) << ok;
    }
}

// Switching tabs and back reloads the misc tab from the image. The unsaved collision choice and
// DISA entry are lost, and the image still holds collision protection 0.
TEST_F(OptionsWindowTest, ATabSwitchDropsUnsavedEdits) {
    context_.config.SetCollisionProtection(0);
    context_.config.Image()[kDisaDestinations] = 255;
    TOpcoes& w = Open();
    w.Pages()->setCurrentIndex(TOpcoes::Misc);
    EXPECT_TRUE(w.NoCollisionProtection()->isChecked());
    w.CollisionProtection()->setChecked(true);
    w.DisaExtension(0)->setText("205");
    w.Pages()->setCurrentIndex(TOpcoes::Billing);
    w.Pages()->setCurrentIndex(TOpcoes::Misc);
    EXPECT_TRUE(w.NoCollisionProtection()->isChecked());
    EXPECT_EQ(w.DisaExtension(0)->text(), "---");
    EXPECT_EQ(context_.config.GetCollisionProtection(), 0);
}

// Typing 5 into edit 0 swaps 5 and 1 between edits 0 and 4, and "x" is ignored. Apply stores the
// swapped table and, as its last hook, saves the window positions.
TEST_F(OptionsWindowTest, TheFirstDigitEditsStayAPermutation) {
    TOpcoes& w = Open();
    w.Pages()->setCurrentIndex(TOpcoes::Misc);
    EXPECT_EQ(w.FirstDigit(0)->text(), "1");
    EXPECT_EQ(w.FirstDigit(4)->text(), "5");
    Type(w.FirstDigit(0), "5");
    EXPECT_EQ(w.FirstDigit(0)->text(), "5");
    EXPECT_EQ(w.FirstDigit(4)->text(), "1");
    Type(w.FirstDigit(0), "x");
    EXPECT_EQ(w.FirstDigit(0)->text(), "5");
    w.ApplyButton()->click();
    EXPECT_EQ(context_.config.Image()[kFirstDigitMap + 4], 1);
    EXPECT_EQ(context_.config.Image()[kFirstDigitMap], 5);
    EXPECT_EQ(context_.calls.last(), "save window positions 0");
}

// A group typed in a DISA row sets the row's extension to "---". An extension typed there keeps
// only its digits, "25", and sets the group to "--". The window's updating flag is off again
// afterwards.
TEST_F(OptionsWindowTest, ADisaEntryInOneColumnClearsTheOther) {
    TOpcoes& w = Open();
    w.Pages()->setCurrentIndex(TOpcoes::Misc);
    w.DisaGroup(2)->setText("3");
    EXPECT_EQ(w.DisaExtension(2)->text(), "---");
    w.DisaExtension(2)->setText("2x5");
    EXPECT_EQ(w.DisaExtension(2)->text(), "25");
    EXPECT_EQ(w.DisaGroup(2)->text(), "--");
    EXPECT_FALSE(w.Updating());
}

// Serial output 3 checks none of the three buttons. Ok then saves 0 and closes the window.
TEST_F(OptionsWindowTest, TheSerialOutputThreeChecksNothingAndSavesZero) {
    context_.config.SetSerialOutput(3);
    TOpcoes& w = Open();
    w.Pages()->setCurrentIndex(TOpcoes::Billing);
    for (const int value : {0, 1, 2}) EXPECT_FALSE(w.SerialOutput(value)->isChecked()) << value;
    w.OkButton()->click();
    EXPECT_EQ(context_.config.GetSerialOutput(), 0);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(OptionsWindowTest, TheRelayButtonsEnableTheirTarget) {
    // 136 + 2 loads as ringing to hunt group 2. Choosing OffHook disables and clears the target,
    // and Apply stores 72 + 2 on the model 130. Ringing again selects the extension target, whose
    // list starts with the operator.
    context_.config.SetRelayActivation(136 + 2);
    TOpcoes& w = Open();
    w.Pages()->setCurrentIndex(TOpcoes::RelayMailbox);
    EXPECT_TRUE(w.Relay(RelayChoice::Ringing)->isChecked());
    EXPECT_TRUE(w.RelayToHuntGroup()->isChecked());
    EXPECT_EQ(w.RelayTarget()->currentText(), "2");
    w.Relay(RelayChoice::OffHook)->click();
    EXPECT_FALSE(w.RelayTarget()->isEnabled());
    EXPECT_FALSE(w.RelayToHuntGroup()->isChecked());
    EXPECT_EQ(w.RelayTarget()->currentText(), "");
    w.ApplyButton()->click();
    EXPECT_EQ(context_.config.GetRelayActivation(), 72 + 2);
    w.Relay(RelayChoice::Ringing)->click();
    EXPECT_TRUE(w.RelayToExtension()->isChecked());
    EXPECT_EQ(w.RelayTarget()->itemText(1), "9");
    // Without an exchange on the link the mailbox offers three layouts.
    EXPECT_FALSE(w.MailboxLayout(3)->isVisibleTo(&w));
}

class Model72OptionsWindowTest : public OptionsWindowTest {
protected:
    // Runs every window test of this fixture on the model 72 image.
    Model72OptionsWindowTest() : OptionsWindowTest(72) {}
};

// The model 72 hides the relay tab and disables the DAC output. The log box's caption follows its
// state: "14/69" while checked, "14/42" after a click.
TEST_F(Model72OptionsWindowTest, TheRelayTabIsNotOfferedAndTheLogCaptionFollowsItsState) {
    context_.config.SetLogOutput(1);
    context_.config.SetDacOutput(1);
    TOpcoes& w = Open();
    EXPECT_FALSE(w.Pages()->isTabVisible(TOpcoes::RelayMailbox));
    w.Pages()->setCurrentIndex(TOpcoes::Misc);
    EXPECT_FALSE(w.DacOutput()->isEnabled());
    EXPECT_EQ(w.LogOutput()->text(), "14/69");
    w.LogOutput()->click();
    EXPECT_EQ(w.LogOutput()->text(), "14/42");
    EXPECT_EQ(w.DefaultMessages()->text(), "14/65");
}

} // namespace
} // namespace rudavi
