// The digital trunk dialog on the offscreen platform, opened as the boards dialog opens it and driven
// through its buttons: the signalling nibbles, the own trunk group of an interface and the trunks it
// claims, the Argentine options behind the setting "Argent", the refusal of an own group without a group,
// the caller identification of interface 0's own group, and the sub-dialogs it runs.
#include "editors/TPrgTd.h"

#include "DigitalTrunkTestSupport.h"
#include "FakeEditorContext.h"

#include "editors/TPlacas.h"
#include "editors/TPrgTdBase.h"
#include "editors/TTblDDR.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace rudavi {
namespace {

using test::E1Config;
using test::FakeEditorContext;
using test::ScriptedPrompts;

// Warning and error texts built from this section's keys are compared in their "section/number"
// form.
constexpr int kTd = static_cast<int>(LangSection::PrgCfgTd);
// Interface b's bytes.
constexpr int kLine = 3359;
constexpr int kRegister = 3360;
constexpr int kFlags = 3361;
constexpr int kDigits = 3362;
constexpr int kDdrFlags = 3363;
// Each later interface's bytes follow at this stride, so interface b's byte is at kLine + 31 * b
// and so on.
constexpr int kNext = 31;

uint8_t TrunkByte(const PabxConfig& config, int t) {
    return config.Image()[layout::kTrunks + t];
}

TEST(TPrgTd, TheSignallingButtonsWriteIncomingLineHighAndIncomingRegisterLow) {
    FakeEditorContext context(E1Config(1));
    TPrgTd dialog(nullptr, context);
    dialog.SetE1Count(1);
    dialog.show();
    EXPECT_FALSE(dialog.Tabs()->isTabVisible(1)) << "one E1: one tab";
    const TPrgTd::Page& p = dialog.InterfacePage(0);
    p.lineIncoming.second->click();     // R2 analogue
    p.registerIncoming.second->click(); // DTMF
    p.lineOutgoing.first->click();      // R2 digital
    p.registerOutgoing.first->click();  // MFC
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    // In the line byte the incoming choice is the high nibble and the outgoing choice the low one.
    // The first button is 0 and the second is 2, so incoming second with outgoing first gives
    // 0x20.
    EXPECT_EQ(context.config.Image()[kLine], 0x20);
    // The register byte is the other way round: incoming second sets the low nibble to 1, and
    // outgoing first leaves the high nibble at 0.
    EXPECT_EQ(context.config.Image()[kRegister], 0x01);
}

TEST(TPrgTd, AStoredLineValueOtherThanDigitalOrAnalogueShowsNeitherAndIsWrittenBackAsAnalogue) {
    PabxConfig config = E1Config(2);
    // A nibble of 1 matches neither button. Interface 1's outgoing nibble, 0, shows the first
    // button.
    config.Image()[kLine] = 0x11;
    config.Image()[kLine + kNext] = 0x10;
    FakeEditorContext context(std::move(config));
    TPrgTd dialog(nullptr, context);
    dialog.SetE1Count(2);
    dialog.show();
    EXPECT_TRUE(dialog.Tabs()->isTabVisible(1));
    const auto neither = [](const ChoicePair& pair) {
        return !pair.first->isChecked() && !pair.second->isChecked();
    };
    EXPECT_TRUE(neither(dialog.InterfacePage(0).lineIncoming));
    EXPECT_TRUE(neither(dialog.InterfacePage(0).lineOutgoing));
    EXPECT_TRUE(neither(dialog.InterfacePage(1).lineIncoming));
    EXPECT_TRUE(dialog.InterfacePage(1).lineOutgoing.first->isChecked());
    dialog.OkButton()->click();
    // Each nibble that showed neither is written back as 2, so 0x11 becomes 0x22 and 0x10 becomes
    // 0x20.
    EXPECT_EQ(context.config.Image()[kLine], 0x22);
    EXPECT_EQ(context.config.Image()[kLine + kNext], 0x20);
}

TEST(TPrgTd, AnOwnGroupOnInterface1ClaimsItsTrunksAndMovesTheOthersOutOfTheGroupAfterOneWarning) {
    PabxConfig config = E1Config(2, 10, 10);
    for (int t = 0; t < config.TrunkCount(); ++t) config.Image()[layout::kTrunks + t] = 0x5E; // group 5
    config.SetTrunkAssociatedGroup(2, 3);
    config.SetTrunkAssociatedGroup(25, 3);
    // On a two-E1 board interface 0's own-group box is hidden. Its stored bit is shown unchecked
    // and cleared on Ok.
    config.SetDigitalTrunkOwnGroup(0, 1); // interface 0 cannot keep one on a two-E1 board
    FakeEditorContext context(std::move(config));
    TPrgTd dialog(nullptr, context);
    dialog.SetE1Count(2);
    dialog.show();
    const TPrgTd::Page& p0 = dialog.InterfacePage(0);
    const TPrgTd::Page& p1 = dialog.InterfacePage(1);
    EXPECT_TRUE(p0.ownGroupBox->isHidden());
    EXPECT_FALSE(p0.ownGroup->isChecked());
    EXPECT_FALSE(p1.ownGroupBox->isHidden());
    EXPECT_FALSE(p1.group->isEnabled());

    p1.ownGroup->click();
    // Ticking own group takes the group of interface 1's first trunk, trunk 10, whose byte says
    // group 5.
    EXPECT_EQ(p1.group->currentIndex(), 5) << "the group of the interface's first trunk (trunk 10)";
    EXPECT_TRUE(p1.group->isEnabled());
    EXPECT_TRUE(p1.digits.first->isChecked()) << "3 digits";
    EXPECT_TRUE(p1.callerId.first->isChecked());
    // While interface 1 has its own group, digits and caller identification are fixed, at 3 and
    // the first choice, and only DDR stays editable.
    EXPECT_FALSE(p1.digits.box->isEnabled());
    EXPECT_FALSE(p1.callerId.box->isEnabled());
    EXPECT_TRUE(p1.ddr.box->isEnabled());
    p1.group->setCurrentIndex(3);
    dialog.OkButton()->click();

    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].kind, ScriptedPrompts::Kind::Warning);
    // One warning names the chosen group 3 between keys 12 and 13, even though two trunks outside
    // the interface leave that group.
    EXPECT_EQ(context.prompts.boxes[0].text, QStringLiteral("%1/12 3 %1/13").arg(kTd));
    EXPECT_EQ(context.prompts.boxes[0].caption, "Rudavi");
    EXPECT_EQ(context.config.GetTrunkAssociatedGroup(2), 10);
    EXPECT_EQ(context.config.GetTrunkAssociatedGroup(25), 10);
    // Interface 1's ten trunks, 10..19, are rewritten to 0x31. The trunks just outside, 9 and 20,
    // keep 0x5E.
    for (int t = 10; t < 20; ++t) EXPECT_EQ(TrunkByte(context.config, t), 0x31) << t;
    EXPECT_EQ(TrunkByte(context.config, 9), 0x5E);
    EXPECT_EQ(TrunkByte(context.config, 20), 0x5E);
    EXPECT_EQ(context.config.Image()[kFlags] & 1, 0);
    EXPECT_EQ(context.config.Image()[kFlags + kNext] & 1, 1);
    EXPECT_EQ(context.config.Image()[kDigits + kNext], 3);
    EXPECT_EQ(context.config.Image()[kDdrFlags + kNext] & 2, 2) << "caller identification";
}

