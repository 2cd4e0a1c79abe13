// Carrier routing and dedicated access: the carrier code edits' filter and the taking of a code from
// the carrier that held it, the checks in their order with the image byte-identical after each refusal,
// an exchange bound to one carrier, routing switched off, an E1 board's own trunk group, the sub-dialogs
// run through the modal runner, and the dedicated-access dialog's nibbles - all on the offscreen
// platform, driven through the dialogs' controls with the prompts and the modal runner scripted.
#include "editors/CarrierRouting.h"
#include "editors/TAcessoDedicado.h"
#include "editors/TCelDigitos.h"
#include "editors/TFidelidade.h"
#include "editors/TRegiaoCel.h"
#include "editors/TRegiaoDlg.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <functional>

namespace rudavi {
namespace {

using test::Boxes;
using test::FakeEditorContext;
using test::NumberedConfig;
using test::ScriptedPrompts;
using Row = RoutingForm::Row;
namespace cr = carrier_routing;

// Board type codes for the boards lists given to NumberedConfig; kE1 is the type whose channels
// E1OwnGroupConfig gathers into one group.
constexpr int kEightTrunks = 2; // board types
constexpr int kE1 = 4;

// Copies the whole configuration image, so a test can compare it byte for byte before and after an
// action; Bytes then slices a span at a layout offset.
QByteArray Image(const PabxConfig& config) {
    return QByteArray(reinterpret_cast<const char*>(config.Image().data()),
                      static_cast<int>(config.Image().size()));
}

QByteArray Bytes(const PabxConfig& config, int offset, int count) {
    return Image(config).mid(offset, count);
}

// Expected prompt texts are a language section's number and a key joined by a slash, the form that
// Boxes results are compared against.
QString Text(LangSection section, int key) {
    return QStringLiteral("%1/%2").arg(static_cast<int>(section)).arg(key);
}

// Routing on and preferential, business hours 08:00-12:00 and 13:00-18:00, carriers 21 and 31 on trunk
// groups 0 and 1, local calls on group 3, every basic region numbered.
PabxConfig RoutingConfig(std::initializer_list<int> boards = {kEightTrunks, kEightTrunks}) {
    PabxConfig config = NumberedConfig(130, boards);
    config.SetRoutingEnabled(1);
    config.SetRoutingPreferential(1);
    config.SetBusinessHour1(QStringLiteral("08:00"));
    config.SetBusinessHour2(QStringLiteral("12:00"));
    config.SetBusinessHour3(QStringLiteral("13:00"));
    config.SetBusinessHour4(QStringLiteral("18:00"));
    // 255 is what an empty code stores (CarrierCodeValue("") is 255), so carriers 3 and 4 start
    // without a code.
    const int codes[] = {21, 31, 255, 255};
    for (int i = 0; i < 4; ++i) config.SetCarrierCode(i, codes[i]);
    // Each group mask has one bit per routing row: group 0's 0x01 is carrier 1, group 1's 0x02 is
    // carrier 2, and group 3's 0x80 is the local row.
    config.SetTrunkGroupMask(0, 0x01);
    config.SetTrunkGroupMask(1, 0x02);
    config.SetTrunkGroupMask(3, 0x80);
    // Codes 100 to 109 leave no basic region at 255, which Ok would refuse with key 28.
    for (int r = 0; r < 10; ++r) config.SetRegionRecord(r, 100 + r, 0, 0, 0, 0, 0);
    return config;
}

// An E1 board in slot 0 whose 30 channels form trunk group 2 of their own.
PabxConfig E1OwnGroupConfig() {
    PabxConfig config = RoutingConfig({kE1, kEightTrunks});
    // (1u << 30) - 1 sets the low 30 bits, one per channel of the board in slot 0. Those 30 trunks
    // are then all tied to group 2, the column OwnGroupColumn reports.
    config.SetDigitalTrunkChannelMask(0, 0, (1u << 30) - 1);
    config.SetDigitalTrunkOwnGroup(0, 1);
    for (int t = 0; t < 30; ++t) config.SetTrunkAssociatedGroup(t, 2);
    return config;
}

// Counts the dialogs the modal runner is asked to show, by class name.
struct ModalLog {
    // Dialog names in the order the runner was asked to show them, so a test can check both which
    // sub-dialogs opened and how many times.
    QStringList names;
    // Optional hook that can act on the dialog and returns the result the caller sees.
    std::function<int(QDialog&)> answer;
    void Attach(FakeEditorContext& context) {
        context.runModal = [this](QDialog& dialog) {
            // Each sub-dialog is matched by its concrete type; any other dialog is logged under
            // its objectName.
            if (dynamic_cast<TAcessoDedicado*>(&dialog))
                names << QStringLiteral("TAcessoDedicado");
            else if (dynamic_cast<TRegiaoDlg*>(&dialog))
                names << QStringLiteral("TRegiaoDlg");
            else if (dynamic_cast<TCelDigitos*>(&dialog))
                names << QStringLiteral("TCelDigitos");
            else if (dynamic_cast<TRegiaoCel*>(&dialog))
                names << QStringLiteral("TRegiaoCel");
            else
                names << dialog.objectName();
            // Without an answer hook, every dialog returns 2, the result the dialogs give on
            // Cancel.
            return answer ? answer(dialog) : 2;
        };
    }
};

// ---- the carrier code edits ---------------------------------------------------------------------

TEST(CarrierRouting, TheCodeFilterKeepsDigitsAndRestartsAtAHash) {
    const struct {
        const char* typed;
        const char* shown;
        int stored;
    } cases[] = {
        {"1#2", "#2", 253}, {"#", "#", 253}, {"a1", "1", 1}, {"21", "21", 21}, {"123", "12", 12},
        {"2-", "2", 2},     {"", "", 255},   {"x", "", 255}, {"0", "0", 0},    {"#0#", "#", 253},
    };
    // Each typed text is filtered first and then stored. "1#2" restarts at the hash and shows
    // "#2", which stores 253 like "#" alone. "123" is cut to "12". Text with no digit or hash left
    // stores 255.
    for (const auto& c : cases) {
        const QString shown = cr::FilterCarrierCode(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(cr::CarrierCodeValue(shown), c.stored) << c.typed;
    }
    // "--", the text a carrier shows once its code is taken, also stores 255.
    EXPECT_EQ(cr::CarrierCodeValue(QStringLiteral("--")), 255);
}

TEST(CarrierRouting, ACodeIsTakenFromTheCarrierThatHeldIt) {
    const struct {
        const char* name;
        std::array<const char*, 4> before;
        int typedInto;
        std::array<const char*, 4> after;
    } cases[] = {
        {"one digit taken by the same digit", {"2", "2", "", ""}, 1, {"--", "2", "", ""}},
        {"two digits kept while one is typed", {"21", "2", "", ""}, 1, {"21", "2", "", ""}},
        {"two digits taken by the same two", {"21", "21", "", "21"}, 1, {"--", "21", "", "--"}},
        {"a different second digit stays", {"21", "23", "", ""}, 1, {"21", "23", "", ""}},
        {"a hash takes a hash", {"#", "", "#", ""}, 2, {"--", "", "#", ""}},
        {"an empty code takes nothing", {"2", "", "", ""}, 1, {"2", "", "", ""}},
    };
    // TakeCode looks only at the code typed into carrier typedInto. A one-digit code clears an
    // equal one-digit code elsewhere but not a two-digit code starting with that digit. A
    // two-digit code clears each equal code, as for carriers 0 and 3. An empty code clears
    // nothing.
    for (const auto& c : cases) {
        std::array<QString, 4> codes;
        for (int i = 0; i < 4; ++i) codes[i] = QString::fromUtf8(c.before[i]);
        cr::TakeCode(codes, c.typedInto);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(codes[i], QString::fromUtf8(c.after[i])) << c.name << " carrier " << i;
    }
}

// Typing a code calls FilterCarrierCode and then TakeCode on the edited carrier. With routing off,
// Ok writes the codes without running the carrier checks.
TEST(TFidelidade, TypingACodeFiltersItAndTakesItFromTheOtherCarrier) {
    FakeEditorContext context(RoutingConfig());
    context.config.SetRoutingEnabled(0); // the carriers are then stored unchecked
    ModalLog modal;
    modal.Attach(context);
    TFidelidade dlg(nullptr, context);
    dlg.show();
    EXPECT_EQ(dlg.CarrierCode(0)->text(), "21");
    EXPECT_EQ(dlg.CarrierCode(2)->text(), ""); // "--" loads as an empty edit

    dlg.CarrierCode(2)->setText(QStringLiteral("1#2"));
    EXPECT_EQ(dlg.CarrierCode(2)->text(), "#2");
    EXPECT_TRUE(modal.names.isEmpty()); // only "#" alone asks for the access data

    // Carrier 1 typing "2" takes carrier 0's "2". A lone "2" does not take "21". Carrier 1 typing
    // "21" then takes carrier 0's "21".
    dlg.CarrierCode(0)->setText(QStringLiteral("2"));
    dlg.CarrierCode(1)->setText(QStringLiteral("2"));
    EXPECT_EQ(dlg.CarrierCode(0)->text(), "--");
    dlg.CarrierCode(0)->setText(QStringLiteral("21"));
    dlg.CarrierCode(1)->setText(QStringLiteral("2"));
    EXPECT_EQ(dlg.CarrierCode(0)->text(), "21");
    dlg.CarrierCode(1)->setText(QStringLiteral("21"));
    EXPECT_EQ(dlg.CarrierCode(0)->text(), "--");

    // The codes traced through the filter: "--" gives 0xff, "21" gives 0x15, "#2" gives 0xfd
    // (253), and the empty fourth carrier gives 0xff.
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(Bytes(context.config, layout::kCarrierCodes, 4), QByteArray::fromHex("ff15fdff"));
    EXPECT_TRUE(modal.names.isEmpty());
    EXPECT_TRUE(context.prompts.boxes.empty());
}

// A stored 253 loads as "#" in carrier 3's edit, and loading does not ask for the access data.
TEST(TFidelidade, AHashAloneOpensTheDedicatedAccessDialogOnceAndNotWhileLoading) {
    PabxConfig config = RoutingConfig();
    config.SetCarrierCode(2, 253);
    FakeEditorContext context(std::move(config));
    ModalLog modal;
    modal.Attach(context);
    TFidelidade dlg(nullptr, context);
    dlg.show();
    EXPECT_EQ(dlg.CarrierCode(2)->text(), "#");
    EXPECT_TRUE(modal.names.isEmpty());

    // A lone "#" typed into carrier 4 opens TAcessoDedicado once through the runner and takes the
    // hash from carrier 3.
    dlg.CarrierCode(3)->setText(QStringLiteral("#"));
    EXPECT_EQ(modal.names, QStringList{"TAcessoDedicado"});
    EXPECT_EQ(dlg.CarrierCode(2)->text(), "--"); // the hash moved to carrier 4
    // "#5" is not a lone hash, so no dialog opens.
    dlg.CarrierCode(3)->setText(QStringLiteral("#5"));
    EXPECT_EQ(modal.names.size(), 1);
    // Aplica reloads the controls: the "#" it puts back does not ask again.
    dlg.CarrierCode(3)->setText(QStringLiteral("#"));
    EXPECT_EQ(modal.names.size(), 2);
    dlg.ApplyButton()->click();
    EXPECT_EQ(modal.names.size(), 2);
    // Carrier 4's lone hash is stored as 253, the same value the filter table gives "#".
    EXPECT_EQ(context.config.GetCarrierCode(3), 253);
}

// ---- the checks ---------------------------------------------------------------------------------

TEST(TFidelidade, RefusalsComeInTheirOrderAndLeaveTheImageAsItWas) {
    struct Case {
        const char* name;
        std::function<void(PabxConfig&)> image;
        std::function<void(TFidelidade&)> edit;
        int key; // 0: accepted
        // The control that must hold focus after the refusal.
        std::function<QWidget*(TFidelidade&)> focus;
    };
    // Every case starts from RoutingConfig, which passes all checks. image changes the
    // configuration before the dialog loads it, and edit changes the controls afterwards.
    const Case cases[] = {
        {"a duplicate code",
         {},
         [](TFidelidade& d) {
             // Typing cannot leave two carriers with one code; the check stays behind it.
             QSignalBlocker block(d.CarrierCode(1));
             // With the edit's signals blocked, TakeCode does not run, so carrier 0 keeps "21"
             // beside carrier 1's "21". The refusal then focuses the first of the two.
             d.CarrierCode(1)->setText(QStringLiteral("21"));
         },
         25,
         [](TFidelidade& d) -> QWidget* { return d.CarrierCode(0); }},
        {"exclusive without a trunk group",
         {},
         [](TFidelidade& d) {
             // In exclusive mode, unchecking carrier 2's only box (group 1's 0x02) leaves it with
             // no trunk group, so Ok refuses with key 26 at carrier 2's code.
             d.Exclusive()->click();
             d.Box(Row::Carrier2, 1)->click();
         },
         26,
         [](TFidelidade& d) -> QWidget* { return d.CarrierCode(1); }},
        {"preferential passes with a local box",
         {},
         [](TFidelidade& d) { d.Box(Row::Carrier2, 1)->click(); },
         0,
         {}},
        {"preferential without any box",
         {},
         [](TFidelidade& d) {
             // Carrier 2 with no box passes in preferential mode while the local row has one.
             // Clearing carrier 1's box and the local box together is refused at carrier 1.
             d.Box(Row::Carrier1, 0)->click();
             d.Box(Row::Local, 3)->click();
         },
         26,
         [](TFidelidade& d) -> QWidget* { return d.CarrierCode(0); }},
        {"a basic region without code",
         [](PabxConfig& c) { c.SetRegionRecord(3, 255, 0, 0, 0, 0, 0); },
         {},
         28,
         [](TFidelidade& d) -> QWidget* { return d.RegionButton(); }},
        {"cellular DDD without a trunk group",
         [](PabxConfig& c) { c.SetCellDddEnabled(0, 1); },
         {},
         27,
         [](TFidelidade& d) -> QWidget* { return d.CellRegionButton(0); }},
        {"cellular local without a trunk group",
         {},
         [](TFidelidade& d) { d.CellLocalOn(1)->click(); },
         27,
         [](TFidelidade& d) -> QWidget* { return d.CellLocalOn(1); }},
        {"cellular local without a counted pattern",
         [](PabxConfig& c) { c.SetCellLocalDigits(0, 1, 9, 0, 9); }, // no lower bound: it does not count
         [](TFidelidade& d) {
             // With cellular 1's local routing on and given the group-4 box, the trunk-group check
             // (27) passes. The refusal therefore comes from the digit pattern (29), focused on
             // the digits button.
             d.CellLocalOn(0)->click();
             d.Box(Row::Cell1, 4)->click();
         },
         29, [](TFidelidade& d) -> QWidget* { return d.CellDigitsButton(0); }},
        {"cellular local with a counted pattern",
         [](PabxConfig& c) { c.SetCellLocalDigits(0, 2, 9, 6, 9); },
         [](TFidelidade& d) {
             // The same steps with a pattern that counts are accepted.
             d.CellLocalOn(0)->click();
             d.Box(Row::Cell1, 4)->click();
         },
         0,
         {}},
        {"hour 24",
         {},
         [](TFidelidade& d) { d.BusinessHour(1)->setText(QStringLiteral("24:00")); },
         37,
         [](TFidelidade& d) -> QWidget* { return d.BusinessHour(1); }},
        {"minute 75",
         {},
         [](TFidelidade& d) { d.BusinessHour(3)->setText(QStringLiteral("12:75")); },
         37,
         [](TFidelidade& d) -> QWidget* { return d.BusinessHour(3); }},
        {"an hour half typed",
         {},
         [](TFidelidade& d) { d.BusinessHour(0)->setText(QStringLiteral("1")); },
         37,
         [](TFidelidade& d) -> QWidget* { return d.BusinessHour(0); }},
        {"routing off checks no carrier nor region",
         [](PabxConfig& c) {
             // With routing off, the missing region code and carrier 1's empty group 0 are not
             // checked, and Ok is accepted.
             c.SetRoutingEnabled(0);
             c.SetRegionRecord(3, 255, 0, 0, 0, 0, 0);
             c.SetTrunkGroupMask(0, 0);
         },
         {},
         0,
         {}},
    };
    for (const Case& c : cases) {
        PabxConfig config = RoutingConfig();
        if (c.image) c.image(config);
        FakeEditorContext context(std::move(config));
        TFidelidade dlg(nullptr, context);
        dlg.show();
        if (c.edit) c.edit(dlg);
        // The snapshot is taken after the edits, so any byte Ok writes before refusing would show
        // as a difference.
        const QByteArray before = Image(context.config);
        dlg.OkButton()->click();
        // An accepted Ok closes with result 1 and shows no prompt.
        if (c.key == 0) {
            EXPECT_EQ(dlg.result(), 1) << c.name;
            EXPECT_TRUE(context.prompts.boxes.empty()) << c.name;
            continue;
        }
        // A refusal shows exactly one box, captioned with PrgCfgOr key 24, whose text is the
        // case's key. The image stays as it was, focus moves to the case's control, and the dialog
        // stays open.
        EXPECT_EQ(Boxes(context.prompts, Text(LangSection::PrgCfgOr, 24)),
                  QStringList{Text(LangSection::PrgCfgOr, c.key)})
            << c.name;
        EXPECT_EQ(Image(context.config), before) << c.name;
        EXPECT_EQ(dlg.focusWidget(), c.focus(dlg)) << c.name;
        EXPECT_TRUE(dlg.isVisible()) << c.name;
    }
}

TEST(CarrierRouting, BusinessHoursAreTwoDigitHoursAndMinutesOfADay) {
    // A valid hour is exactly "HH:MM", with hour 00-23 and minute 00-59. A half-typed mask, a
    // one-digit hour, a leading space or another separator is refused.
    for (const char* good : {"00:00", "23:59", "08:30"})
        EXPECT_TRUE(cr::ValidBusinessHour(QString::fromUtf8(good))) << good;
    for (const char* bad : {"24:00", "12:75", "1_:__", "1:", "", "12-30", "123:0", " 8:00"})
        EXPECT_FALSE(cr::ValidBusinessHour(QString::fromUtf8(bad))) << bad;
}

TEST(TFidelidade, AnAcceptedOkWritesTheWholeRoutingBlock) {
    FakeEditorContext context(RoutingConfig());
    // This gives cellular 2 a counted local pattern, so switching its local routing on below
    // passes the check.
    context.config.SetCellLocalDigits(1, 0, 9, 6, 9);
    TFidelidade dlg(nullptr, context);
    dlg.show();
    dlg.Exclusive()->click();
    dlg.BusinessHour(0)->setText(QStringLiteral("07:45"));
    dlg.CarrierCode(2)->setText(QStringLiteral("15"));
    dlg.Box(Row::Carrier3, 10)->click();
    dlg.Box(Row::Local, 5)->click();
    dlg.CellLocalOn(1)->click();
    dlg.CellExclusive(1)->click();
    dlg.Box(Row::Cell2, 5)->click();
    dlg.DialYes()->click();
    dlg.OkButton()->click();
    // Codes are 21, 31, 15, 255. In the masks, the carrier 3 box on group 10 gives 0x04, and the
    // local and cellular 2 boxes on group 5 give 0x80|0x40 = 0xc0. Hours are minutes of the day
    // stored low byte first: 07:45 is 465 = 0x01d1, giving d1 01; 12:00 is 720, giving d0 02;
    // 13:00 is 780, giving 0c 03; 18:00 is 1080, giving 38 04.
    ASSERT_EQ(dlg.result(), 1);
    // 3445..3448 codes, 3449..3459 masks, 3460 flags (on, exclusive, cellular 2 local on and exclusive),
    // 3461 "Disca", 3462..3469 hours.
    EXPECT_EQ(Bytes(context.config, layout::kCarrierCodes, 25), QByteArray::fromHex("151f0fff"
                                                                                    "0102008000c00000000004"
                                                                                    "21"
                                                                                    "04"
                                                                                    "d101"
                                                                                    "d002"
                                                                                    "0c03"
                                                                                    "3804"));
}

// ---- an exchange bound to a carrier, routing off, an E1 board's own group ------------------------

TEST(TFidelidade, ACarrierLockedExchangeKeepsItsCarrierAndWritesOnlyTheCellularBits) {
    // Every group mask starts at 0xFF, so the written masks show which bits a locked exchange
    // keeps.
    PabxConfig config = RoutingConfig();
    for (int g = 0; g < 11; ++g) config.SetTrunkGroupMask(g, 0xFF);
    FakeEditorContext context(std::move(config));
    context.link.present = true;
    context.link.onLine = 1;
    context.link.familyFlags = {1, 0, 0, 1, 1}; // the first variant set wins: 3 ("21")
    const QByteArray hours = Bytes(context.config, layout::kBusinessHours, 8);
    TFidelidade dlg(nullptr, context);
    dlg.show();
    EXPECT_TRUE(dlg.CarrierLocked());
    // The title gains the locked carrier's suffix text, key 35 for "21".
    EXPECT_EQ(dlg.windowTitle(), Text(LangSection::PrgCfgOr, 0) + " " + Text(LangSection::PrgCfgOr, 35));
    EXPECT_EQ(dlg.CarrierCode(0)->text(), "21");
    EXPECT_EQ(dlg.CarrierCode(1)->text(), "--");
    for (QWidget* w : std::initializer_list<QWidget*>{
             dlg.RoutingOn(), dlg.RoutingOff(), dlg.Preferential(), dlg.Exclusive(), dlg.CarrierCode(0),
             dlg.BusinessHour(0), dlg.Box(Row::Carrier1, 0), dlg.Box(Row::Local, 0)})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(dlg.CarrierLabel(0)->isEnabled());
    EXPECT_TRUE(dlg.RoutingOn()->isChecked());
    EXPECT_TRUE(dlg.CellRegionButton(0)->isEnabled());
    EXPECT_TRUE(dlg.DialYes()->isEnabled());
    // A locked exchange is written as routing on and exclusive, with the locked code first and 255
    // in the other three. Of each 0xFF mask, only the cellular bits 0x60 are kept. The hours keep
    // their bytes.
    dlg.OkButton()->click();
    ASSERT_EQ(dlg.result(), 1);
    EXPECT_EQ(context.config.IsRoutingPreferential(), 0);
    EXPECT_EQ(context.config.IsRoutingEnabled(), 1);
    EXPECT_EQ(Bytes(context.config, layout::kCarrierCodes, 4), QByteArray::fromHex("15ffffff"));
    for (int g = 0; g < 11; ++g) EXPECT_EQ(context.config.GetTrunkGroupMask(g), 0x60) << g;
    EXPECT_EQ(Bytes(context.config, layout::kBusinessHours, 8), hours);
}

TEST(CarrierRouting, OnlyAnExchangeOnLineAndBoundToACarrierLocksTheDialog) {
    EditorLinkView link;
    // A default link view is not locked, and a present link that is not on line is not locked
    // either, whatever its flags.
    EXPECT_FALSE(cr::LockedCarrierOf(link).locked);
    link.present = true;
    link.familyFlags = {1, 1, 0, 0, 0};
    EXPECT_FALSE(cr::LockedCarrierOf(link).locked); // not on line
    link.onLine = 1;
    const struct {
        std::array<uint8_t, 5> flags;
        bool locked;
        const char* code;
        int suffix;
    } cases[] = {
        {{0, 1, 1, 1, 1}, false, "", -1},  {{1, 1, 0, 0, 0}, true, "14", 30},
        {{1, 0, 1, 0, 0}, true, "31", 34}, {{1, 0, 0, 1, 0}, true, "21", 35},
        {{1, 0, 0, 0, 1}, true, "15", 36}, {{1, 0, 0, 0, 0}, true, "", -1},
    };
    // The first flag must be set before anything locks. The first of flags 1 to 4 that is set
    // gives the code and suffix key. If none of them is set, the dialog is locked with an empty
    // code and suffix -1.
    for (const auto& c : cases) {
        link.familyFlags = c.flags;
        const LockedCarrier locked = cr::LockedCarrierOf(link);
        EXPECT_EQ(locked.locked, c.locked);
        EXPECT_EQ(locked.code, QString::fromUtf8(c.code));
        EXPECT_EQ(locked.suffixKey, c.suffix);
    }
}

TEST(TFidelidade, RoutingOffStoresDiscaAsYesAndStillWritesTheMasks) {
    PabxConfig config = RoutingConfig();
    config.SetRoutingEnabled(0);
    config.SetDialOption(0);
    config.SetTrunkGroupMask(4, 0x10 | 0x40); // bit 4 is always written 0
    FakeEditorContext context(std::move(config));
    TFidelidade dlg(nullptr, context);
    // With routing off, Disca shows as checked and disabled and Ok stores it as 1, even though 0
    // was stored. The carrier codes and the region button are disabled as well.
    dlg.show();
    EXPECT_TRUE(dlg.DialYes()->isChecked());
    EXPECT_FALSE(dlg.DialYes()->isEnabled());
    EXPECT_FALSE(dlg.CarrierCode(0)->isEnabled());
    EXPECT_FALSE(dlg.RegionButton()->isEnabled());
    dlg.OkButton()->click();
    ASSERT_EQ(dlg.result(), 1);
    EXPECT_EQ(context.config.GetDialOption(), 1);
    // Group 4's 0x50 loses bit 4 and keeps 0x40, and group 3's local bit 0x80 is written back
    // unchanged.
    EXPECT_EQ(context.config.GetTrunkGroupMask(4), 0x40);
    EXPECT_EQ(context.config.GetTrunkGroupMask(3), 0x80);
}

TEST(TFidelidade, TheTrunkGroupOfAnE1BoardsOwnChannelsIsKeptOutOfRouting) {
    PabxConfig config = E1OwnGroupConfig();
    config.SetTrunkGroupMask(2, 0xFF);
    FakeEditorContext context(std::move(config));
    // Slot 0 holds an E1 board flagged as its own group, and its channels are tied to group 2, so
    // column 2 is kept out.
    EXPECT_EQ(cr::OwnGroupColumn(context.config), 2);
    TFidelidade dlg(nullptr, context);
    dlg.show();
    dlg.CellLocalOn(0)->click(); // enabling a row keeps the column out
    // Column 2 is unchecked and disabled in every row. Column 1 stays enabled in the rows above
    // Cell2.
    for (int row = 0; row < Row::kRows; ++row) {
        EXPECT_FALSE(dlg.Box(row, 2)->isChecked()) << row;
        EXPECT_FALSE(dlg.Box(row, 2)->isEnabled()) << row;
        EXPECT_TRUE(dlg.Box(row, 1)->isEnabled() || row >= Row::Cell2) << row;
    }
    // Cellular 1's local routing is switched off again, so Ok does not refuse it for having no
    // trunk group.
    dlg.CellLocalOff(0)->click();
    dlg.OkButton()->click();
    ASSERT_EQ(dlg.result(), 1);
    // The 0xFF that group 2 held is written as 0, because no row may route through the E1's own
    // group.
    EXPECT_EQ(context.config.GetTrunkGroupMask(2), 0);

    // Without an E1 board the own-group flag means nothing.
    PabxConfig analogue = RoutingConfig();
    analogue.SetDigitalTrunkOwnGroup(0, 1);
    EXPECT_EQ(cr::OwnGroupColumn(analogue), -1);
}

// ---- the sub-dialogs ----------------------------------------------------------------------------

TEST(TFidelidade, TheButtonsRunTheirDialogsThroughTheModalRunner) {
    FakeEditorContext context(RoutingConfig());
    ModalLog modal;
    modal.Attach(context);
    TFidelidade dlg(nullptr, context);
    dlg.show();
    dlg.CarrierCode(2)->setText(QStringLiteral("45"));
    int codeSeen = 0;
    modal.answer = [&](QDialog& d) {
        // Saves carrier 3's stored code at the moment the region table opens.
        if (dynamic_cast<TRegiaoDlg*>(&d)) codeSeen = context.config.GetCarrierCode(2);
        // The cellular regions switch DDD routing on for the service they were opened for.
        if (auto* regions = dynamic_cast<TRegiaoCel*>(&d))
            context.config.SetCellDddEnabled(regions->Cell(), 1);
        return 1;
    };
    dlg.RegionButton()->click();
    EXPECT_EQ(codeSeen, 45); // the codes are stored as typed before the region table opens
    // Cellular 2's boxes stay disabled until its regions dialog returns with DDD routing switched
    // on.
    EXPECT_FALSE(dlg.Box(Row::Cell2, 0)->isEnabled());
    dlg.CellRegionButton(1)->click();
    EXPECT_TRUE(dlg.Box(Row::Cell2, 0)->isEnabled());
    EXPECT_FALSE(dlg.CellDigitsButton(1)->isEnabled()); // the local controls stay as they were
    dlg.CellLocalOn(0)->click();
    // The digits button is enabled only after the local routing of its cellular service is
    // switched on.
    dlg.CellDigitsButton(0)->click();
    EXPECT_EQ(modal.names, (QStringList{"TRegiaoDlg", "TRegiaoCel", "TCelDigitos"}));
    // Cancel puts back what the region button stored.
    dlg.CancelButton()->click();
    // Cancel restores the image from when the dialog opened, so the "45" the region button stored
    // goes back to 255.
    EXPECT_EQ(context.config.GetCarrierCode(2), 255);
}

// The cellular digits' Ok writes its patterns at once; the routing dialog's Cancel puts back the image
// as it was when the dialog opened or at its last Aplica, and Ok keeps them.
TEST(TFidelidade, CancelPutsBackWhatItsSubDialogsWroteSinceItOpenedOrApplied) {
    FakeEditorContext context(RoutingConfig());
    const auto opened = context.config.Image();
    ModalLog modal;
    modal.Attach(context);
    // The cellular digits dialog fills its first row with 9, 6 and 9 and closes with Ok, so its
    // patterns are written. Every other dialog closes with 2.
    modal.answer = [&](QDialog& d) {
        auto* digits = dynamic_cast<TCelDigitos*>(&d);
        if (!digits) return 2;
        digits->show();
        digits->Box(0, CellDigitsForm::Box::First)->setEditText(QStringLiteral("9"));
        digits->Box(0, CellDigitsForm::Box::From)->setEditText(QStringLiteral("6"));
        digits->Box(0, CellDigitsForm::Box::To)->setEditText(QStringLiteral("9"));
        digits->OkButton()->click();
        return digits->result();
    };
    struct Case {
        const char* name;
        bool applyFirst; // Aplica before the cellular digits
        bool ok;         // closed with Ok, else Cancel
    };
    for (const Case& c :
         {Case{"cancel", false, false}, Case{"aplica, then cancel", true, false}, Case{"ok", false, true}}) {
        // Each case restarts from the image as it was first built and from no prompts.
        context.config.Image() = opened;
        context.prompts.boxes.clear();
        TFidelidade dlg(nullptr, context);
        dlg.show();
        if (c.applyFirst) {
            dlg.BusinessHour(0)->setText(QStringLiteral("07:00"));
            dlg.ApplyButton()->click();
        }
        // The reference for Cancel: the image after Aplica, or the untouched image if Aplica was
        // not pressed.
        const auto applied = context.config.Image();
        dlg.CellLocalOn(0)->click();
        dlg.Box(Row::Cell1, 0)->setChecked(true);
        dlg.CellDigitsButton(0)->click();
        ASSERT_NE(context.config.Image(), applied) << c.name << ": the patterns are written at once";
        (c.ok ? dlg.OkButton() : dlg.CancelButton())->click();
        EXPECT_FALSE(dlg.isVisible()) << c.name;
        if (c.ok) {
            EXPECT_EQ(context.config.GetCellLocalFirstDigitText(0, 0), "9") << c.name;
        } else {
            // Cancel returns the image to its last Aplica, or to its state at opening, which also
            // undoes the digits the sub-dialog wrote.
            EXPECT_EQ(context.config.Image(), c.applyFirst ? applied : opened) << c.name;
        }
        if (c.applyFirst) {
            EXPECT_EQ(context.config.GetBusinessHour1Text(), "07:00")
                << c.name << ": what Aplica stored stays";
        }
        EXPECT_TRUE(context.prompts.boxes.empty()) << c.name;
    }
}

// ---- dedicated access ---------------------------------------------------------------------------

TEST(TAcessoDedicado, TheNumberAndThePasswordShareTheBytesHalfEach) {
    // Each of the twelve bytes holds a number digit in its high nibble and a password character in
    // its low nibble. The number keeps digits only, the password keeps digits, "*" and "#", and a
    // pause keeps its digits.
    FakeEditorContext context(RoutingConfig());
    {
        TAcessoDedicado dlg(nullptr, context);
        dlg.show();
        EXPECT_EQ(dlg.PasswordEdit()->echoMode(), QLineEdit::Password);
        dlg.NumberEdit()->setText(QStringLiteral("1a2-3"));
        EXPECT_EQ(dlg.NumberEdit()->text(), "123");
        dlg.PasswordEdit()->setText(QStringLiteral("*12#x"));
        EXPECT_EQ(dlg.PasswordEdit()->text(), "*12#");
        dlg.Pause(0)->setEditText(QStringLiteral("3"));
        dlg.Pause(1)->setEditText(QStringLiteral("*9"));
        EXPECT_EQ(dlg.Pause(1)->currentText(), "9");
        dlg.OkButton()->click();
        EXPECT_EQ(dlg.result(), 1);
    }
    // "123" fills the high nibbles 1, 2, 3, 0 and "*12#" fills the low nibbles 11, 1, 2, 12,
    // giving 1b 21 32 0c. The pause byte 0x39 has pause 0 high and pause 1 low.
    EXPECT_EQ(Bytes(context.config, layout::kDedicatedAccess, 13),
              QByteArray::fromHex("1b21320c0000000000000000"
                                  "39"));
    {
        TAcessoDedicado dlg(nullptr, context);
        dlg.show();
        EXPECT_EQ(dlg.NumberEdit()->text(), "123");
        EXPECT_EQ(dlg.PasswordEdit()->text(), "*12#");
        EXPECT_EQ(dlg.Pause(0)->currentText(), "3");
        // A shorter number clears only the high nibbles past its end.
        dlg.NumberEdit()->setText(QStringLiteral("9"));
        dlg.OkButton()->click();
    }
    // The number "9" rewrites the high nibbles as 9, 0, 0, 0, while the password's low nibbles b,
    // 1, 2, c stay.
    EXPECT_EQ(Bytes(context.config, layout::kDedicatedAccess, 4), QByteArray::fromHex("9b01020c"));
    // The password's nibbles read on the number side: "*" (11) and "#" (12) are numbers there.
    context.config.SetDedicatedNumber(QString());
    // A high nibble of 0xB is 11, and on the number side it reads as the two characters "11".
    context.config.Image()[layout::kDedicatedAccess] = 0xB0;
    EXPECT_EQ(context.config.GetDedicatedNumberText(), "11");
    EXPECT_TRUE(context.prompts.boxes.empty());
}

// Number nibbles of 11 to 15 (an image from elsewhere: the dialog writes digits only) read as two
// characters each, so the number shows longer than the twelve digits typed in the field. It is shown
// whole and kept when the installer leaves it as it was; the same for the password, whose 13 to 15 read
// as numbers too.
TEST(TAcessoDedicado, AStoredNumberLongerThanItsFieldIsKeptUnlessItIsChanged) {
    PabxConfig config = RoutingConfig();
    // The number's high nibbles are 13, 13, 13 and then nine 11s, each read as two characters, so
    // the text is 24 long. The password's low nibbles are 14, 14, 14 and then nine 1s.
    for (int k = 0; k < 12; ++k)
        config.Image()[layout::kDedicatedAccess + k] =
            static_cast<uint8_t>(k < 3 ? 0xDE : 0xB1); // 13, 14; 11, 1
    FakeEditorContext context(std::move(config));
    const QByteArray stored = Bytes(context.config, layout::kDedicatedAccess, 12);
    {
        TAcessoDedicado dlg(nullptr, context);
        dlg.show();
        EXPECT_EQ(dlg.NumberEdit()->text(), context.config.GetDedicatedNumberText());
        EXPECT_EQ(dlg.NumberEdit()->text().size(), 3 * 2 + 9 * 2);
        dlg.Pause(0)->setEditText(QStringLiteral("4")); // only a pause changes
        dlg.OkButton()->click();
        EXPECT_EQ(dlg.result(), 1);
    }
    // The field was left as loaded, so all twelve bytes keep their stored nibbles even though the
    // field could not hold them as typed.
    EXPECT_EQ(Bytes(context.config, layout::kDedicatedAccess, 12), stored);
    EXPECT_EQ(context.config.GetDedicatedPauseText(0), "4");
    {
        // A number typed over it is written as typed.
        TAcessoDedicado dlg(nullptr, context);
        dlg.show();
        dlg.NumberEdit()->setText(QStringLiteral("0800"));
        dlg.OkButton()->click();
    }
    EXPECT_EQ(context.config.GetDedicatedNumberText(), "0800");
    // "0800" replaces the high nibbles, and the low nibbles still read as 14, 14, 14 and nine 1s.
    EXPECT_EQ(context.config.GetDedicatedPasswordText(), "141414111111111");
}

TEST(TAcessoDedicado, ABadPauseOrCancelWritesNothing) {
    // A pause of 16, which does not fit the nibble each pause takes in its byte, and an empty
    // pause in either box are each refused.
    for (const auto& [pause, value] : {std::pair{0, "16"}, std::pair{1, ""}, std::pair{0, ""}}) {
        FakeEditorContext context(RoutingConfig());
        TAcessoDedicado dlg(nullptr, context);
        dlg.show();
        dlg.NumberEdit()->setText(QStringLiteral("55"));
        dlg.Pause(pause)->setEditText(QString::fromUtf8(value));
        const QByteArray before = Image(context.config);
        dlg.OkButton()->click();
        // A refused Ok leaves the image unchanged and shows one box, captioned with PrgCfgOrAd key
        // 4, whose text is key 5. Focus goes to the bad pause and the dialog stays open.
        EXPECT_EQ(Image(context.config), before) << pause << value;
        EXPECT_EQ(Boxes(context.prompts, Text(LangSection::PrgCfgOrAd, 4)),
                  QStringList{Text(LangSection::PrgCfgOrAd, 5)});
        EXPECT_EQ(dlg.focusWidget(), dlg.Pause(pause)) << pause << value;
        EXPECT_TRUE(dlg.isVisible());
    }
    FakeEditorContext context(RoutingConfig());
    TAcessoDedicado dlg(nullptr, context);
    dlg.show();
    dlg.NumberEdit()->setText(QStringLiteral("55"));
    dlg.PasswordEdit()->setText(QStringLiteral("9"));
    const QByteArray before = Image(context.config);
    // Cancel closes with result 2 and discards the typed number and password.
    dlg.CancelButton()->click();
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(Image(context.config), before);
}

} // namespace
} // namespace rudavi
