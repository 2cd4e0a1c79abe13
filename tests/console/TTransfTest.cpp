// The quick-transfer dialog offscreen, on a link object that keeps what it is handed: the lists of
// extensions and groups, the number dialled for each, and the group entries it refuses.
#include "console/TTransf.h"
#include "config/PabxConfig.h"
#include "config/ScriptedPrompts.h"
#include "console/TransferHost.h"
#include "link/PabxLink.h"
#include "support/Bytes.h"
#include "support/LinkStates.h"
#include "support/LinkTestHost.h"
#include "support/StandardConfig.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

// Used as the link's own station address, and expected to be missing from the extension list.
constexpr int kOwnSlot = 5;

// The dialog takes the link and the configuration through this TransferHost, so a test can change
// `config` before showing it.
class TTransfTest : public ::testing::Test, public TransferHost {
protected:
    TTransfTest() {
        test::LoadStandardImage(config);
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, nullptr, kOwnSlot,
                                          false);
        link->GoOnLine();
    }
    PabxLink* CurrentLink() override { return link.get(); }
    const PabxConfig& Config() const override { return config; }

    // Returns "section number". An expected text such as "3 52" therefore names section 3, entry
    // 52, with no language file involved.
    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }
    std::vector<std::string> Handed() const {
        std::vector<std::string> out;
        for (const PabxQueueEntry& entry : link->SendQueue())
            out.push_back(ToHex(QByteArray(1, char(entry.command))) + ": " + ToHex(entry.data));
        return out;
    }
    QStringList Listed() const {
        QStringList items;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i) items << dialog.ComboBox1->itemText(i);
        return items;
    }

    PabxConfig config;
    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    ScriptedPrompts prompts;
    TTransf dialog{*this, &TTransfTest::Text, prompts};
};

TEST_F(TTransfTest, TheExtensionListLeavesOutTheOwnSlotAndSlotsWithoutANumber) {
    // Slot 7 loses its code and slot 5 is the station's own, so exactly two extensions are left
    // out of the list.
    config.ClearExtensionCode(7);
    dialog.show();
    EXPECT_TRUE(dialog.RadioButton1->isChecked());
    const QStringList listed = Listed();
    EXPECT_FALSE(listed.contains(config.ExtensionNumberText(kOwnSlot)));
    EXPECT_EQ(listed.size(), config.ExtensionCount() - 2);
    EXPECT_TRUE(listed.contains(config.ExtensionNumberText(6)));
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("3 52"));
    dialog.reject();
}

TEST_F(TTransfTest, TheGroupListHoldsEveryGroupOfTheImage) {
    dialog.show();
    dialog.RadioButton2->click();
    ASSERT_EQ(Listed().size(), config.GroupCount());
    EXPECT_EQ(Listed().front(), QStringLiteral("0"));
    EXPECT_EQ(Listed().back(), QString::number(config.GroupCount() - 1));
    dialog.reject();
}

TEST_F(TTransfTest, OkDialsTheTargetWithTheEndMark) {
    struct Row {
        bool group;
        const char* target;
        const char* sent;
    };
    // The digits are packed two to a byte, with 0 as A and E as the end mark. Group 3 is 730 + 3 =
    // 733, which gives 73 3E; extension 205 gives 2A 5E. Both go out as command 0x23.
    for (const Row& row : {Row{true, "3", "23: 73 3E"}, Row{false, "205", "23: 2A 5E"}}) {
        EmptySendQueue(*link);
        dialog.show();
        (row.group ? dialog.RadioButton2 : dialog.RadioButton1)->click();
        dialog.ComboBox1->setEditText(QString::fromLatin1(row.target));
        dialog.Button2->click();
        EXPECT_EQ(Handed(), std::vector<std::string>{row.sent}) << row.target;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(prompts.boxes.empty());
}

// The list shows the numbers as the exchange's users dial them (through the first-digit table), so the
// extension chosen there goes out as listed, as a drag onto the extension grid sends it; only the group
// number, built here as 730 + g, is renumbered on the way out.
TEST_F(TTransfTest, WithARenumberedFirstDigitOkDialsTheNumberAsListed) {
    // With this map, extension 205 is listed as 505 and goes out as 5A 5E. Group 3 still becomes
    // 733, since 7 maps to itself, and goes out as 73 3E.
    config.SetFirstDigitMap(QStringLiteral("1 5 3 4 2 6 7 8 9 0 ")); // internal 2 is dialled 5, 5 as 2
    struct Row {
        bool group;
        const char* target;
        const char* sent;
    };
    for (const Row& row :
         {Row{false, "505", "23: 5A 5E"}, Row{false, "506", "23: 5A 6E"}, Row{true, "3", "23: 73 3E"}}) {
        EmptySendQueue(*link);
        dialog.show();
        (row.group ? dialog.RadioButton2 : dialog.RadioButton1)->click();
        if (!row.group) {
            ASSERT_TRUE(Listed().contains(QString::fromLatin1(row.target))) << row.target;
        }
        dialog.ComboBox1->setEditText(QString::fromLatin1(row.target));
        dialog.Button2->click();
        EXPECT_EQ(Handed(), std::vector<std::string>{row.sent}) << row.target;
    }
}

TEST_F(TTransfTest, AGroupThatIsNotOneOfTheImagesIsRefused) {
    for (const QString& entry :
         {QStringLiteral("x"), QString::number(config.GroupCount()), QStringLiteral("-1")}) {
        // The boxes are cleared for each entry, so the count of one belongs to this entry alone.
        prompts.boxes.clear();
        dialog.show();
        dialog.RadioButton2->click();
        dialog.ComboBox1->setEditText(entry);
        dialog.Button2->click();
        ASSERT_EQ(prompts.boxes.size(), 1u) << entry.toStdString();
        EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("27 78"));
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("26 5"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(Handed().empty());
        dialog.reject();
    }
}

} // namespace
} // namespace rudavi::test
