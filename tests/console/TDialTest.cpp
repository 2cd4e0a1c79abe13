// The dial pad offscreen, on a link object that keeps what it is handed: what typing and pasting leave
// in the number, the number dialled by the pad's own key, and the hook key's dialling, after which the
// pad only empties and closes.
#include "console/TDial.h"
#include "config/PabxConfig.h"
#include "console/DialPadHost.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"
#include "support/StandardConfig.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace rudavi::test {
namespace {

class TDialTest : public ::testing::Test, public DialPadHost {
protected:
    TDialTest() {
        test::LoadStandardImage(config);
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, nullptr,
                                          kServerStationAddress, false);
        link->GoOnLine();
    }
    PabxLink* CurrentLink() override { return link.get(); }
    const PabxConfig& Config() const override { return config; }
    QRect PadArea() const override { return area; }

    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }
    std::vector<std::string> Handed() const {
        std::vector<std::string> out;
        for (const PabxQueueEntry& entry : link->SendQueue())
            out.push_back(ToHex(QByteArray(1, char(entry.command))) + ": " + ToHex(entry.data));
        return out;
    }

    PabxConfig config;
    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    QRect area{100, 100, 800, 600};
    TDial pad{*this, &TDialTest::Text};
};

TEST_F(TDialTest, ShowingSetsTheCaptionsAndEmptiesTheNumber) {
    pad.Edit1->setText(QStringLiteral("99"));
    pad.ShowPad();
    EXPECT_TRUE(pad.IsShown());
    EXPECT_EQ(pad.BitBtn13->text(), QStringLiteral("0 23"));
    EXPECT_EQ(pad.BitBtn14->text(), QStringLiteral("0 24"));
    EXPECT_EQ(pad.BitBtn15->text(), QStringLiteral("0 25"));
    EXPECT_TRUE(pad.NumberText().isEmpty());
    EXPECT_EQ(pad.frameGeometry().bottomRight(), area.bottomRight());
}

// A work area lower or narrower than the pad: the pad keeps its top left corner inside it rather than
// climbing over the main window's menu bar.
TEST_F(TDialTest, AWorkAreaSmallerThanThePadKeepsItsTopLeftCornerInside) {
    pad.ShowPad();
    const QSize size = pad.frameGeometry().size();
    pad.hide();
    const struct {
        const char* name;
        QRect area;
        QPoint topLeft;
    } cases[] = {
        {"low", QRect(100, 100, 800, size.height() / 2), QPoint(900 - size.width(), 100)},
        {"narrow", QRect(100, 100, size.width() / 2, 600), QPoint(100, 700 - size.height())},
        {"small", QRect(100, 100, 20, 20), QPoint(100, 100)},
    };
    for (const auto& c : cases) {
        area = c.area;
        pad.ShowPad();
        EXPECT_EQ(pad.frameGeometry().topLeft(), c.topLeft) << c.name;
        pad.hide();
    }
}

TEST_F(TDialTest, KeysAndPastedTextKeepOnlyDialCharacters) {
    pad.ShowPad();
    pad.Edit1->setText(QStringLiteral("12a*#F9x"));
    EXPECT_EQ(pad.NumberText(), QStringLiteral("12*#F9"));
    pad.Edit1->clear();
    for (int i : {0, 9, 10, 11}) pad.Keys[size_t(i)]->click();
    pad.BitBtn13->click();
    EXPECT_EQ(pad.NumberText(), QStringLiteral("1*0#F"));
}

TEST_F(TDialTest, TheDialKeySendsTheNumberAsTypedAndCloses) {
    pad.ShowPad();
    pad.Edit1->setText(QStringLiteral("12a*#F9x"));
    pad.BitBtn15->click();
    EXPECT_EQ(Handed(), std::vector<std::string>{"23: 12 BC F9"});
    EXPECT_FALSE(pad.IsShown());
}

// A number longer than one frame of command 35 can carry could not be dialled at all: the pad takes
// no more characters than that (497, with room for the hook key's end mark), whether they are typed or
// pasted, and what it holds goes out.
TEST_F(TDialTest, ThePadTakesNoMoreThanOneFrameCanDial) {
    pad.ShowPad();
    QString pasted;
    for (int i = 0; i < 300; ++i) pasted += QStringLiteral("1-2"); // 600 digits between separators
    pad.Edit1->setText(pasted);
    ASSERT_EQ(pad.NumberText().size(), 497);
    EXPECT_EQ(pad.NumberText(), QString(QStringLiteral("12")).repeated(249).left(497));
    pad.ShowAndAppend(u'9');
    pad.Keys[0]->click();
    EXPECT_EQ(pad.NumberText().size(), 497);
    // With the hook key's end mark the number still fills one frame.
    EXPECT_EQ(config.PackDigits(pad.NumberText() + u'E', false).size(), kMaxFrameData);

    pad.BitBtn15->click();
    EXPECT_FALSE(pad.IsShown());
    ASSERT_EQ(link->SendQueue().size(), 1u);
    EXPECT_EQ(link->SendQueue().front().command, kCmdDial);
    EXPECT_EQ(link->SendQueue().front().data.size(), kMaxFrameData);
}

TEST_F(TDialTest, CancelEmptiesAndClosesWithoutSending) {
    pad.ShowAndAppend(u'5');
    EXPECT_TRUE(pad.IsShown());
    EXPECT_EQ(pad.NumberText(), QStringLiteral("5"));
    pad.BitBtn14->click();
    EXPECT_FALSE(pad.IsShown());
    EXPECT_TRUE(pad.NumberText().isEmpty());
    EXPECT_TRUE(Handed().empty());
}

TEST_F(TDialTest, AfterTheHookKeyHasDialledThePadOnlyEmptiesAndCloses) {
    pad.ShowPad();
    pad.Edit1->setText(QStringLiteral("205"));
    // The hook key sends the number with its end mark itself, then hands the pad its dial action.
    SendToPabx(link.get(), 35, config.PackDigits(pad.NumberText() + QLatin1Char('E'), false));
    pad.Dial();
    EXPECT_EQ(Handed(), std::vector<std::string>{"23: 2A 5E"});
    EXPECT_FALSE(pad.IsShown());
    EXPECT_TRUE(pad.NumberText().isEmpty());
}

} // namespace
} // namespace rudavi::test
