// The console network's messages that are not transfers, through the read loops as they arrive: who may
// register as which extension, which relays reach the exchange's send queue and with which address,
// leaving, the client's welcome and busy replies, and the smaller messages of both tables.
#include "network/NetMessageHandlers.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetMessageTestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace rudavi::test {
namespace {

constexpr uint8_t kOwn = 1; // the server's own station in the fake host

std::string Hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// One queued command as "command data-hex @address".
std::string Queued(const PabxQueueEntry& e) {
    return std::to_string(e.command) + " " + Hex(e.data) + " @" + std::to_string(e.address);
}

struct Network {
    Network() : net(host, flags, host), messages(host), handlers(net, messages) {
        // pc01 is extension 201 (code 2, slot 2); the server PC's own row is 200; a row holding an IP
        // address; pc02's extension is not a number of the plan.
        messages.rows = {{"pc01", "201"}, {"server-pc", "200"}, {"10.0.0.7", "205"}, {"pc02", "999"}};
        messages.addresses = {{"pc01", "10.0.0.1"}, {"pc02", "10.0.0.2"}};
        for (FakeConnection* c : {&a, &b, &fresh, &remote}) net.AddConnection(*c);
    }
    void Send(FakeConnection& from, uint8_t station, uint8_t type, const QByteArray& payload) {
        net.ServerRead(from, NetFrameBytes(station, type, payload));
    }
    void ClientReceive(FakeConnection& on, uint8_t type, const QByteArray& payload) {
        net.ClientRead(on, NetFrameBytes(9, type, payload));
    }
    std::vector<std::string> Queue() const {
        std::vector<std::string> queue;
        for (const auto& e : host.link->SendQueue()) queue.push_back(Queued(e));
        return queue;
    }
    // The frame the server sends, with its own station.
    QByteArray Reply(uint8_t type, const QByteArray& payload) const {
        return NetFrameBytes(kOwn, type, payload);
    }

    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeConnection a{"10.0.0.1"}, b{"10.0.0.9"}, fresh{"10.0.0.4"}, remote{"203.0.113.5"};
};

QByteArray Welcome(uint8_t station, const QByteArray& ext = {}) {
    return QByteArray(1, char(station)) + ext;
}

TEST(NetMessageHandlers, RegistrationIsTakenOnlyFromTheRowOfThePc) {
    struct Case {
        const char* name;
        QString address;
        QByteArray payload;
        QByteArray welcome;
        int slot; // the slot the connection stands in, -1 none
    };
    const Case cases[] = {
        {"all messages from the server PC itself", "127.0.0.1", "Cx", Welcome(202), 202},
        {"all messages from another PC", "10.0.0.1", "Cx", Welcome(255), -1},
        {"a host from its own address", "10.0.0.1", "Mpc01", Welcome(2, "201"), 2},
        {"the host written in another case", "10.0.0.1", "MPC01", Welcome(2, "201"), 2},
        {"a host claimed from another address", "10.0.0.9", "Mpc01", Welcome(255), -1},
        {"a host not in the table", "10.0.0.1", "Mnowhere", Welcome(255), -1},
        {"a row holding the IP address", "10.0.0.7", "M10.0.0.7", Welcome(6, "205"), 6},
        {"a row whose extension is not in the plan", "10.0.0.2", "Mpc02", Welcome(255), -1},
        {"an empty registration", "10.0.0.1", "", Welcome(255), -1},
        {"a letter alone", "10.0.0.1", "M", Welcome(255), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Network n;
        FakeConnection console(c.address);
        n.net.AddConnection(console);
        n.Send(console, 253, kNetMsgRegister, c.payload);
        EXPECT_EQ(Hex(console.TakeSent()), Hex(n.Reply(kNetMsgWelcome, c.welcome)));
        int slot = -1;
        for (int code = 0; code < kClientSlotCount; ++code)
            if (n.net.ClientSlots[code] == &console) slot = code;
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(console.RegisteredStation().has_value(), c.slot >= 0);
        if (c.slot == 202) {
            EXPECT_EQ(*console.RegisteredStation(), 202);
        } else if (c.slot >= 0) {
            EXPECT_EQ(*console.RegisteredStation(), n.host.SlotOfCode(c.slot));
        }
        EXPECT_EQ(console.closes, 0);
    }
}

TEST(NetMessageHandlers, TheSecondRefusalClosesTheConnectionAndTheRetryByAddressIsTaken) {
    Network n;
    // Refused by name (the row holds its address), then taken by address: the connection stays.
    FakeConnection byAddress("10.0.0.7");
    n.net.AddConnection(byAddress);
    n.Send(byAddress, 253, kNetMsgRegister, "Mpc07");
    EXPECT_EQ(Hex(byAddress.TakeSent()), Hex(n.Reply(kNetMsgWelcome, Welcome(255))));
    n.Send(byAddress, 253, kNetMsgRegister, "M10.0.0.7");
    EXPECT_EQ(Hex(byAddress.TakeSent()), Hex(n.Reply(kNetMsgWelcome, Welcome(6, "205"))));
    EXPECT_EQ(n.net.ClientSlots[6], &byAddress);
    EXPECT_EQ(byAddress.closes, 0);

    // A PC claiming pc01 twice: closed at the second, and nothing it sends afterwards is heard.
    n.Send(n.b, 253, kNetMsgRegister, "Mpc01");
    EXPECT_EQ(n.b.closes, 0);
    n.Send(n.b, 253, kNetMsgRegister, "M10.0.0.9");
    EXPECT_EQ(n.b.closes, 1);
    n.b.TakeSent();
    n.Send(n.b, 253, kNetMsgRegister, "Mpc01");
    EXPECT_TRUE(n.b.sent.isEmpty());
    EXPECT_FALSE(n.b.RegisteredStation().has_value());
}

TEST(NetMessageHandlers, TheRemotePeerRegistersAsThisStation) {
    Network n;
    n.net.SetRemoteLink(&n.remote);
    n.Send(n.remote, 0, kNetMsgRegister, "Manything");
    EXPECT_EQ(Hex(n.remote.TakeSent()), Hex(n.Reply(kNetMsgWelcome, Welcome(kOwn, "200"))));
    EXPECT_EQ(n.net.ClientSlots[1], &n.remote); // the code of 200
}

TEST(NetMessageHandlers, ALaterRegistrationTakesTheSlotAndAnUploaderRegisteringAgainAbandonsItsUpload) {
    Network n;
    FakeConnection first("10.0.0.1"), second("10.0.0.1");
    n.net.AddConnection(first);
    n.net.AddConnection(second);
    n.Send(first, 253, kNetMsgRegister, "Mpc01");
    ASSERT_TRUE(n.net.StartUpload(first, 2));
    ASSERT_EQ(n.flags.e2pRelayActive, 1);
    n.Send(first, 2, kNetMsgRegister, "Mpc01");
    EXPECT_EQ(n.flags.e2pRelayActive, 0);
    EXPECT_EQ(n.net.UploadOwner(), nullptr);

    n.Send(second, 253, kNetMsgRegister, "Mpc01");
    EXPECT_EQ(n.net.ClientSlots[2], &second);
    EXPECT_FALSE(first.RegisteredStation().has_value());
    // The earlier console no longer works the exchange as that station.
    n.Send(first, 2, kNetMsgPabxCommand, "\x05");
    EXPECT_TRUE(n.Queue().empty());
}

TEST(NetMessageHandlers, RelaysReachTheExchangeOnlyAsTheRegisteredStation) {
    struct Case {
        const char* name;
        FakeConnection Network::*from;
        uint8_t station;
        uint8_t type;
        QByteArray payload;
        std::vector<std::string> queued;
    };
    // Digits to dial, a console's own work.
    const QByteArray dial("\x23"
                          "ab",
                          3);
    const Case cases[] = {
        {"registered, its own station", &Network::a, 2, kNetMsgPabxCommand, dial, {"35 61 62 @2"}},
        {"type 3 is relayed like type 2", &Network::a, 2, kNetMsgWelcome, dial, {"35 61 62 @2"}},
        {"type 16", &Network::a, 2, 16, dial, {"35 61 62 @2"}},
        {"registered, another station", &Network::a, 3, kNetMsgPabxCommand, dial, {}},
        {"registered, the server's station", &Network::a, kOwn, kNetMsgPabxCommand, dial, {}},
        {"not registered", &Network::fresh, 2, kNetMsgPabxCommand, dial, {}},
        {"not registered, no station", &Network::fresh, 255, kNetMsgPabxCommand, dial, {}},
        {"an empty payload", &Network::a, 2, kNetMsgPabxCommand, "", {}},
        {"all messages, command 28", &Network::b, 202, kNetMsgPabxCommand, "\x1cx", {"28 78 @1"}},
        {"all messages, another command", &Network::b, 202, kNetMsgPabxCommand, "\x05", {}},
        {"the remote peer, command 10", &Network::remote, 9, kNetMsgPabxCommand, "\x0a", {}},
        {"the remote peer, command 63", &Network::remote, 9, kNetMsgPabxCommand, "\x3f", {}},
        {"the remote peer, command 77", &Network::remote, 9, kNetMsgPabxCommand, "\x4d", {}},
        {"the remote peer, another command", &Network::remote, 0, kNetMsgPabxCommand, "\x36z", {"54 7a @1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Network n;
        n.net.RegisterClient(n.a, 2, 2);
        n.net.RegisterClient(n.b, kAllMessagesSlot, kAllMessagesSlot);
        n.net.SetRemoteLink(&n.remote);
        n.Send(n.*c.from, c.station, c.type, c.payload);
        EXPECT_EQ(n.Queue(), c.queued);
    }
}

// The exchange's call-record output (command 25) is the server's to switch, from its own capture and its
// tariff programs: a console without the billing right switching it off would stop the server's own
// records. No console and no remote-link peer switches it, off or on; the command is refused as the
// exchange refuses one it cannot take (the end code), so that the sender's link does not wait for an
// answer that never comes.
TEST(NetMessageHandlers, NoConsoleSwitchesTheCallRecordOutput) {
    const struct {
        const char* name;
        FakeConnection Network::*from;
        uint8_t station;
        QByteArray payload;
    } cases[] = {
        {"a console, off", &Network::a, 2, QByteArray("\x19\x00", 2)},
        {"a console, on", &Network::a, 2, QByteArray("\x19\x01", 2)},
        {"a console, without data", &Network::a, 2, QByteArray("\x19")},
        {"the remote peer, off", &Network::remote, 0, QByteArray("\x19\x00", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Network n;
        n.net.RegisterClient(n.a, 2, 2);
        n.net.SetRemoteLink(&n.remote);
        (n.*c.from).TakeSent();
        n.Send(n.*c.from, c.station, kNetMsgPabxCommand, c.payload);
        EXPECT_EQ(n.Queue(), std::vector<std::string>{});
        EXPECT_EQ(Hex((n.*c.from).TakeSent()), Hex(n.Reply(kNetMsgPabxCommand, QByteArray(1, char(0xFD)))));
    }
}

// A command byte and its data, as a relay carries them.
QByteArray Command(uint8_t command, const QByteArray& data = {}) {
    return QByteArray(1, char(command)) + data;
}

// What the server carries to the exchange for whom. A console's own work - its keys, dialling, line,
// facilities, queue, cell details, recording, headset, clock and greeting - reaches the exchange as its
// station; the remote-link peer works the exchange as this station, less the greeting and this station's
// attendant position (its line, dialling, queue, cell details and recording).
// The exchange's image, its voice messages, its state list, its board types, its identification and the
// release of its stations are the server's own paths: a console asks the server for them by their own
// messages (the image upload, the voice-file messages, the state request), and the server runs them with
// its busy flags and follow-ups. Such a command from a peer, like one no station sends, never reaches
// the send queue: it is refused as a refusing exchange refuses (the end code), so that the peer's link
// does not wait, and logged.
TEST(NetMessageHandlers, OnlyTheCommandsOfAPeersOwnWorkAreRelayed) {
    const QByteArray block = Command(kCmdImageWriteBlock, QByteArray(1, '\0') + QByteArray(128, '\x5a'));
    const QByteArray voiceBlock = Command(kCmdVoiceMessageBlock, QByteArray(131, '\x11'));
    const struct {
        const char* name;
        FakeConnection Network::*from;
        uint8_t station;
        QByteArray payload;
        std::vector<std::string> queued; // none: refused
    } cases[] = {
        {"a console dials", &Network::a, 2, Command(kCmdDial, "\x23\x40"), {"35 23 40 @2"}},
        {"a console takes its line", &Network::a, 2, Command(kCmdHook, "\x01"), {"34 01 @2"}},
        {"a console programs a facility", &Network::a, 2, Command(kCmdFacility, "\x0d\x01"), {"54 0d 01 @2"}},
        {"a console cancels", &Network::a, 2, Command(kCmdCancel), {"23  @2"}},
        {"a console asks for a cell", &Network::a, 2, Command(kCmdCellDetailsRequest, "\x05"), {"29 05 @2"}},
        {"a console takes a queued call", &Network::a, 2, Command(kCmdTakeQueuedCall, "\x03"), {"33 03 @2"}},
        {"a console records its call", &Network::a, 2, Command(kCmdRecordStation, "\x02"), {"63 02 @2"}},
        {"a console asks for the clock", &Network::a, 2, Command(kCmdClockRequest), {"21  @2"}},
        {"a console's headset", &Network::a, 2, Command(kCmdHeadset, "\x01"), {"52 01 @2"}},
        {"a console greets the exchange", &Network::a, 2, Command(kCmdLinkHello), {"10  @2"}},
        {"a console starts an image write", &Network::a, 2, Command(kCmdImageWriteStart), {}},
        {"a console sends an image block", &Network::a, 2, block, {}},
        {"a console releases every station", &Network::a, 2, Command(kCmdReleaseStations), {}},
        {"a console asks for the voice messages", &Network::a, 2, Command(kCmdVoiceMessagesRequest), {}},
        {"a console starts a voice sending", &Network::a, 2, Command(kCmdVoiceMessageSendStart), {}},
        {"a console sends a voice block", &Network::a, 2, voiceBlock, {}},
        {"a console asks for the state list", &Network::a, 2, Command(kCmdStatusRequest), {}},
        {"a console leaves by command", &Network::a, 2, Command(kCmdStationLeave), {}},
        {"a console asks for the identification", &Network::a, 2, Command(kCmdIdentify), {}},
        {"a console asks for the board types", &Network::a, 2, Command(kCmdBoardTypesRequest), {}},
        {"a command no station sends", &Network::a, 2, Command(5, "ab"), {}},
        {"an exchange's command", &Network::a, 2, Command(kCmdImageReadBlock, "\x1c\x90\x00"), {}},
        {"the remote peer programs a facility",
         &Network::remote,
         0,
         Command(kCmdFacility, "\x0b\x01"),
         {"54 0b 01 @1"}},
        {"the remote peer cancels", &Network::remote, 0, Command(kCmdCancel), {"23  @1"}},
        {"the remote peer's headset",
         &Network::remote,
         0,
         Command(kCmdHeadset, QByteArray(1, '\0')),
         {"52 00 @1"}},
        {"the remote peer asks for the clock", &Network::remote, 0, Command(kCmdClockRequest), {"21  @1"}},
        {"the remote peer starts an image write", &Network::remote, 0, Command(kCmdImageWriteStart), {}},
        {"the remote peer sends an image block", &Network::remote, 0, block, {}},
        {"the remote peer releases every station", &Network::remote, 0, Command(kCmdReleaseStations), {}},
        {"the remote peer dials", &Network::remote, 0, Command(kCmdDial, "\x23"), {}},
        {"the remote peer greets the exchange", &Network::remote, 0, Command(kCmdLinkHello), {}},
        {"the remote peer asks for the state list", &Network::remote, 0, Command(kCmdStatusRequest), {}},
        {"the remote peer sends a voice block", &Network::remote, 0, voiceBlock, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Network n;
        n.net.RegisterClient(n.a, 2, 2);
        n.net.SetRemoteLink(&n.remote);
        FakeConnection& from = n.*c.from;
        from.TakeSent();
        n.Send(from, c.station, kNetMsgPabxCommand, c.payload);
        EXPECT_EQ(n.Queue(), c.queued);
        const bool refused = c.queued.empty();
        EXPECT_EQ(Hex(from.TakeSent()),
                  refused ? Hex(n.Reply(kNetMsgPabxCommand, QByteArray(1, char(kLinkEnd)))) : std::string());
        EXPECT_EQ(from.DroppedMessages(), refused ? 1 : 0);
    }
}

// Every command byte from each kind of peer: the ones carried to the exchange are exactly those named
// here, so that a command added to the program is refused to every peer until it is named for one.
TEST(NetMessageHandlers, NoOtherCommandByteIsCarriedForAnyPeer) {
    const struct {
        const char* name;
        FakeConnection Network::*from;
        uint8_t station;
        std::set<int> carried;
    } senders[] = {
        {"a console",
         &Network::a,
         2,
         {kCmdLinkHello, kCmdClockRequest, kCmdCancel, kCmdCellDetailsRequest, kCmdTakeQueuedCall, kCmdHook,
          kCmdDial, kCmdHeadset, kCmdFacility, kCmdRecordStation}},
        {"the console of every message", &Network::b, kAllMessagesSlot, {kCmdStatusRequest}},
        {"the remote peer", &Network::remote, 0, {kCmdClockRequest, kCmdCancel, kCmdHeadset, kCmdFacility}},
    };
    for (const auto& sender : senders) {
        SCOPED_TRACE(sender.name);
        std::set<int> carried;
        for (int command = 0; command < 256; ++command) {
            Network n;
            n.net.RegisterClient(n.a, 2, 2);
            n.net.RegisterClient(n.b, kAllMessagesSlot, kAllMessagesSlot);
            n.net.SetRemoteLink(&n.remote);
            n.Send(n.*sender.from, sender.station, kNetMsgPabxCommand, Command(uint8_t(command), "\x01"));
            if (!n.Queue().empty()) carried.insert(command);
        }
        EXPECT_EQ(carried, sender.carried);
    }
}

// The image read is the server's own: the exchange's blocks that answer it go to the server's read, and
// a station that is not the server drops them. A console and the remote-link peer alike get the image the
// server holds.
TEST(NetMessageHandlers, CommandSeventySevenIsAnsweredWithTheImageByTheServer) {
    Network n;
    n.net.RegisterClient(n.a, 2, 2);
    n.net.SetRemoteLink(&n.remote);
    n.Send(n.a, 2, kNetMsgPabxCommand, "\x4d");
    EXPECT_TRUE(n.Queue().empty());
    EXPECT_EQ(Hex(n.a.sent), Hex(n.Reply(kNetMsgConfigImage, "T7312") + n.host.image));
    n.Send(n.remote, 0, kNetMsgPabxCommand, "\x4d");
    EXPECT_TRUE(n.Queue().empty());
    EXPECT_EQ(Hex(n.remote.sent), Hex(n.Reply(kNetMsgConfigImage, "T7312") + n.host.image));
    // Not to a connection that has not registered.
    n.Send(n.fresh, 2, kNetMsgPabxCommand, "\x4d");
    EXPECT_TRUE(n.fresh.sent.isEmpty());
}

TEST(NetMessageHandlers, LeavingTellsTheExchangeOnlyOfARegisteredConsolesStation) {
    struct Case {
        const char* name;
        std::optional<uint8_t> registered; // station, at code 5
        bool remote;
        std::vector<std::string> queued;
    };
    const Case cases[] = {
        {"a registered console", uint8_t(2), false, {"11  @2"}},
        {"station 255", uint8_t(255), false, {}},
        {"the server's own station", kOwn, false, {}},
        {"all messages", uint8_t(202), false, {}},
        {"not registered", std::nullopt, false, {}},
        {"the remote peer", kOwn, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Network n;
        FakeConnection& from = c.remote ? n.remote : n.a;
        if (c.remote) n.net.SetRemoteLink(&n.remote);
        if (c.registered) n.net.RegisterClient(from, 5, *c.registered);
        n.Send(from, c.registered.value_or(0), kNetMsgLeave, "");
        EXPECT_EQ(n.Queue(), c.queued);
        EXPECT_EQ(n.net.ClientSlots[5], nullptr);
        EXPECT_FALSE(from.RegisteredStation().has_value());
    }
}

TEST(NetMessageHandlers, BeforeRegisteringAConsoleIsHeardOnlyForRegisteringLeavingIdentityAndResync) {
    Network n;
    n.Send(n.fresh, 0, kNetMsgRefresh, "");
    n.Send(n.fresh, 0, kNetMsgBringToFront, "");
    n.Send(n.fresh, 0, kNetMsgProceed, "CMD dir");
    EXPECT_TRUE(n.fresh.sent.isEmpty());
    EXPECT_TRUE(n.messages.log.empty());
    n.Send(n.fresh, 0, kNetMsgIdentity, "");
    EXPECT_EQ(Hex(n.fresh.TakeSent()), Hex(n.Reply(kNetMsgIdentity, "Rudavi")));
    n.Send(n.fresh, 0, kNetMsgResync, "");
    EXPECT_TRUE(n.fresh.TakeSent().startsWith(n.Reply(kNetMsgConfigImage, "B0")));
    EXPECT_EQ(n.fresh.closes, 0);
    // Before the link-up has given the server its station, a console cannot be served: closed.
    n.host.link->TakeOwnAddress(253);
    n.Send(n.fresh, 0, kNetMsgResync, "");
    EXPECT_EQ(n.fresh.closes, 1);
}

TEST(NetMessageHandlers, TheServersSmallerMessages) {
    Network n;
    n.net.RegisterClient(n.a, 2, 2);
    n.net.SetRemoteLink(&n.remote);
    n.Send(n.a, 2, kNetMsgBringToFront, "");
    n.Send(n.remote, 0, kNetMsgProceed, "CMD help me");
    n.Send(n.remote, 0, kNetMsgProceed, "help me");
    EXPECT_EQ(n.messages.log, (EventLog{"ring window: text 0.57", "command text: CMD help me"}));
    // A console's refresh is the state snapshot; the remote peer's asks the exchange for its state.
    n.Send(n.a, 2, kNetMsgRefresh, "");
    EXPECT_TRUE(n.a.sent.startsWith(NetFrameBytes(kOwn, kNetMsgRefreshPa, {}).first(3)));
    n.Send(n.remote, 0, kNetMsgRefresh, "");
    EXPECT_EQ(n.Queue(), (std::vector<std::string>{"28  @1"}));
    // An empty identity setting is answered with the default, never with nothing.
    n.messages.idInternet.clear();
    n.remote.TakeSent();
    n.Send(n.remote, 0, kNetMsgIdentity, "Support");
    EXPECT_EQ(Hex(n.remote.sent), Hex(n.Reply(kNetMsgIdentity, "Rudavi")));
}

// ---- client station

struct Client : Network {
    Client() {
        host.server = false;
        host.linkHost.serialMaster = false;
        host.linkPresent = false;
        net.SetClientConnection(&server);
    }
    FakeConnection server{"10.0.0.100"};
};

TEST(NetMessageHandlers, ARefusedWelcomeIsRetriedOnceByAddressThenEndsCommunication) {
    Client c;
    c.net.ExpectRegisterRetry();
    c.ClientReceive(c.server, kNetMsgWelcome, Welcome(255));
    EXPECT_EQ(Hex(c.server.TakeSent()), Hex(NetFrameBytes(0, kNetMsgRegister, "M10.0.0.7")));
    EXPECT_EQ(c.net.RegisterRetryPending(), 0);
    EXPECT_TRUE(c.messages.log.empty());
    c.ClientReceive(c.server, kNetMsgWelcome, Welcome(255));
    EXPECT_TRUE(c.server.sent.isEmpty());
    EXPECT_EQ(c.messages.log,
              (EventLog{"error box: text 0.21", "server connection closed", "communication closed"}));
}

TEST(NetMessageHandlers, AnEmptyOrUnknownWelcomeIsARefusal) {
    for (const QByteArray& payload : {QByteArray(), Welcome(2, "999"), Welcome(2, "")}) {
        Client c;
        c.ClientReceive(c.server, kNetMsgWelcome, payload);
        EXPECT_EQ(c.messages.log.front(), "error box: text 0.21");
        EXPECT_FALSE(c.host.linkPresent);
    }
}

TEST(NetMessageHandlers, AnAcceptedWelcomePutsTheConsoleOnLineAsItsExtension) {
    Client c;
    c.net.ExpectRegisterRetry();
    c.ClientReceive(c.server, kNetMsgWelcome, Welcome(2, "201"));
    EXPECT_EQ(c.messages.log, (EventLog{"client link made", "link-up finished", "own extension 201"}));
    const PabxLink& link = *c.host.link;
    EXPECT_EQ(link.OwnAddress(), 2);
    EXPECT_EQ(link.OnLine(), 1);
    EXPECT_EQ(link.ServiceFlags(), (std::array<uint8_t, 3>{1, 1, 1}));
    // Command 10 travels to the server, then the state tables are asked for.
    EXPECT_EQ(c.host.linkHost.log, (EventLog{"net 2 to 255: 0A"}));
    EXPECT_EQ(Hex(c.server.sent), Hex(NetFrameBytes(2, kNetMsgRefresh, {})));
    EXPECT_EQ(c.net.RegisterRetryPending(), 0);
}

TEST(NetMessageHandlers, TheRemotePeersWelcomeNamesTheStation) {
    Client c;
    c.net.SetRemoteLink(&c.remote);
    c.ClientReceive(c.remote, kNetMsgWelcome, Welcome(7, "777"));
    EXPECT_EQ(c.host.link->OwnAddress(), 7);
    EXPECT_EQ(Hex(c.remote.sent), Hex(NetFrameBytes(7, kNetMsgRefresh, {})));
    EXPECT_TRUE(c.server.sent.isEmpty());
}

TEST(NetMessageHandlers, BusyRepliesByTheirFirstCharacters) {
    struct Case {
        QByteArray payload;
        EventLog log;
    };
    const Case cases[] = {
        {"ntSendMsgM", {"error box: text 0.40", "wait window closed"}},
        {"ntSendE2p", {"error box: text 0.40", "wait window closed"}},
        {"ntBilhete1", {"error box: text 0.41", "wait window closed"}},
        // No billing right: said as such (an older console takes it for busy, by its first characters).
        {"ntBilheteSemDireito", {"error box: text 34.44", "wait window closed"}},
        {"MsgBinX", {"message sending finished"}},
        {"MsgBinTamanho", {"message sending refused: too big"}},
        {"ntSend", {}},
        {"xyz", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.payload.toStdString());
        Client c;
        c.ClientReceive(c.server, kNetMsgBusy, k.payload);
        EXPECT_EQ(c.messages.log, k.log);
    }
}

TEST(NetMessageHandlers, TheClientsSmallerMessages) {
    Client c;
    c.host.linkPresent = true;
    c.ClientReceive(c.server, kNetMsgPabxCommand,
                    "\x05"
                    "ab");
    c.ClientReceive(c.server, kNetMsgResync, "\x06");
    c.ClientReceive(c.server, kNetMsgPabxCommand, "");
    EXPECT_EQ(c.host.linkHost.log.size(), 2u);
    EXPECT_EQ(c.host.linkHost.log.front().rfind("dispatch 5 ", 0), 0u);
    // An identity answer is not answered; a request is.
    c.ClientReceive(c.server, kNetMsgIdentity, "Rudavi");
    EXPECT_TRUE(c.server.sent.isEmpty());
    c.ClientReceive(c.server, kNetMsgIdentity, "");
    EXPECT_TRUE(c.server.sent.endsWith(QByteArray("Rudavi") + char(0xA5)));
    c.ClientReceive(c.server, kNetMsgLeave, "");
    EXPECT_EQ(c.messages.log,
              (EventLog{"open-link item on", "open-link item on", "server connection closed"}));
}

} // namespace
} // namespace rudavi::test
