// The attendant's keys on a link object that keeps what it is handed: the bytes of each key, the
// toggles that alternate, the image bits that follow the programming keys, the sequences paced by the
// facility queue, the lock of the own extension behind the password, and the gate of every key.
#include "console/AttendantKeys.h"
#include "OnLineConsole.h"
#include "config/PabxConfig.h"
#include "link/StateTables.h"
#include "support/LinkStates.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace rudavi::test {
namespace {

// The fixture is an on-line console whose keys share its host and facility queue. The queue's
// timer paces the sequence keys.
class AttendantKeysTest : public ::testing::Test, protected OnLineConsole {
protected:
    AttendantKeysTest() {
        OpenLink(kServerStationAddress);
        // Routes the keys' status events to the fixture, where the lock tests read them back from
        // shown.
        keys.ConnectStatus(status);
    }
    // A link object on line whose exchange has identified itself to the console.
    void OpenLink(uint8_t ownAddress, bool consoleReady = true) {
        OnLineConsole::OpenLink(ownAddress);
        // With consoleReady false, the link is open but the exchange has not identified itself,
        // and in that state every key must stay silent.
        if (consoleReady) Identified(*link);
    }
    // Returns the state entry of station 5's extension, found through its extension code.
    ExtensionState& OwnEntry() { return host.tables.ExtensionStateTable.at(host.config.ExtensionCode(5)); }

