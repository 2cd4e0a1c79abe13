// The extension page's record logic: what it shows of a record, its checks, and the writes of the
// touched options into one record or a multi-selection, with the voice-mail quota and the console
// refresh while on line.
#include "editors/ExtensionRecord.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"
#include "support/ImageDifferences.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::ImageDifferences;
using test::NumberedConfig;

// Gives the image offset of byte `field` in slot `slot`'s record. Records are kExtensionSize bytes
// each and start at kExtensions. The tests use it to name the exact offsets ImageDifferences
// reports.
int RecordByte(int slot, int field) {
    return layout::kExtensions + layout::kExtensionSize * slot + field;
}

// Returns a session for one record with only the listed options marked touched. SaveExtension
// writes only touched options, so this picks the fields a case may change.
EditSession SingleSession(std::initializer_list<int> touched) {
    EditSession session(kExtensionOptionCount);
    for (const int option : touched) session.Touch(option);
    return session;
}

// Returns a multi-selection indexed by code, with 1 marking each selected code. The array is
// value-initialised, so every code not listed stays 0.
std::array<uint8_t, EditSession::kRecords> Selection(std::initializer_list<int> codes) {
    std::array<uint8_t, EditSession::kRecords> selection{};
    for (const int code : codes) selection[code] = 1;
    return selection;
}

// Each row pairs an option with its page field, via a member pointer, and with the configuration
// getter that reads it back. One loop can then check the write, the getter and the reload for
// every option.
TEST(ExtensionRecord, EachOptionWritesItsFieldAndReadsBack) {
    struct Case {
        const char* name;
        int option;
        uint8_t ExtensionPage::*field;
        uint8_t value;
        uint8_t (PabxConfig::*getter)(int) const;
    };
    const Case cases[] = {
        {"caller ID", kExtCallerId, &ExtensionPage::callerId, 1, &PabxConfig::GetExtensionCallerId},
        {"voice mail", kExtVoiceMail, &ExtensionPage::voiceMail, 1, &PabxConfig::GetExtensionVoiceMail},
        {"DDR wait (1 = without)", kExtDdrWait, &ExtensionPage::ddrWait, 1, &PabxConfig::GetExtensionDdrWait},
        {"hold tone (1 = without)", kExtHoldTone, &ExtensionPage::holdTone, 1,
         &PabxConfig::GetExtensionHoldTone},
        {"internal ring", kExtInternalRing, &ExtensionPage::internalRing, 1,
         &PabxConfig::GetExtensionInternalRing},
        {"hot line timed", kExtHotLine, &ExtensionPage::hotLine, 3, &PabxConfig::GetExtensionHotLine},
        {"timing", kExtTiming, &ExtensionPage::timing, 1, &PabxConfig::GetExtensionTiming},
        {"flash long", kExtFlash, &ExtensionPage::flash, 1, &PabxConfig::GetExtensionFlash},
        {"intrusion without beep", kExtIntrusion, &ExtensionPage::intrusion, 2,
         &PabxConfig::GetExtensionIntrusion},
        {"intrusion with beep", kExtIntrusion, &ExtensionPage::intrusion, 3,
         &PabxConfig::GetExtensionIntrusion},
        {"receives intrusion (1 = no)", kExtReceivesIntrusion, &ExtensionPage::receivesIntrusion, 1,
         &PabxConfig::GetExtensionReceivesIntrusion},
        {"BCC", kExtBcc, &ExtensionPage::bcc, 1, &PabxConfig::GetExtensionBcc},
        {"receives DDR (1 = no)", kExtReceivesDdr, &ExtensionPage::receivesDdr, 1,
         &PabxConfig::GetExtensionReceivesDdr},
    };
    for (const Case& c : cases) {
        PabxConfig config = NumberedConfig(200, {1, 1});
        ExtensionPage page = ReadExtensionPage(config, 5);
        // Sets the case's field through the member pointer. Bcc is then set to 1 on the page for
        // every case, so an untouched Bcc that got written would show as 1 in the image.
        page.*c.field = c.value;
        // Another option changed on the page but not touched is not written.
        page.bcc = c.option == kExtBcc ? c.value : 1;
        EXPECT_EQ(SaveExtension(config, {}, 5, page, SingleSession({c.option})), ExtensionSave::Written)
            << c.name;
        EXPECT_EQ((config.*c.getter)(5), c.value) << c.name;
        // In a fresh numbered image Bcc reads 0. It must still read 0 whenever Bcc is not the
        // touched option.
        if (c.option != kExtBcc) EXPECT_EQ(config.GetExtensionBcc(5), 0) << c.name;
        // Reads the record back through ReadExtensionPage, so the page's reading of the field
        // matches the byte the save wrote.
        EXPECT_EQ(ReadExtensionPage(config, 5).*c.field, c.value) << c.name;
    }
}

