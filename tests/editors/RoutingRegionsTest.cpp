// The region table of carrier routing and its day classes: the records written (code, day-class flag,
// selectors), the checks with the image byte-identical after each refusal, "*" opening the day-class
// dialog through the modal runner only where the region has a code of its own, and the day classes'
// record - on the offscreen platform, driven through the dialogs' edits with the prompts scripted.
#include "editors/RoutingRegions.h"
#include "editors/TDiasUteis.h"
#include "editors/TRegiaoDlg.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"
#include "PortugueseEditorContext.h"
#include "settings/TIniFile.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <functional>
#include <utility>
#include <vector>

namespace rudavi {
namespace {

using test::Boxes;
using test::ExpectWholeCaptions;
using test::FakeEditorContext;
using test::Grab;
using test::NumberedConfig;
using test::PortugueseContext;
using test::ScriptedPrompts;
namespace rr = routing_regions;

// Copies the config's byte image into a QByteArray so records can be sliced and images compared.
QByteArray Image(const PabxConfig& config) {
    return QByteArray(reinterpret_cast<const char*>(config.Image().data()),
                      static_cast<int>(config.Image().size()));
}

// Each region record is two bytes, record r starting at layout::kRegions + 2 * r.
QByteArray Record(const PabxConfig& config, int r) {
    return Image(config).mid(layout::kRegions + 2 * r, 2);
}

// Builds the "section/key" text that these tests expect in place of a language text in prompts and
// captions.
QString Text(LangSection section, int key) {
    return QStringLiteral("%1/%2").arg(static_cast<int>(section)).arg(key);
}

// Carriers 15, 21, 31 and dedicated access; every basic region on carrier 15, no extra region.
PabxConfig RegionConfig() {
    // Carrier indexes 0 to 3 get codes 15, 21, 31 and 253; the last is the dedicated-access
    // carrier that "#" stands for.
    PabxConfig config = NumberedConfig(130);
    const int codes[] = {15, 21, 31, 253};
    for (int i = 0; i < 4; ++i) config.SetCarrierCode(i, codes[i]);
    // Records 0 to 9 are the basic regions, coded 100 + r; records 10 to 24 are the extra rows,
    // coded 255, which the dialog loads as no code.
    for (int r = 0; r < 10; ++r) config.SetRegionRecord(r, 100 + r, 0, 0, 0, 0, 0);
    for (int r = 10; r < 25; ++r) config.SetRegionRecord(r, 255, 0, 0, 0, 0, 0);
    return config;
}

// ---- the region table -----------------------------------------------------------------------------

TEST(TRegiaoDlg, ABasicRegionTakesItsCarriersIndexForEveryDayClass) {
    FakeEditorContext context(RegionConfig());
    // Indexes 1 and 2 exchange codes, so the record must hold the carrier's index, not its code.
    context.config.SetCarrierCode(1, 31);
    context.config.SetCarrierCode(2, 21); // "21" held at index 2
    TRegiaoDlg dlg(nullptr, context);
    dlg.show();
    // Region 3's carrier index 0 is shown as its code.
    EXPECT_EQ(dlg.BasicCarrier(3)->text(), "15");
    EXPECT_EQ(dlg.ExtraCode(0)->text(), ""); // "--" loads as an empty edit
    // Anything but the carrier characters is dropped as it is typed.
    dlg.BasicCarrier(3)->setText(QStringLiteral("x21"));
    EXPECT_EQ(dlg.BasicCarrier(3)->text(), "21");
    dlg.ExtraCode(2)->setText(QStringLiteral("4a7"));
    EXPECT_EQ(dlg.ExtraCode(2)->text(), "47");
    // The "#" in extra row 2 selects the dedicated-access carrier.
    dlg.ExtraCarrier(2)->setText(QStringLiteral("#"));
    dlg.OkButton()->click();
    // The result 1 means accepted, and no prompt was shown.
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_TRUE(context.prompts.boxes.empty());
    EXPECT_EQ(Record(context.config, 3), QByteArray::fromHex("ceaa"));
    EXPECT_EQ(Record(context.config, 12), QByteArray::fromHex("5eff")); // 47, dedicated access (index 3)
    EXPECT_EQ(Record(context.config, 10), QByteArray::fromHex("fe00")); // "--" passes, without a code
}

// Each case optionally changes the image before the dialog loads, makes one bad edit, and names
// the message key expected under section PrgCfgOrRe and the edit that must take the focus.
TEST(TRegiaoDlg, RefusalsNameTheirEditAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(PabxConfig&)> image;
        std::function<void(TRegiaoDlg&)> edit;
        int key;
        std::function<QLineEdit*(TRegiaoDlg&)> focus;
    };
    const Case cases[] = {
        {"a basic region without carrier",
         {},
         [](TRegiaoDlg& d) { d.BasicCarrier(4)->setText(""); },
         6,
         [](TRegiaoDlg& d) { return d.BasicCarrier(4); }},
        {"a carrier that is not one of the four",
         {},
         [](TRegiaoDlg& d) { d.BasicCarrier(1)->setText("22"); },
         6,
         [](TRegiaoDlg& d) { return d.BasicCarrier(1); }},
        {"a hash without a dedicated-access carrier", [](PabxConfig& c) { c.SetCarrierCode(3, 255); },
         [](TRegiaoDlg& d) { d.BasicCarrier(0)->setText("#"); }, 6,
         [](TRegiaoDlg& d) { return d.BasicCarrier(0); }},
        {"an extra code of one digit",
         {},
         [](TRegiaoDlg& d) {
             d.ExtraCode(1)->setText("5");
             d.ExtraCarrier(1)->setText("21");
         },
         7,
         [](TRegiaoDlg& d) { return d.ExtraCode(1); }},
        {"an extra code repeated",
         {},
         [](TRegiaoDlg& d) {
             d.ExtraCode(0)->setText("21");
             d.ExtraCode(5)->setText("21");
         },
         7,
         [](TRegiaoDlg& d) { return d.ExtraCode(5); }},
        {"an extra code below 10",
         {},
         [](TRegiaoDlg& d) { d.ExtraCode(2)->setText("09"); },
         7,
         [](TRegiaoDlg& d) { return d.ExtraCode(2); }},
        {"an extra carrier unknown",
         {},
         [](TRegiaoDlg& d) {
             d.ExtraCode(3)->setText("40");
             d.ExtraCarrier(3)->setText("1");
         },
         6,
         [](TRegiaoDlg& d) { return d.ExtraCarrier(3); }},
    };
    // Each case starts from a fresh config and dialog so no case sees another's edits.
    for (const Case& c : cases) {
        PabxConfig config = RegionConfig();
        if (c.image) c.image(config);
        FakeEditorContext context(std::move(config));
        TRegiaoDlg dlg(nullptr, context);
        dlg.show();
        c.edit(dlg);
        // The snapshot is taken after the edits, just before Ok, so anything Ok writes is caught.
        const QByteArray before = Image(context.config);
        dlg.OkButton()->click();
        // The one prompt shown under caption key 5 must carry the case's message key.
        EXPECT_EQ(Boxes(context.prompts, Text(LangSection::PrgCfgOrRe, 5)),
                  QStringList{Text(LangSection::PrgCfgOrRe, c.key)})
            << c.name;
        EXPECT_EQ(Image(context.config), before) << c.name;
        // The refused edit takes the focus and the dialog stays open for a correction.
        EXPECT_EQ(dlg.focusWidget(), c.focus(dlg)) << c.name;
        EXPECT_TRUE(dlg.isVisible()) << c.name;
    }
}

TEST(TRegiaoDlg, AStarOpensTheDayClassesOnlyForARegionWithItsOwnCode) {
    // Region 5 is given a record whose classes differ, so it loads showing "*".
    PabxConfig config = RegionConfig();
    config.SetRegionRecord(5, 105, 1, 1, 2, 0, 3); // loaded as "*": opens nothing
    FakeEditorContext context(std::move(config));
    std::vector<std::pair<int, int>> opened; // region number, record
    // The fake context calls runModal instead of running the dialog; here it records which region
    // and record the day classes were opened for, types "21" in the first class and clicks Ok.
    context.runModal = [&](QDialog& dialog) {
        auto* days = dynamic_cast<TDiasUteis*>(&dialog);
        EXPECT_NE(days, nullptr);
        // A dialog of another type is rejected with result 2.
        if (!days) return 2;
        opened.emplace_back(days->RegionNumber(), days->Record());
        days->show();
        days->DayClass(0)->setText(QStringLiteral("21"));
        days->OkButton()->click();
        return days->result();
    };
    TRegiaoDlg dlg(nullptr, context);
    dlg.show();
    EXPECT_EQ(dlg.BasicCarrier(5)->text(), "*");
    // Loading a "*" must not open the day classes.
    EXPECT_TRUE(opened.empty());

    // Typing "*" in basic region 3 opens the day classes for region 3, record 3, and their Ok
    // writes the record at once.
    dlg.BasicCarrier(3)->setText(QStringLiteral("*"));
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{3, 3}}));
    EXPECT_EQ(Record(context.config, 3), QByteArray::fromHex("cf40"));
    // An extra row without a code of its own, or with one digit, keeps the "*" and opens nothing.
    dlg.ExtraCarrier(0)->setText(QStringLiteral("*"));
    // A one-digit extra code is not a region code of its own, so the "*" after it stays and opens
    // nothing.
    dlg.ExtraCode(1)->setText(QStringLiteral("4"));
    dlg.ExtraCarrier(1)->setText(QStringLiteral("*"));
    EXPECT_EQ(dlg.ExtraCarrier(1)->text(), "*");
    EXPECT_EQ(opened.size(), 1u);
    // Extra row 2 under code 47 opens the day classes for region 47 on record 12.
    dlg.ExtraCode(2)->setText(QStringLiteral("47"));
    dlg.ExtraCarrier(2)->setText(QStringLiteral("*"));
    EXPECT_EQ(opened.back(), std::make_pair(47, 12));
    EXPECT_EQ(Record(context.config, 12), QByteArray::fromHex("5f40"));

    // Ok keeps both records as the day classes wrote them.
    dlg.ExtraCode(1)->setText(QString());
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(Record(context.config, 3), QByteArray::fromHex("cf40"));
    EXPECT_EQ(Record(context.config, 12), QByteArray::fromHex("5f40"));
    // Region 5 keeps the record it was loaded with, since its "*" was never opened.
    EXPECT_EQ(Record(context.config, 5), QByteArray::fromHex("d363"));
}