    // This member is built before the constructor body runs, so the keys exist before the first
    // link is opened.
    AttendantKeys keys{host, queue};
};

TEST_F(AttendantKeysTest, EachImmediateKeySendsItsBytes) {
    struct Case {
        const char* name;
        std::function<void(AttendantKeys&)> press;
        const char* sent;
    };
    // Each of these keys hands exactly one entry at once. conferenc1 and intercala1 send the same
    // bytes, as do captura1 and pendulo1.
    const std::vector<Case> cases = {
        {"buscapessoa1", &AttendantKeys::buscapessoa1Click, "23: 66 70"},
        {"captura1", &AttendantKeys::captura1Click, "23: 50"},
        {"estaciona1", &AttendantKeys::estaciona1Click, "23: 67"},
        {"hora1", &AttendantKeys::hora1Click, "23: 18 40"},
        {"conferenc1", &AttendantKeys::conferenc1Click, "23: 70"},
        {"intercala1", &AttendantKeys::intercala1Click, "23: 70"},
        {"rele1", &AttendantKeys::rele1Click, "23: 66 50"},
        {"musica1", &AttendantKeys::musica1Click, "23: 66 80"},
        {"pendulo1", &AttendantKeys::pendulo1Click, "23: 50"},
        {"telesaldo1", &AttendantKeys::telesaldo1Click, "23: 79"},
        {"ultimo1", &AttendantKeys::ultimo1Click, "23: 7A"},
        {"msgaux1", &AttendantKeys::msgaux1Click, "23: C9"},
        {"cancela1", &AttendantKeys::cancela1Click, "17: "},
        {"grava1", &AttendantKeys::grava1Click, "3F: FD"},
    };
    for (const Case& c : cases) {
        // The queue is emptied before every press, so each case sees only its own bytes.
        EmptySendQueue(*link);
        c.press(keys);
        EXPECT_EQ(Handed(), std::vector<std::string>{c.sent}) << c.name;
    }
    EXPECT_FALSE(timer.enabled) << "nothing of these goes through the facility queue";
}

TEST_F(AttendantKeysTest, TheRenumberingOfTheFirstDigitAppliesButNotToTheAuxiliaryMessage) {
    // With 1 dialled as 5, the hour key's first byte 18 becomes 58. The auxiliary message C9 is
    // sent unchanged.
    host.config.SetFirstDigitMap("5 2 3 4 1 6 7 8 9 0 "); // internal 1 is dialled 5, and 5 as 1
    keys.hora1Click();
    keys.msgaux1Click();
    EXPECT_EQ(Handed(), (std::vector<std::string>{"23: 58 40", "23: C9"}));
}

TEST_F(AttendantKeysTest, TheTogglesAlternateFromOneInEachRun) {
    // Each toggle starts at 1 and flips on every press, so the odd run of three ends at 0 and an
    // even run ends at 1. A status key sends 01 when pressed from 1 and 0A when pressed from 0,
    // and mute sends 69 then A0.
    for (int i = 0; i < 3; ++i) keys.Atcompu1Click();
    for (int i = 0; i < 2; ++i) keys.ausente1Click();
    keys.rocup1Click();
    for (int i = 0; i < 2; ++i) keys.mute1Click();
    EXPECT_EQ(Handed(), (std::vector<std::string>{"36: 0D 01", "36: 0D 0A", "36: 0D 01", "36: 17 01",
                                                  "36: 17 0A", "36: 18 01", "23: 69", "23: A0"}));
    // Compulsory attendance, absent, mute, busy recall.
    EXPECT_EQ(host.toggles, (std::array<uint8_t, 4>{0, 1, 1, 0}));
}

TEST_F(AttendantKeysTest, NightServiceAndTheExecutiveTrunkFollowTheImageAtOnce) {
    // Night service is on before the first press, so the key turns it off (0B 0A) and back on (0B
    // 01). The executive trunk starts off, goes on (0C 01) and then off (0C 0A), and each press
    // changes the image at once.
    host.config.SetNightService(1);
    host.config.SetTrexec(0);
    keys.noturno1Click();
    EXPECT_EQ(host.config.IsNightService(), 0);
    keys.noturno1Click();
    EXPECT_EQ(host.config.IsNightService(), 1);
    // Night service leaves the configuration offered for reading; only the executive trunk key
    // clears it.
    ASSERT_EQ(link->ConfigCurrent(), 1);
    keys.trexec1Click();
    EXPECT_NE(host.config.IsTrexecOn(), 0);
    EXPECT_EQ(link->ConfigCurrent(), 0) << "the exchange's report of the change is not offered for reading";
    keys.trexec1Click();
    EXPECT_EQ(host.config.IsTrexecOn(), 0);
    EXPECT_EQ(Handed(), (std::vector<std::string>{"36: 0B 0A", "36: 0B 01", "36: 0C 01", "36: 0C 0A"}));
}

TEST_F(AttendantKeysTest, TheSequenceKeysGoThroughTheQueueOneTickApart) {
    struct Case {
        const char* name;
        std::function<void(AttendantKeys&)> press;
        bool passwordOk;
        std::vector<std::string> sent;
        std::vector<int> passwordModes;
    };
    // tsttron1 asks for the password in mode 0, and when that is cancelled only the closing 22 00
    // is sent. rmovext1 asks for no password.
    const std::vector<Case> cases = {
        {"rmovext1", &AttendantKeys::rmovext1Click, true, {"23: 6A A0", "22: 00"}, {}},
        {"tsttron1 Ok", &AttendantKeys::tsttron1Click, true, {"23: B9 A0", "22: 00"}, {0}},
        {"tsttron1 Cancel", &AttendantKeys::tsttron1Click, false, {"22: 00"}, {0}},
    };
    // A press hands nothing and sets the hook state to 0 at once. Each timer tick then hands one
    // more entry, and one tick after the last the timer is off.
    for (const Case& c : cases) {
        EmptySendQueue(*link);
        host.hookStates.clear();
        host.passwordModes.clear();
        host.passwordOk = c.passwordOk;
        c.press(keys);
        EXPECT_TRUE(Handed().empty()) << c.name;
        EXPECT_EQ(host.hookStates, std::vector<int>{0}) << c.name << ": on hook at once";
        EXPECT_EQ(host.passwordModes, c.passwordModes) << c.name;
        for (size_t tick = 1; tick <= c.sent.size(); ++tick) {
            timer.Fire();
            EXPECT_EQ(Handed(), std::vector<std::string>(c.sent.begin(), c.sent.begin() + tick))
                << c.name << " tick " << tick;
        }
        timer.Fire();
        EXPECT_FALSE(timer.enabled) << c.name;
    }
}

TEST_F(AttendantKeysTest, TheLockKeyLocksAndUnlocksTheOwnExtensionBehindThePassword) {
    OpenLink(5);
    const uint8_t code = host.config.ExtensionCode(5);
    ASSERT_LT(code, 201);
    OwnEntry().state = kExtStateIdle;
    host.passwordOk = false;
    // With the password refused, neither the flag nor the state changes and no event is shown.
    keys.cadeado1Click();
    EXPECT_EQ(OwnEntry().flags & kExtensionLockedFlag, 0);
    EXPECT_EQ(OwnEntry().state, kExtStateIdle);
    EXPECT_TRUE(shown.empty()) << "a refused password changes nothing";
    host.passwordOk = true;
    keys.cadeado1Click();
    EXPECT_NE(OwnEntry().flags & kExtensionLockedFlag, 0);
    EXPECT_EQ(OwnEntry().state, kExtStateLocked);
    keys.cadeado1Click();
    EXPECT_EQ(OwnEntry().flags & kExtensionLockedFlag, 0);
    EXPECT_EQ(OwnEntry().state, kExtStateIdle);
    // Locking asks in mode 1 on each attempt, refused or not, and unlocking asks in mode 2.
    EXPECT_EQ(host.passwordModes, (std::vector<int>{1, 1, 2}));
    // The status events put the own extension on hook and redraw its cell at each change.
    const std::string redraw = "RedrawExtension " + std::to_string(code);
    // There is one hook event and one redraw per real change, and none for the refused attempt.
    EXPECT_EQ(shown, (EventLog{"SetHookState 0", redraw, "SetHookState 0", redraw}));
    EXPECT_TRUE(Handed().empty()) << "the password dialog itself talks to the exchange";
}

// A locked own extension makes the auxiliary message ask for the unlock password in mode 2. If
// refused, nothing is sent; if accepted, the lock is lifted and C9 follows.
TEST_F(AttendantKeysTest, TheAuxiliaryMessageOfALockedExtensionWaitsForItsUnlock) {
    OpenLink(5);
    OwnEntry().flags |= kExtensionLockedFlag;
    host.passwordOk = false;
    keys.msgaux1Click();
    EXPECT_TRUE(Handed().empty());
    host.passwordOk = true;
    keys.msgaux1Click();
    EXPECT_EQ(Handed(), std::vector<std::string>{"23: C9"});
    EXPECT_EQ(OwnEntry().flags & kExtensionLockedFlag, 0);
    EXPECT_EQ(host.passwordModes, (std::vector<int>{2, 2}));
}

TEST_F(AttendantKeysTest, AStationWithoutAnExtensionSlotHasNoLock) {
    // The PC wired to the exchange (253) has no extension of its own: its code is 255.
    ASSERT_EQ(host.config.ExtensionCode(kServerStationAddress), 255);
    // Every entry is flagged locked, so a lookup through the missing slot would show up as a
    // password request.
    for (ExtensionState& entry : host.tables.ExtensionStateTable) entry.flags = kExtensionLockedFlag;
    keys.cadeado1Click();
    keys.msgaux1Click();
    EXPECT_TRUE(host.passwordModes.empty());
    EXPECT_TRUE(shown.empty()) << "no extension is redrawn";
    EXPECT_EQ(Handed(), std::vector<std::string>{"23: C9"});
}

TEST_F(AttendantKeysTest, NoKeyActsWithoutALinkOrBeforeTheExchangeIdentifiesItselfToTheConsole) {
    const std::vector<std::function<void(AttendantKeys&)>> all = {
        &AttendantKeys::buscapessoa1Click, &AttendantKeys::captura1Click,   &AttendantKeys::estaciona1Click,
        &AttendantKeys::hora1Click,        &AttendantKeys::conferenc1Click, &AttendantKeys::intercala1Click,
        &AttendantKeys::rele1Click,        &AttendantKeys::musica1Click,    &AttendantKeys::pendulo1Click,
        &AttendantKeys::telesaldo1Click,   &AttendantKeys::ultimo1Click,    &AttendantKeys::mute1Click,
        &AttendantKeys::cancela1Click,     &AttendantKeys::grava1Click,     &AttendantKeys::rmovext1Click,
        &AttendantKeys::Atcompu1Click,     &AttendantKeys::ausente1Click,   &AttendantKeys::rocup1Click,
        &AttendantKeys::noturno1Click,     &AttendantKeys::trexec1Click,    &AttendantKeys::cadeado1Click,
        &AttendantKeys::msgaux1Click,      &AttendantKeys::tsttron1Click,
    };
    const QByteArray image = host.config.ImageBytes();
    // Every key is pressed twice over: first with no link at all, then with a link whose exchange
    // has not identified itself.
    for (bool withLink : {false, true}) {
        if (withLink)
            OpenLink(5, false);
        else
            host.link = nullptr;
        for (const auto& press : all) press(keys);
        EXPECT_TRUE(Handed().empty()) << "with link " << withLink;
    }
    EXPECT_FALSE(timer.enabled);
    // Nothing has moved: the toggles are at their starting 1 and nothing was asked for. The image
    // is unchanged and the configuration is still offered for reading.
    EXPECT_EQ(host.toggles, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_TRUE(host.hookStates.empty());
    EXPECT_TRUE(host.passwordModes.empty());
    EXPECT_EQ(host.config.ImageBytes(), image);
    EXPECT_EQ(link->ConfigCurrent(), 1);
}

TEST_F(AttendantKeysTest, ATypedCharacterGoesToTheDialPadOnlyWhileTheConsoleIsOnLine) {
    // On line and identified, typed characters, '*' included, open the dial pad and build its
    // number.
    keys.FormKeyPress(u'2');
    keys.FormKeyPress(u'*');
    EXPECT_TRUE(host.pad.shown);
    EXPECT_EQ(host.pad.number, "2*");

    struct Case {
        const char* name;
        bool link, consoleReady, onLine;
    };
    // Each case removes one condition: the link, the exchange's identification, or being on line.
    // The pad is reset first, so each case sees only its own key.
    for (const Case& c : {Case{"no link", false, true, true}, Case{"not identified", true, false, true},
                          Case{"off line", true, true, false}}) {
        host.pad = FakeDialPad{};
        OpenLink(5, c.consoleReady);
        c.onLine ? link->GoOnLine() : link->GoOffLine();
        if (!c.link) host.link = nullptr;
        keys.FormKeyPress(u'2');
        EXPECT_FALSE(host.pad.shown) << c.name;
        EXPECT_TRUE(host.pad.number.isEmpty()) << c.name;
    }
}

TEST_F(AttendantKeysTest, AMouseReleaseClosesTheDetailPopupUnlessTheExchangeHasNotIdentifiedItself) {
    // closes counts only the releases that find the popup shown, so the second release adds none.
    keys.FormMouseUp();
    EXPECT_EQ(host.popup.closes, 1);
    keys.FormMouseUp();
    EXPECT_EQ(host.popup.closes, 1) << "closed already";
    host.popup.shown = true;
    host.link = nullptr;
    // Without a link the popup still closes. Only an open link whose exchange has not identified
    // itself keeps the popup up.
    keys.FormMouseUp();
    EXPECT_EQ(host.popup.closes, 2) << "without a link too";
    host.popup.shown = true;
    OpenLink(5, false);
    keys.FormMouseUp();
    EXPECT_EQ(host.popup.closes, 2);
    EXPECT_TRUE(host.popup.shown);
}

} // namespace
} // namespace rudavi::test
