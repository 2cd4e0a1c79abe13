// The base and channel dialogs of an E1 interface on the offscreen platform, typed into key by key: the
// count to a mask (and a count above 30), two bases sharing channels, the channel dialog, the public
// number and area code nibbles, the field filters, and a stored count that outlives both Cancels.
#include "editors/TPrgTdBase.h"

#include "DigitalTrunkTestSupport.h"
#include "FakeEditorContext.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace rudavi {
namespace {

using test::E1Config;
using test::FakeEditorContext;
using test::Type;

// The channel mask of interface b, base k.
int MaskAt(int b, int k) {
    // Interfaces are 31 bytes apart and bases 13, so MaskAt(0, 1) = 3342 + 13 = 3355. The checks
    // below read the same address directly. Base 1's public number at 3346 and area code at 3352
    // lie between the two masks.
    return 3342 + 31 * b + 13 * k;
}

uint32_t Mask(const PabxConfig& config, int b, int k) {
    // The mask is read as a 32-bit value, in which channel n is bit n - 1.
    return layout::GetU32(config.Image(), MaskAt(b, k));
}

// Runs the base dialog of (b, k), types `count` into its count field and presses Ok.
void StoreCount(FakeEditorContext& context, int b, int k, const QString& count) {
    TPrgTdBase dialog(nullptr, context);
    dialog.SetBase(b, k);
    dialog.show();
    // The count is selected first so that the typed text replaces the shown one.
    dialog.CountEdit()->selectAll();
    Type(dialog.CountEdit(), count);
    dialog.OkButton()->click();
}

TEST(TPrgTdBase, TheCountStoresChannels1ToNAndACountAbove30StoresAllThirty) {
    struct Case {
        const char* count;
        uint32_t mask;
    } cases[] = {{"15", 0x00007FFF}, {"1", 0x1}, {"30", 0x3FFFFFFF}, {"45", 0x3FFFFFFF}, {"0", 0}, {"", 0}};
    for (const Case& c : cases) {
        FakeEditorContext context(E1Config(1, 3, 0));
        TPrgTdBase dialog(nullptr, context);
        dialog.SetBase(0, 0);
        dialog.show();
        // The config built with 3 shows the stored count 3, and no edit is flagged until a key is
        // typed.
        EXPECT_EQ(dialog.CountEdit()->text(), "3");
        EXPECT_FALSE(dialog.CountEdited());
        dialog.CountEdit()->selectAll();
        Type(dialog.CountEdit(), c.count);
        // Typing nothing leaves the selection in place, so Backspace is what empties the field.
        if (QString(c.count).isEmpty()) test::PressKey(dialog.CountEdit(), Qt::Key_Backspace); // emptied
        EXPECT_TRUE(dialog.CountEdited());
        dialog.OkButton()->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(Mask(context.config, 0, 0), c.mask) << c.count;
    }
}

TEST(TPrgTdBase, TwoBasesShareChannelsAndTheChannelDialogPicksThemOneByOne) {
    FakeEditorContext context(E1Config(1, 0, 0));
    StoreCount(context, 0, 0, "15");
    StoreCount(context, 0, 1, "15");
    // Both bases hold channels 1..15, so the interface's count is the union, 15, and not 30.
    EXPECT_EQ(context.config.DigitalChannelCount(0), 15) << "a channel in both bases counts once";

    int runs = 0;
    context.runModal = [&](QDialog& d) {
        auto* channels = qobject_cast<TPrgTdCanais*>(&d);
        EXPECT_NE(channels, nullptr);
        if (!channels) return 0;
        ++runs;
        channels->show();
        for (int n = 1; n <= 30; ++n) EXPECT_EQ(channels->Channel(n)->isChecked(), n <= 15) << n;
        // Base (0, 1) showed channels 1..15 and is moved to 16..30, giving bits 15..29.
        for (int n = 1; n <= 30; ++n) channels->Channel(n)->setChecked(n >= 16);
        channels->OkButton()->click();
        return 1;
    };
    TPrgTdBase dialog(nullptr, context);
    dialog.SetBase(0, 1);
    dialog.show();
    dialog.ChannelsButton()->click();
    EXPECT_EQ(runs, 1);
    // The count field now shows the number of channels picked, 15.
    EXPECT_EQ(dialog.CountEdit()->text(), "15") << "the count of the mask picked";
    dialog.CancelButton()->click();
    // The channel dialog's Ok wrote base 1's mask at once. Cancelling the base dialog afterwards
    // does not undo it, and the interface now counts all 30.
    EXPECT_EQ(layout::GetU32(context.config.Image(), 3355), 0x3FFF8000u);
    EXPECT_EQ(context.config.DigitalChannelCount(0), 30);
}

TEST(TPrgTdBase, TheChannelDialogKeepsBits30And31Clear) {
    PabxConfig config = E1Config(2, 0, 0);
    config.SetDigitalTrunkChannelMask(1, 1, 0xC0000001u);
    FakeEditorContext context(std::move(config));
    TPrgTdCanais channels(nullptr, context);
    channels.SetBase(1, 1);
    channels.show();
    EXPECT_TRUE(channels.Channel(1)->isChecked());
    channels.Channel(30)->setChecked(true);
    channels.OkButton()->click();
    // Bits 30 and 31 of the stored 0xC0000001 are shown as nothing and dropped on save. Checking
    // channel 30 sets bit 29, so the result is 0x20000001.
    EXPECT_EQ(Mask(context.config, 1, 1), 0x20000001u);
}

TEST(TPrgTdBase, ThePublicNumberAndAreaCodeArePackedAsDigitNibbles) {
    struct Case {
        const char* number;
        std::array<uint8_t, 6> bytes;
    } cases[] = {
        {"", {0xA0, 0, 0, 0, 0, 0}}, // none typed: the single digit 0
        {"11*#", {0x11, 0xBC, 0, 0, 0, 0}},
        {"123456789012", {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12}},
    };
    for (const Case& c : cases) {
        PabxConfig config = E1Config(1);
        config.SetDigitalTrunkPublicNumber(0, 1, "999");
        config.SetDigitalTrunkAreaCode(0, 1, "48");
        FakeEditorContext context(std::move(config));
        TPrgTdBase dialog(nullptr, context);
        dialog.SetBase(0, 1);
        dialog.show();
        EXPECT_EQ(dialog.PublicNumberEdit()->text(), "999");
        EXPECT_EQ(dialog.AreaCodeEdit()->text(), "48");
        dialog.PublicNumberEdit()->clear();
        Type(dialog.PublicNumberEdit(), c.number);
        dialog.AreaCodeEdit()->clear();
        dialog.OkButton()->click();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(context.config.Image()[3346 + i], c.bytes[i]) << c.number << " " << i;
        // The cleared area code leaves its three bytes at zero.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(context.config.Image()[3352 + i], 0) << "no area code";
    }
}

TEST(TPrgTdBase, TheFieldsKeepOnlyTheirCharacters) {
    FakeEditorContext context(E1Config(1));
    TPrgTdBase dialog(nullptr, context);
    dialog.show();
    for (QLineEdit* edit : {dialog.CountEdit(), dialog.PublicNumberEdit(), dialog.AreaCodeEdit()}) {
        edit->clear();
        Type(edit, "a1b*2#");
    }
    // The count and area code keep digits only. The public number also keeps * and #.
    EXPECT_EQ(dialog.CountEdit()->text(), "12");
    EXPECT_EQ(dialog.AreaCodeEdit()->text(), "12");
    EXPECT_EQ(dialog.PublicNumberEdit()->text(), "1*2#");
}

TEST(TPrgTdBase, AnEditedCountStaysStoredWhenBothDialogsAreCancelled) {
    FakeEditorContext context(E1Config(1, 3, 0));
    context.runModal = [](QDialog& d) {
        auto* channels = qobject_cast<TPrgTdCanais*>(&d);
        if (!channels) return 0;
        channels->show();
        // The channel dialog shows the count already stored.
        EXPECT_TRUE(channels->Channel(7)->isChecked());
        EXPECT_FALSE(channels->Channel(8)->isChecked());
        channels->Channel(8)->setChecked(true);
        channels->CancelButton()->click();
        return 0;
    };
    TPrgTdBase dialog(nullptr, context);
    dialog.show();
    dialog.CountEdit()->selectAll();
    Type(dialog.CountEdit(), "7");
    dialog.ChannelsButton()->click();
    // That store also clears the edited flag, so neither Cancel brings the old count back.
    EXPECT_FALSE(dialog.CountEdited());
    EXPECT_EQ(dialog.CountEdit()->text(), "7");
    dialog.CancelButton()->click();
    // The stored mask is channels 1..7, 0x7F, even though both dialogs were cancelled.
    EXPECT_EQ(Mask(context.config, 0, 0), 0x7Fu);
}

} // namespace
} // namespace rudavi