// ---- the day classes ------------------------------------------------------------------------------

TEST(TDiasUteis, TheFourClassesMakeOneRecord) {
    FakeEditorContext context(RegionConfig());
    TDiasUteis dlg(nullptr, context);
    // The region is code 103 on record 3; the label shows key 1 of PrgCfgOrDu with the region
    // number 3.
    dlg.SetRegion(103, 3);
    dlg.show();
    EXPECT_EQ(dlg.RegionLabel()->text(), Text(LangSection::PrgCfgOrDu, 1) + " 3");
    // The first class loads from the record's carrier index 0, code 15.
    EXPECT_EQ(dlg.DayClass(0)->text(), "15");
    // The four classes are a carrier code, a code with a stray letter, "--" and "#".
    const char* classes[] = {"21", "3x1", "--", "#"};
    for (int k = 0; k < 4; ++k) dlg.DayClass(k)->setText(QString::fromUtf8(classes[k]));
    // The letter is dropped as it is typed.
    EXPECT_EQ(dlg.DayClass(1)->text(), "31");
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(Record(context.config, 3), QByteArray::fromHex("cf63"));
    EXPECT_TRUE(context.prompts.boxes.empty());
}

TEST(TDiasUteis, AnEmptyClassTakesTheFirstCarrierWithoutCode) {
    // The case runs with carrier index 2 freed (code 255) and with all four carriers coded, and
    // the two records must differ.
    for (const bool freeSlot : {true, false}) {
        PabxConfig config = RegionConfig();
        if (freeSlot) config.SetCarrierCode(2, 255);
        FakeEditorContext context(std::move(config));
        TDiasUteis dlg(nullptr, context);
        dlg.SetRegion(103, 3);
        dlg.show();
        for (int k = 0; k < 4; ++k) dlg.DayClass(k)->setText(QStringLiteral("--"));
        dlg.OkButton()->click();
        EXPECT_EQ(Record(context.config, 3), QByteArray::fromHex(freeSlot ? "cfaa" : "cf00")) << freeSlot;
    }
}