// Group fields are page texts. "7" and "12" are stored as numbers, and the page read back shows
// the hunt group as "7" again.
TEST(ExtensionRecord, GroupsAreWrittenFromTheirTexts) {
    PabxConfig config = NumberedConfig(200, {1});
    ExtensionPage page = ReadExtensionPage(config, 3);
    page.group = "7";
    page.outGroup = "12";
    ASSERT_EQ(SaveExtension(config, {}, 3, page, SingleSession({kExtGroup, kExtOutGroup})),
              ExtensionSave::Written);
    EXPECT_EQ(config.GetExtensionGroup(3), 7);
    EXPECT_EQ(config.GetExtensionOutGroup(3), 12);
    EXPECT_EQ(ReadExtensionPage(config, 3).group, "7");
}

// Slot 5's code is cleared, so the lookup of code 5 finds no extension record. The page then shows
// 255 for every option byte, "---" for the position, GroupCount() - 1 for both groups, and -1 for
// every category.
TEST(ExtensionRecord, ANumberWithoutExtensionShowsNothingAndWritesNothing) {
    FakeEditorContext context(NumberedConfig(130, {8}));
    context.config.SetExtensionCode(5, 255);
    const PabxConfig before = context.config;
    const ExtensionPage page = ReadExtensionPage(context.config, context.config.SlotOfCode(5));
    for (const uint8_t value :
         {page.callerId, page.voiceMail, page.ddrWait, page.holdTone, page.internalRing, page.hotLine,
          page.timing, page.flash, page.intrusion, page.receivesIntrusion, page.bcc, page.receivesDdr})
        EXPECT_EQ(value, 255);
    EXPECT_EQ(page.position, "---");
    EXPECT_EQ(page.group, QString::number(context.config.GroupCount() - 1));
    EXPECT_EQ(page.outGroup, QString::number(context.config.GroupCount() - 1));
    for (const int c : page.category) EXPECT_EQ(c, -1);

    // Every option touched as the controls mark them when the page is loaded: still nothing written.
    EditSession session(kExtensionOptionCount);
    // Every option from kExtGroup upward is touched. Applying the page must still return no
    // refusal, leave the image equal to `before` and show no box.
    for (int option = kExtGroup; option < kExtensionOptionCount; ++option) session.Touch(option);
    EXPECT_FALSE(ApplyExtensionPage(context, page, session, "204"));
    EXPECT_TRUE(ImageDifferences(before, context.config).isEmpty());
    EXPECT_TRUE(context.prompts.boxes.empty());
}

TEST(ExtensionRecord, DayClicksChangeOnlyTheirColumns) {
    PabxConfig config = NumberedConfig(200, {1});
    // Every category 3 and the grid on, so that a write of another column would show.
    for (int g = 0; g < kCategoryColumns; ++g) {
        // All day and night columns are set to 3, so every category byte starts at 0xFF. Clearing
        // a bit in any column other than the two edited would then appear in the differences.
        config.SetExtensionDayCategory(4, g, 3);
        config.SetExtensionNightCategory(4, g, 3);
    }
    const PabxConfig before = config;
    ExtensionPage page = ReadExtensionPage(config, 4);
    EditSession session(kExtensionOptionCount);
    // SetTrunkGroupCategory marks the session itself, so no Touch call is needed. With every bit
    // set, 3 -> 1 in bits 4-5 changes only 0x20, and 3 -> 0 in bits 6-7 changes 0xC0.
    SetTrunkGroupCategory(page, session, 2, 1);
    SetTrunkGroupCategory(page, session, 7, 0);
    ASSERT_EQ(SaveExtension(config, {}, 4, page, session), ExtensionSave::Written);
    // Column 2: bits 4-5 of +2 (3 -> 1); column 7: bits 6-7 of +3 (3 -> 0).
    EXPECT_EQ(ImageDifferences(before, config), (QStringList{QStringLiteral("%1:20").arg(RecordByte(4, 2)),
                                                             QStringLiteral("%1:c0").arg(RecordByte(4, 3))}));
    EXPECT_EQ(config.GetExtensionDayCategory(4, 2), 1);
    EXPECT_EQ(config.GetExtensionDayCategory(4, 7), 0);
}

