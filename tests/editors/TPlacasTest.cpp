// The boards dialog on the offscreen platform, driven through its lists and buttons: what each model's
// lists show and select, the E1 button and the interfaces it opens the digital trunk dialog for, Ok and
// Cancel, and the board picture redrawn however the dialog closes.
#include "editors/TPlacas.h"

#include "editors/TPrgTd.h"
#include "editors/TTblDDR.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace rudavi {
namespace {

using namespace board_slots;
using test::FakeEditorContext;
using test::NumberedConfig;
using test::ScriptedPrompts;

// The language section of the boards dialog's texts.
constexpr int kPl = static_cast<int>(LangSection::PrgCfgPl);

// Builds the "section/key" text these tests expect for a text of the boards dialog.
QString Name(int key) {
    return QStringLiteral("%1/%2").arg(kPl).arg(key);
}

// Lists a combo box's entry texts in order, to compare a slot's whole list.
QStringList Entries(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

TEST(TPlacas, Model130ShowsSevenListsWithTheirLabelsAndStoredTypes) {
    // Each number is the board type stored in the slot of the same index.
    FakeEditorContext context(NumberedConfig(130, {0, 2, 1, 8, 5, 3, 9}));
    TPlacas dialog(nullptr, context);
    dialog.show();

    for (int s = 0; s < kSlotCount; ++s) {
        // Model 130 shows only the first seven of kSlotCount slots.
        EXPECT_EQ(dialog.SlotList(s)->isVisible(), s < 7) << s;
        EXPECT_EQ(dialog.SlotLabel(s)->isVisible(), s < 7) << s;
    }
    EXPECT_EQ(dialog.windowTitle(), Name(0));
    // Slot 0 is disabled and always shows the main board, whatever it stores.
    EXPECT_FALSE(dialog.SlotList(0)->isEnabled());
    EXPECT_EQ(dialog.SlotList(0)->currentText(), Name(9)) << "the main board whatever slot 0 stores";
    EXPECT_EQ(dialog.SlotLabel(0)->text(), Name(315));
    EXPECT_EQ(dialog.SlotLabel(1)->text(), Name(316) + " 1:");
    EXPECT_EQ(dialog.SlotLabel(5)->text(), Name(316) + " 5:");
    EXPECT_EQ(dialog.SlotLabel(6)->text(), Name(317));
    // A slot's list offers six entries, and each stored type selects its entry.
    EXPECT_EQ(Entries(dialog.SlotList(4)),
              (QStringList{Name(1), Name(9), Name(2), Name(3), Name(4), Name(6)}));
    EXPECT_EQ(dialog.SlotList(1)->currentText(), Name(3));
    EXPECT_EQ(dialog.SlotList(2)->currentText(), Name(2));
    EXPECT_EQ(dialog.SlotList(4)->currentText(), Name(6));
    EXPECT_EQ(dialog.SlotList(6)->currentText(), Name(10));
    EXPECT_EQ(dialog.OkButton()->text(), "0/1");
    EXPECT_EQ(dialog.CancelButton()->text(), "0/2");
    EXPECT_FALSE(dialog.E1Button()->isVisible());

    // Ok hides the dialog, writes the main board into slot 0 and the selected types into the
    // others, and asks once for the board picture to be redrawn.
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(context.config.BoardType(0), kTwelveExtensions) << "Ok stores the main board";
    EXPECT_EQ(context.config.BoardType(4), kSixteenExtensions);
    EXPECT_EQ(context.calls, QStringList{"draw boards picture"});
}

TEST(TPlacas, Model130AtVersion2ShowsNoSelectionForTheDualE1AndOkKeepsIt) {
    FakeEditorContext context(NumberedConfig(130, {8, 6, 1}));
    // A version-2 link is on line, under which the dual E1 in slot 1 has no entry of its own.
    context.link.present = true;
    context.link.onLine = 1;
    context.link.variant = 2;
    TPlacas dialog(nullptr, context);
    dialog.show();
    EXPECT_EQ(dialog.SlotList(1)->count(), 4);
    // Slot 1 shows no selection and Ok must keep its stored dual E1 type.
    EXPECT_EQ(dialog.SlotList(1)->currentIndex(), -1);
    EXPECT_FALSE(dialog.E1Button()->isVisible());
    dialog.SlotList(2)->setCurrentIndex(1); // 12 extensions
    dialog.OkButton()->click();
    EXPECT_EQ(context.config.BoardType(1), kDualE1);
    EXPECT_EQ(context.config.BoardType(2), kTwelveExtensions);
}

TEST(TPlacas, E1ButtonFollowsTheE1SlotAndOpensTheDigitalTrunksForItsInterfaces) {
    // Model 200 with every slot at type 0.
    FakeEditorContext context(NumberedConfig(200, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    int interfaces = 0;
    // Reads the interface count the boards dialog sets on the digital trunk dialog it opens, and
    // accepts it.
    context.runModal = [&](QDialog& d) {
        interfaces = d.property(TPlacas::kE1InterfacesProperty).toInt();
        return 1;
    };
    TPlacas dialog(nullptr, context);
    dialog.show();
    EXPECT_EQ(dialog.SlotList(0)->currentIndex(), 0);
    EXPECT_FALSE(dialog.E1Button()->isVisible());

    struct Case {
        int entry;
        bool shown;
        int interfaces;
    };
    // Entries 3 and 4 show the E1 button with one and two interfaces; entries 0 and 1 hide it.
    for (const Case& c : {Case{3, true, 1}, Case{4, true, 2}, Case{0, false, 0}, Case{1, false, 0}}) {
        dialog.SlotList(0)->setCurrentIndex(c.entry);
        EXPECT_EQ(dialog.E1Button()->isVisible(), c.shown) << c.entry;
        if (!c.shown) continue;
        interfaces = 0;
        dialog.E1Button()->click();
        EXPECT_EQ(interfaces, c.interfaces) << c.entry;
        // The board type is written before the digital trunk dialog opens.
        EXPECT_EQ(context.config.BoardType(0), c.entry == 3 ? kSingleE1 : kDualE1) << "written first";
        EXPECT_TRUE(dialog.isVisible()) << "the boards dialog stays open";
    }
    // Only the two shown cases opened a dialog.
    EXPECT_EQ(context.modalRuns, 2);
}

TEST(TPlacas, OkClosesAfterARefusalAndCancelWritesNothing) {
    FakeEditorContext context(NumberedConfig(200, {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const auto before = context.config.Image();
    {
        TPlacas dialog(nullptr, context);
        dialog.show();
        // Slot 5 with 16 extensions together with slot 6 with 12 is refused on Ok.
        dialog.SlotList(5)->setCurrentIndex(5); // 16 extensions
        dialog.SlotList(6)->setCurrentIndex(1); // 12 extensions
        // Ok still closes after one error prompt, and the image stays untouched.
        dialog.OkButton()->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(context.prompts.Count(ScriptedPrompts::Kind::Error), 1);
        EXPECT_EQ(context.config.Image(), before);
    }
    {
        TPlacas dialog(nullptr, context);
        dialog.show();
        dialog.SlotList(1)->setCurrentIndex(2);
        dialog.CancelButton()->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(context.config.Image(), before);
    }
    // Each close, refused Ok or Cancel, redraws the board picture.
    EXPECT_EQ(context.calls, (QStringList{"draw boards picture", "draw boards picture"}));
}

// E1 writes the boards at once and the digital trunk dialog's direct-dial table writes its numbers at
// once; each dialog's Cancel puts back the image it found, so cancelling all three leaves it untouched.
TEST(TPlacas, CancelPutsBackWhatTheE1ButtonAndItsDialogsWrote) {
    FakeEditorContext context(NumberedConfig(200, {2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Every trunk is enabled before the dialogs open.
    for (int t = 0; t < context.config.TrunkCount(); ++t) context.config.SetTrunkEnabled(t, 1);
    const auto before = context.config.Image();
    std::array<uint8_t, layout::kImageSize> atDigitalTrunks{};
    QStringList steps;
    context.runModal = [&](QDialog& d) {
        // The runModal hook tells the two dialogs apart by type: the direct-dial table types "321"
        // in row 0, column 1, and accepts; the digital trunk dialog records the image it opened
        // on, opens that table and then cancels.
        if (auto* table = qobject_cast<TTblDDR*>(&d)) {
            table->show();
            table->Grid()->item(0, 1)->setText(QStringLiteral("321"));
            table->OkButton()->click();
            steps << (context.config.Image() != atDigitalTrunks ? "table stored" : "table stored nothing");
            return table->result();
        }
        auto* digital = qobject_cast<TPrgTd*>(&d);
        // Any other dialog returns 0.
        if (!digital) return 0;
        atDigitalTrunks = context.config.Image();
        steps << (atDigitalTrunks != before ? "boards stored" : "boards not stored");
        digital->show();
        digital->DdrTableButton()->click();
        digital->CancelButton()->click();
        // The digital trunk dialog's Cancel must put back what the table stored.
        steps << (context.config.Image() == atDigitalTrunks ? "table put back" : "table kept");
        return digital->result();
    };
    TPlacas dialog(nullptr, context);
    dialog.show();
    dialog.SlotList(0)->setCurrentIndex(3); // one E1 interface in place of the trunk board
    dialog.E1Button()->click();
    EXPECT_EQ(steps, (QStringList{"boards stored", "table stored", "table put back"}));
    // The boards dialog's Cancel puts back the boards E1 wrote, and the picture is redrawn.
    dialog.CancelButton()->click();
    EXPECT_EQ(context.config.Image(), before);
    EXPECT_EQ(context.config.BoardType(0), 2);
    EXPECT_EQ(context.calls.last(), "draw boards picture") << "the picture shows the boards put back";

    // Ok keeps what E1 stored.
    TPlacas kept(nullptr, context);
    kept.show();
    kept.SlotList(0)->setCurrentIndex(3);
    kept.E1Button()->click();
    kept.OkButton()->click();
    EXPECT_EQ(context.config.BoardType(0), kSingleE1);
}

TEST(TPlacas, Model72OffersTheE1SlotOnly) {
    // Model 72 has one slot, stored with type 4.
    FakeEditorContext context(NumberedConfig(72, {4}));
    TPlacas dialog(nullptr, context);
    dialog.show();
    EXPECT_TRUE(dialog.SlotList(0)->isVisible());
    EXPECT_FALSE(dialog.SlotList(1)->isVisible());
    EXPECT_EQ(dialog.SlotLabel(0)->text(), Name(315));
    // The E1 slot offers two entries, and the stored type selects the second, which shows the E1
    // button.
    EXPECT_EQ(Entries(dialog.SlotList(0)), (QStringList{Name(1), Name(5)}));
    EXPECT_EQ(dialog.SlotList(0)->currentIndex(), 1);
    EXPECT_TRUE(dialog.E1Button()->isVisible());
}

} // namespace
} // namespace rudavi