TEST(TPrgTd, WithOneE1NothingOfInterface1IsWrittenButItsOwnGroupBit) {
    PabxConfig config = E1Config(1);
    for (const int offset : {kLine + kNext, kRegister + kNext, kDigits + kNext, kDdrFlags + kNext})
        config.Image()[offset] = static_cast<uint8_t>(0x40 + offset % 7);
    config.Image()[kFlags + kNext] = 0xFF;
    const auto before = config.Image();
    FakeEditorContext context(std::move(config));
    TPrgTd dialog(nullptr, context);
    dialog.SetE1Count(1);
    dialog.show();
    EXPECT_FALSE(dialog.InterfacePage(0).ownGroupBox->isHidden());
    dialog.InterfacePage(0).lineIncoming.first->click();
    dialog.OkButton()->click();
    for (const int offset : {kLine + kNext, kRegister + kNext, kDigits + kNext, kDdrFlags + kNext})
        EXPECT_EQ(context.config.Image()[offset], before[offset]) << offset;
    // With one E1, interface 1's line, register, digit and DDR bytes are left exactly as stored,
    // and only bit 0 of its flags is cleared.
    EXPECT_EQ(context.config.Image()[kFlags + kNext], 0xFE);
}

TEST(TPrgTd, TheVariantOptionsFollowTheSettingArgentReadAtEveryShow) {
    PabxConfig config = E1Config(2);
    config.Image()[kFlags] = 0x0A;         // flags 1 and 3 of interface 0
    config.Image()[kFlags + kNext] = 0x04; // flag 2 of interface 1
    FakeEditorContext context(std::move(config));
    {
        // Absent (or off): the options are neither shown nor written.
        TPrgTd dialog(nullptr, context);
        dialog.SetE1Count(2);
        dialog.show();
        EXPECT_FALSE(dialog.VariantMode());
        EXPECT_FALSE(dialog.InterfacePage(0).variantArea->isVisible());
        // The variant options are hidden, so clicking one changes nothing: bits 1..3 of both flags
        // bytes stay as loaded.
        dialog.InterfacePage(0).variant[0].second->click();
        dialog.OkButton()->click();
        EXPECT_EQ(context.config.Image()[kFlags] & 0x0E, 0x0A);
        EXPECT_EQ(context.config.Image()[kFlags + kNext] & 0x0E, 0x04);
    }
    context.argent = true;
    TPrgTd dialog(nullptr, context);
    dialog.SetE1Count(2);
    dialog.show();
    EXPECT_TRUE(dialog.VariantMode());
    const TPrgTd::Page& p0 = dialog.InterfacePage(0);
    const TPrgTd::Page& p1 = dialog.InterfacePage(1);
    EXPECT_TRUE(p0.variantArea->isVisible());
    EXPECT_EQ(p0.variant[0].box->title(), QStringLiteral("%1/14").arg(kTd));
    EXPECT_EQ(p0.variant[2].first->text(), QStringLiteral("%1/17").arg(kTd));
    // Bit 1 + i set shows the first button of variant option i: 0x0A gives options 0 and 2 first
    // and option 1 second.
    EXPECT_TRUE(p0.variant[0].first->isChecked());
    EXPECT_TRUE(p0.variant[1].second->isChecked());
    EXPECT_TRUE(p0.variant[2].first->isChecked());
    EXPECT_TRUE(p1.variant[1].first->isChecked());
    p0.variant[0].second->click();
    p0.variant[1].first->click();
    p1.variant[2].first->click();
    dialog.OkButton()->click();
    // Interface 0's option 0 is moved to second, clearing bit 1, and option 1 to first, setting
    // bit 2, while bit 3 stays, giving 0x0C. Interface 1 adds bit 3 to its bit 2, also 0x0C.
    EXPECT_EQ(context.config.Image()[kFlags] & 0x0E, 0x0C);
    EXPECT_EQ(context.config.Image()[kFlags + kNext] & 0x0E, 0x0C);
    // The setting is read once per show, once for each of the two dialogs here.
    EXPECT_EQ(context.argentReads, 2);
}