TEST(ExtensionRecord, TheGridSwitchedOffWritesOnlyItsBit) {
    // Runs for the day page and the night page. Column 1 is raised from 2 to 3 with the grid
    // switched off, and only bit 0x40 of the block's byte +2 may change. So that category edit is
    // not written while the grid is off.
    for (const bool night : {false, true}) {
        PabxConfig config = NumberedConfig(200, {1});
        config.SetExtensionDayCategory(4, 1, 2);
        config.SetExtensionNightCategory(4, 1, 2);
        const PabxConfig before = config;
        ExtensionPage page = ReadExtensionPage(config, 4, night);
        EditSession session(kExtensionOptionCount);
        SetTrunkGroupCategory(page, session, 1, 3);
        page.gridOff = true;
        ASSERT_EQ(SaveExtension(config, {}, 4, page, session), ExtensionSave::Written);
        const int offByte =
            RecordByte(4, (night ? layout::kExNightCategories : layout::kExDayCategories) + 2);
        EXPECT_EQ(ImageDifferences(before, config), QStringList{QStringLiteral("%1:40").arg(offByte)})
            << night;
    }
}

// Codes 3, 6 and 9 are selected, and code 6 has no extension record. In a numbered image slot
// equals code, so the differences may show only slots 3 and 9. The touched position must not be
// written in range mode.
TEST(ExtensionRecord, RangeWritesOnlyTheTouchedOptionOfEachSelectedExtension) {
    FakeEditorContext context(NumberedConfig(200, {1, 1}));
    context.config.SetExtensionCode(6, 255); // number 205 has no extension: skipped
    const PabxConfig before = context.config;
    EditSession session(kExtensionOptionCount);
    ASSERT_TRUE(session.EnterRange(Selection({3, 6, 9})));
    ExtensionPage page = BlankExtensionPage();
    page.hotLine = 2;
    page.position = "215"; // never written in range mode
    session.Touch(kExtHotLine);
    session.Touch(kExtPosition);
    // No refusal is expected, and the empty number text is not refused in range mode.
    EXPECT_FALSE(ApplyExtensionPage(context, page, session, ""));
    // Hot line is bits 2-3 of +9: 0 -> 2 sets bit 3.
    EXPECT_EQ(ImageDifferences(before, context.config),
              (QStringList{QStringLiteral("%1:08").arg(RecordByte(3, 9)),
                           QStringLiteral("%1:08").arg(RecordByte(9, 9))}));
}

// Each refusal shows exactly one box, text "12/62" under caption "12/59" (the fake's
// section/number texts). It focuses the position and leaves the image untouched. Accepted texts
// return key 0.
TEST(ExtensionRecord, PositionChecks) {
    const struct {
        const char* name;
        int model;
        QString position;
        int key;
    } cases[] = {
        {"the model 130 has 72 slots", 130, "280", kMessagePosition},
        {"below the positions", 130, "199", kMessagePosition},
        {"beyond 366", 200, "367", kMessagePosition},
        {"not a number", 200, "2x", kMessagePosition},
        {"9 is slot 0", 130, "9", 0},
        {"last slot of the 130", 130, "270", 0},
        {"dashes free the number", 130, "---", 0},
        {"empty frees the number", 130, "", 0},
    };
    // Three type-8 boards are fitted for every case. "270", the model 130's last slot, still
    // passes, so the check goes by the slots of the model.
    for (const auto& c : cases) {
        FakeEditorContext context(NumberedConfig(c.model, {8, 8, 8}));
        const PabxConfig before = context.config;
        ExtensionPage page = ReadExtensionPage(context.config, 5);
        page.position = c.position;
        const ExtensionRefusal refusal =
            ApplyExtensionPage(context, page, SingleSession({kExtPosition}), "204");
        EXPECT_EQ(refusal.key, c.key) << c.name;
        if (c.key != 0) {
            EXPECT_EQ(refusal.focus, kExtPosition) << c.name;
            EXPECT_TRUE(ImageDifferences(before, context.config).isEmpty()) << c.name;
            ASSERT_EQ(context.prompts.boxes.size(), 1u) << c.name;
            EXPECT_EQ(context.prompts.boxes[0].text, "12/62") << c.name;
            EXPECT_EQ(context.prompts.boxes[0].caption, "12/59") << c.name;
        }
    }
}