TEST(TDiasUteis, AClassThatIsNoCarrierIsRefusedAndCancelWritesNothing) {
    // "5" and "22" are codes of none of the four carriers.
    for (const char* bad : {"5", "22"}) {
        FakeEditorContext context(RegionConfig());
        TDiasUteis dlg(nullptr, context);
        dlg.SetRegion(103, 3);
        dlg.show();
        dlg.DayClass(2)->setText(QString::fromUtf8(bad));
        const QByteArray before = Image(context.config);
        dlg.OkButton()->click();
        EXPECT_EQ(Image(context.config), before) << bad;
        // One prompt under caption key 6 of PrgCfgOrDu, with message key 7.
        EXPECT_EQ(Boxes(context.prompts, Text(LangSection::PrgCfgOrDu, 6)),
                  QStringList{Text(LangSection::PrgCfgOrDu, 7)});
        EXPECT_EQ(dlg.focusWidget(), dlg.DayClass(2)) << bad;
    }
    FakeEditorContext context(RegionConfig());
    TDiasUteis dlg(nullptr, context);
    dlg.SetRegion(103, 3);
    dlg.show();
    // An edit is made before Cancel so Cancel has something to drop.
    dlg.DayClass(0)->setText(QStringLiteral("21"));
    const QByteArray before = Image(context.config);
    dlg.CancelButton()->click();
    // Cancel gives the result 2 and writes nothing.
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(Image(context.config), before);
}