TEST(TPrgTd, AnOwnGroupWithoutAGroupIsRefusedAndWritesNothing) {
    PabxConfig config = E1Config(1);
    config.Image()[layout::kTrunks] = 0xF0; // the interface's first trunk has no group
    config.SetTrunkAssociatedGroup(30, 4);
    const auto before = config.Image();
    FakeEditorContext context(std::move(config));
    TPrgTd dialog(nullptr, context);
    dialog.SetE1Count(1);
    dialog.show();
    const TPrgTd::Page& p0 = dialog.InterfacePage(0);
    p0.lineIncoming.second->click();
    p0.ownGroup->click();
    // The first trunk's byte names no group, so ticking own group leaves the combo with no choice.
    EXPECT_EQ(p0.group->currentIndex(), -1);
    dialog.OkButton()->click();

    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    ASSERT_EQ(context.prompts.boxes.size(), 1u);
    EXPECT_EQ(context.prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(context.prompts.boxes[0].text, QStringLiteral("%1/20").arg(kTd));
    // The refusal keeps the dialog open, moves focus to the group combo and leaves the image
    // untouched. This holds even for the signalling change made before it.
    EXPECT_EQ(dialog.focusWidget(), p0.group);
    EXPECT_EQ(context.config.Image(), before);

    // A group chosen, the same Ok stores.
    p0.group->setCurrentIndex(4);
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(context.prompts.Count(ScriptedPrompts::Kind::Warning), 1) << "trunk 30 leaves group 4";
    // Trunk 30 was associated with the chosen group 4, so it is moved out with one warning, while
    // trunk 0 now carries group 4.
    EXPECT_EQ(context.config.GetTrunkAssociatedGroup(30), 10);
    EXPECT_EQ(context.config.GetTrunkAssociatedGroup(0), 4);
}

TEST(TPrgTd, Interface0sOwnGroupKeepsItsStoredCallerIdentification) {
    for (const int stored : {0, 1}) {
        PabxConfig config = E1Config(1);
        config.SetTrunkAssociatedGroup(0, 2);
        config.SetDigitalTrunkOwnGroup(0, 1);
        config.SetDigitalTrunkCallerId(0, stored);
        config.SetDigitalTrunkDdr(0, 1);
        config.SetDigitalTrunkDigitCount(0, 3);
        FakeEditorContext context(std::move(config));
        TPrgTd dialog(nullptr, context);
        dialog.SetE1Count(1);
        dialog.show();
        const TPrgTd::Page& p0 = dialog.InterfacePage(0);
        EXPECT_TRUE(p0.ownGroup->isChecked());
        EXPECT_EQ(p0.group->currentIndex(), 2);
        // On interface 0 the stored caller identification is shown, first for 1 and second for 0,
        // and the box stays editable while DDR is disabled: the reverse of interface 1's own
        // group.
        EXPECT_EQ(p0.callerId.first->isChecked(), stored == 1);
        EXPECT_EQ(p0.callerId.second->isChecked(), stored == 0);
        EXPECT_TRUE(p0.callerId.box->isEnabled());
        EXPECT_FALSE(p0.ddr.box->isEnabled());
        dialog.OkButton()->click();
        EXPECT_EQ(context.config.GetDigitalTrunkCallerId(0), stored) << stored;
        EXPECT_EQ(context.config.GetDigitalTrunkOwnGroup(0), 1);
    }
}

TEST(TPrgTd, TheBoardsDialogOpensItAndItOpensTheBasesAndTheTableWithTheDigitsAsShown) {
    PabxConfig config = E1Config(2);
    config.SetDigitalTrunkDigitCount(0, 4);
    config.SetDigitalTrunkDigitCount(1, 4);
    FakeEditorContext context(std::move(config));
    QStringList runs;
    // Each modal dialog the boards dialog opens passes through this hook, which records which
    // dialog ran and with what values and then returns 0.
    context.runModal = [&](QDialog& d) {
        if (auto* td = qobject_cast<TPrgTd*>(&d)) {
            runs << QStringLiteral("td %1").arg(td->E1Count());
            td->show();
            // Interface 1's digits are switched to 3 on screen only; the table opened next
            // receives 4 and 3, the counts as shown and not as stored.
            td->InterfacePage(1).digits.first->click(); // 3 digits, not stored yet
            for (int b = 0; b < 2; ++b)
                for (int k = 0; k < 2; ++k) td->InterfacePage(b).bases[k]->click();
            td->DdrTableButton()->click();
            td->CancelButton()->click();
        } else if (auto* base = qobject_cast<TPrgTdBase*>(&d)) {
            runs << QStringLiteral("base %1 %2").arg(base->Interface()).arg(base->Base());
        } else if (auto* table = qobject_cast<TTblDDR*>(&d)) {
            runs << QStringLiteral("table %1 %2").arg(table->DigitCount(0)).arg(table->DigitCount(1));
        }
        return 0;
    };
    TPlacas boards(nullptr, context);
    boards.show();
    boards.E1Button()->click();
    EXPECT_EQ(runs, (QStringList{"td 2", "base 0 0", "base 0 1", "base 1 0", "base 1 1", "table 4 3"}));
    // The digit dialog was cancelled, so interface 1 keeps its stored 4.
    EXPECT_EQ(context.config.GetDigitalTrunkDigitCount(1), 4) << "Cancel stored nothing";
}

} // namespace
} // namespace rudavi