// Group texts outside 0..GroupCount() - 1, empty or negative, are refused with focus on that
// group. Numbers 199, 400 and empty are refused with focus -1, no control. "9" passes.
TEST(ExtensionRecord, GroupAndNumberChecks) {
    const struct {
        const char* name;
        int option;
        QString group;
        QString number;
        int key;
        int focus;
    } cases[] = {
        {"hunt group beyond the count", kExtGroup, "99", "204", kMessageGroup, kExtGroup},
        {"hunt group empty", kExtGroup, "", "204", kMessageGroup, kExtGroup},
        {"outgoing group negative", kExtOutGroup, "-1", "204", kMessageGroup, kExtOutGroup},
        {"number 199", kExtBcc, "0", "199", kMessageNumber, -1},
        {"number 400", kExtBcc, "0", "400", kMessageNumber, -1},
        {"number empty", kExtBcc, "0", "", kMessageNumber, -1},
        {"number 9", kExtBcc, "0", "9", 0, -1},
    };
    // ValidateExtensionPage takes the configuration, not a context. It is checked here without
    // boxes or writes, only for the key and focus it returns.
    for (const auto& c : cases) {
        const PabxConfig config = NumberedConfig(200, {1});
        ExtensionPage page = ReadExtensionPage(config, 5);
        page.group = page.outGroup = c.group;
        const ExtensionRefusal refusal =
            ValidateExtensionPage(config, page, SingleSession({c.option}), c.number);
        EXPECT_EQ(refusal.key, c.key) << c.name;
        if (c.key) EXPECT_EQ(refusal.focus, c.focus) << c.name;
    }
}

// Model 200, version 4, mailbox layout 1: 45 extensions may have voice mail.
PabxConfig FullMailboxes() {
    // Layout 1 is accepted (the EXPECT checks it), and slots 0 to 44 get voice mail. That makes 45
    // holders, exactly the quota the tests below read for version 4.
    PabxConfig config = NumberedConfig(200, {1, 1, 1, 1, 1, 1, 1});
    EXPECT_TRUE(config.SetMailboxLayout(1));
    for (int e = 0; e < 45; ++e) config.SetExtensionVoiceMail(e, 1);
    return config;
}

// An exchange on the link reports variant 4, so the quota is 45. Slot 50 is both the 46th holder
// and the target of trunk group 0's day attendant. The page asks for voice mail and a new position
// together.
TEST(ExtensionRecord, TheVoiceMailQuotaRefusesBeforeTheNumberMoves) {
    FakeEditorContext context(FullMailboxes());
    context.link.present = true;
    context.link.variant = 4;
    EXPECT_EQ(VoiceMailQuota(context.config, context.link), 45);
    // The 46th, moved at the same time to another position: refused, the number plan untouched.
    context.config.SetTrunkGroupDayAttendant(0, 50);
    const PabxConfig withAttendant = context.config;
    ExtensionPage page = ReadExtensionPage(context.config, 50);
    page.voiceMail = 1;
    page.position = "251";
    const ExtensionRefusal refusal =
        ApplyExtensionPage(context, page, SingleSession({kExtVoiceMail, kExtPosition}), "249");
    EXPECT_EQ(refusal.key, kMessageVoiceMailQuota);
    EXPECT_EQ(refusal.focus, kExtVoiceMail);
    // The image equals the copy taken after the attendant was set, and code 50 stays at slot 50.
    // The quota refusal comes before the move, so neither the number nor the attendant changed.
    EXPECT_TRUE(ImageDifferences(withAttendant, context.config).isEmpty());
    EXPECT_EQ(context.config.SlotOfCode(50), 50);
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].text, "12/68");

    // A holder keeps its voice mail whatever the count.
    const ExtensionPage holder = ReadExtensionPage(context.config, 10);
    ASSERT_EQ(holder.voiceMail, 1);
    EXPECT_FALSE(ApplyExtensionPage(context, holder, SingleSession({kExtVoiceMail}), "209"));
    EXPECT_EQ(context.config.GetExtensionVoiceMail(10), 1);
    EXPECT_EQ(VoiceMailHolders(context.config), 45);
}