TEST(RoutingRegions, AnExtraRegionNeverTakesABasicRegionsCode) {
    FakeEditorContext context(RegionConfig());
    // The same carrier for all four classes, so only the region code decides what is written.
    const std::array<QString, 4> classes{QStringLiteral("21"), QStringLiteral("21"), QStringLiteral("21"),
                                         QStringLiteral("21")};
    // Extra row 4 (record 14) under region code 47, and a code below 10 that only a basic region has.
    EXPECT_EQ(rr::ApplyDayClasses(context, 47, 14, classes), -1);
    EXPECT_EQ(context.config.GetRegionCodeText(14), "47");
    EXPECT_EQ(rr::ApplyDayClasses(context, 4, 14, classes), -1);
    EXPECT_EQ(context.config.GetRegionCode(14), 4);
    EXPECT_EQ(rr::ApplyDayClasses(context, rr::DayClassRegionNumber(104), 4, classes), -1);
    EXPECT_EQ(context.config.GetRegionCode(4), 104);
}

// ---- the pictures -----------------------------------------------------------------------------------

TEST(TRegiaoDlg, GrabsTheRegionsAndADayClassRefusalInPortuguese) {
    PabxConfig config = RegionConfig();
    // Region 5 loads as "*", and extra record 12 gets code 47 with every class on index 3, so it
    // shows "#".
    config.SetRegionRecord(5, 105, 1, 1, 2, 0, 3);
    config.SetRegionRecord(12, 47, 0, 3, 3, 3, 3);
    PortugueseContext context(std::move(config));
    TRegiaoDlg regions(nullptr, context);
    regions.show();
    ExpectWholeCaptions(regions);
    EXPECT_EQ(regions.ExtraCode(2)->text(), "47");
    EXPECT_EQ(regions.ExtraCarrier(2)->text(), "#");
    Grab(regions, QStringLiteral("TRegiaoDlg"));
    // A one-digit extra code is refused on Ok with the Portuguese invalid-code message.
    regions.ExtraCode(3)->setText(QStringLiteral("5"));
    regions.OkButton()->click();
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_TRUE(context.prompts.boxes[0].text.startsWith(QStringLiteral("Código de região inválido")));
    Grab(regions, QStringLiteral("TRegiaoDlg-refused"));

    // The day-class dialog is parented to the region dialog and labelled with the region number 5.
    TDiasUteis days(&regions, context);
    days.SetRegion(105, 5);
    days.show();
    ExpectWholeCaptions(days);
    EXPECT_EQ(days.RegionLabel()->text(), QStringLiteral("Região 5"));
    Grab(days, QStringLiteral("TDiasUteis"));
}

} // namespace
} // namespace rudavi