// Each row gives the quota for layouts 0 to 3. The model 200 with link variant 4 and the 130 with
// variant 2 have rows of their own. A 200 on variant 3 or with no link gets {50, 30, 15, 15}, and
// the other 130 cases get {50, 30, 15, 0}. The model 72 gets 0 everywhere.
TEST(ExtensionRecord, QuotaRowsByModelVersionAndLayout) {
    const struct {
        int model;
        bool link;
        uint32_t variant;
        std::array<int, 4> quotas;
    } cases[] = {
        {200, true, 4, {100, 45, 20, 20}}, {200, true, 3, {50, 30, 15, 15}},
        {200, false, 4, {50, 30, 15, 15}}, {130, true, 2, {5, 10, 20, 0}},
        {130, true, 1, {50, 30, 15, 0}},   {130, false, 2, {50, 30, 15, 0}},
        {72, true, 4, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        PabxConfig config = NumberedConfig(c.model);
        EditorLinkView link;
        link.present = c.link;
        link.variant = c.variant;
        for (int layout = 0; layout < 4; ++layout) {
            // The layout is written straight into the image byte, so each row can be checked
            // without SetMailboxLayout.
            config.Image()[layout::kMailboxLayout] = static_cast<uint8_t>(layout);
            EXPECT_EQ(VoiceMailQuota(config, link), c.quotas[layout])
                << c.model << " " << c.variant << " " << layout;
        }
    }
}

// With no link the quota of layout 1 is 30. At 45 holders slot 50 is refused. Clearing slots 30 to
// 44 leaves 30 holders, still refused. Clearing slot 29 leaves 29, so slot 50 becomes the 30th
// holder and is accepted.
TEST(ExtensionRecord, WithoutALinkTheOtherVersionsRowApplies) {
    FakeEditorContext context(FullMailboxes()); // 45 holders; layout 1 of the row gives 30
    ExtensionPage page = ReadExtensionPage(context.config, 50);
    page.voiceMail = 1;
    EXPECT_EQ(ApplyExtensionPage(context, page, SingleSession({kExtVoiceMail}), "249").key,
              kMessageVoiceMailQuota);
    for (int e = 30; e < 45; ++e) context.config.SetExtensionVoiceMail(e, 0);
    EXPECT_EQ(ApplyExtensionPage(context, page, SingleSession({kExtVoiceMail}), "249").key,
              kMessageVoiceMailQuota);
    context.config.SetExtensionVoiceMail(29, 0);
    EXPECT_FALSE(ApplyExtensionPage(context, page, SingleSession({kExtVoiceMail}), "249"));
    EXPECT_EQ(context.config.GetExtensionVoiceMail(50), 1);
}

// The selection is 3, 6 and 9, with code 6 having no extension record. On line, each written code
// gets display state 1 and then a redraw, in selection order, and code 6 gets neither. Off line,
// no console hook is called.
TEST(ExtensionRecord, OnLineEachWrittenCodeIsIdleAndRedrawn) {
    for (const uint8_t onLine : {uint8_t{0}, uint8_t{1}}) {
        FakeEditorContext context(NumberedConfig(200, {1, 1}));
        context.link.present = true;
        context.link.onLine = onLine;
        context.config.SetExtensionCode(6, 255);
        EditSession session(kExtensionOptionCount);
        ASSERT_TRUE(session.EnterRange(Selection({3, 6, 9})));
        ExtensionPage page = BlankExtensionPage();
        page.timing = 1;
        session.Touch(kExtTiming);
        EXPECT_FALSE(ApplyExtensionPage(context, page, session, ""));
        const QStringList expected = onLine ? QStringList{"extension state 3 := 1", "redraw extension 3",
                                                          "extension state 9 := 1", "redraw extension 9"}
                                            : QStringList{};
        EXPECT_EQ(context.calls, expected) << int(onLine);
    }
}

} // namespace
} // namespace rudavi
