// A server station and a console in one process over a real loopback connection: the console takes the
// server's image, registers and shows the server's live state; the server's image changes and reaches
// it again; the console writes its edited image through the server while another console is refused.
#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ConsoleClientSocket.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/NetTransferHandlers.h"
#include "network/NetTransferTestSupport.h"
#include "network/TcpNetConnection.h"
#include "settings/LangSection.h"
#include "support/LinkStates.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QFileInfo>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

bool Has(const EventLog& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

struct ServerStation {
    ServerStation()
        : port(host.linkHost.log, exchange), net(host, flags, host), messages(host), handlers(net, messages),
          transfers(host, flags), transferHandlers(net, messages, transfers),
          socket(
              net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        // The server's link writes to the fake exchange.
        host.link = std::make_unique<PabxLink>(host.linkHost, host.linkHost.frames, host.linkHost.transfers,
                                               &port, 1, false);
        host.link->GoOnLine();
        for (int i = 0; i < layout::kImageSize; ++i) host.image[i] = char(i * 11 + 5);
        messages.rows = {{"console-pc", "201"}, {"third-pc", "203"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"third-pc", "127.0.0.1"}};
        EXPECT_TRUE(socket.Listen(0, QHostAddress::LocalHost));
    }
    FakeNetworkHost host;
    FakeExchange exchange;
    ExchangePort port;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeTransferHost transfers;
    NetTransferHandlers transferHandlers;
    ConsoleServerSocket socket;
};

class NullClientHost : public ConsoleClientHost {
public:
    void ServerConnected() override {}
    void ServerLost() override {}
    void ShowConnectFailure(const QString&) override {}
    bool RemoteLinkConnected() const override { return false; }
    void RetryingServer(const QString&, int, int, ServerRefusal) override {}
    void ServerGivenUp(const QString&, int, bool, ServerRefusal) override {}
    void ServerRefusedStation(const QString&, int, int, bool, ServerRefusal) override {}
};

struct ConsoleStation {
    ConsoleStation()
        : net(host, flags, host), messages(host), handlers(net, messages), transfers(host, flags),
          transferHandlers(net, messages, transfers), socket(net, clientHost, timer) {
        host.server = false;
        host.linkHost.serialMaster = false;
        host.link->TakeOwnAddress(253);
        host.link->GoOffLine();
        messages.ownExtension = "";
    }
    // Connected to the server, the image taken and the registration answered.
    bool ConnectTo(ServerStation& server) {
        socket.Open("127.0.0.1", server.socket.Port());
        return WaitUntil([&] { return Has(transfers.log, "redraw") && host.link->OwnAddress() == 2; });
    }
    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeTransferHost transfers;
    NetTransferHandlers transferHandlers;
    NullClientHost clientHost;
    ManualIntervalTimer timer;
    ConsoleClientSocket socket;
};

QString GMss(const FakeMessageHost& messages, int number) {
    return messages.LangText(number, int(LangSection::GMss));
}

TEST(NetTransferLoopback, AConsoleTakesTheImageRegistersAndShowsTheServersState) {
    ServerStation server;
    StateTables& state = server.host.tables;
    state.ExtensionStateTable[5] = {kExtStateQueued, 0x0300};
    state.ExtensionStateTable[6] = {kExtStateQueued, 0x0100};
    state.ExtensionStateTable[7] = {kExtStateRinging, 0x0010};
    state.TrunkStateTable[3] = kTrunkStateThisAttendant;
    state.TrunkStateTable[4] = kTrunkStateEvent19;
    state.HuntGroupState[2] = 1;
    state.ringingTrunk = 9;
    state.ExtensionHuntGroups[12] = 4;
    // Two panels of the console's station 2: the first one's queue is the console's.
    state.GroupPanel[2] = {2, 7, 8, 9, 10, 255, 11, 255};
    std::fill(state.GroupPanel[2].begin() + 8, state.GroupPanel[2].end(), uint8_t(255));
    state.GroupPanel[5].fill(2);
    TakeFamilyFlags(*server.host.link, {1, 0, 1, 0, 0, 0});
    std::array<uint8_t, 16> boards;
    for (int i = 0; i < 16; ++i) boards[size_t(i)] = uint8_t(40 + i);
    TakeBoardTypes(*server.host.link, boards);

    ConsoleStation console;
    console.transfers.attendant = true;
    console.host.tables.ringingTrunk = 4;
    ASSERT_TRUE(console.ConnectTo(server));

    // The image, the exchange family and the board table of the server.
    EXPECT_EQ(console.transfers.image, server.host.image);
    EXPECT_EQ(console.host.link->FamilyFlags(), (std::array<uint8_t, 6>{1, 0, 1, 0, 0, 0}));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(console.host.link->BoardTypes()[i], 40 + i);
    // Registered by its host name as extension 201, station 2.
    ASSERT_TRUE(WaitUntil([&] { return server.net.ClientSlots[2] != nullptr; }));
    EXPECT_EQ(server.net.ClientSlots[2]->RegisteredStation(), uint8_t(2));
    EXPECT_TRUE(Has(console.messages.log, "own extension 201"));

    // The state, as this console sees it.
    const StateTables& seen = console.host.tables;
    EXPECT_EQ(seen.ExtensionStateTable[5], (ExtensionState{kExtStateCalling, 0x0200}));
    EXPECT_EQ(seen.ExtensionStateTable[6], (ExtensionState{kExtStateInCall, 0}));
    EXPECT_EQ(seen.ExtensionStateTable[7], (ExtensionState{kExtStateRinging, 0x0010}));
    EXPECT_EQ(seen.TrunkStateTable[3], kTrunkStateSeized);
    EXPECT_EQ(seen.TrunkStateTable[4], kTrunkStateEvent19);
    EXPECT_EQ(seen.HuntGroupState[2], 1u);
    EXPECT_EQ(seen.ringingTrunk, 4); // its own
    EXPECT_EQ(seen.ExtensionHuntGroups[12], 4);
    ASSERT_EQ(console.transfers.queueEvents.size(), 1u);
    EXPECT_EQ(console.transfers.queueEvents[0].toHex(' '), QByteArray("02 07 08 09 0a 0b"));
    // Nothing of the working files is left.
    for (const char* name : {"REFRESH", "REFRESHPA"})
        EXPECT_FALSE(QFile::exists(console.host.ProgramFile(name))) << name;
    EXPECT_TRUE(Has(console.transfers.log, "link-up closed"));
}

TEST(NetTransferLoopback, TheServersChangedImageReachesTheConsoleWithTheOrderToReload) {
    ServerStation server;
    ConsoleStation console;
    ASSERT_TRUE(console.ConnectTo(server));
    console.transfers.log.clear();
    console.messages.ownExtension = "201";

    server.host.image[100] = char(0x77);
    server.host.tables.TrunkStateTable[8] = kTrunkStateEvent20;
    server.net.SendE2pToClients();
    const std::string notice = "notice: " + GMss(console.messages, 14).toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Has(console.transfers.log, notice); }));
    EXPECT_EQ(console.transfers.image, server.host.image);
    EXPECT_EQ(console.host.tables.TrunkStateTable[8], kTrunkStateEvent20);
    // The snapshot, the image, "REFRESH" (a redraw) and "NovaE2p" (the notice), in that order.
    const EventLog& log = console.transfers.log;
    const auto image = std::find(log.begin(), log.end(), "image loaded");
    const auto redraw = std::find(image, log.end(), "redraw");
    EXPECT_NE(std::find(log.begin(), image, "redraw"), image);
    EXPECT_NE(redraw, log.end());
    EXPECT_NE(std::find(redraw, log.end(), notice), log.end());
    EXPECT_EQ(console.host.link->OwnAddress(), 2);
}

TEST(NetTransferLoopback, AConsoleWritesItsImageThroughTheServerWhileAnotherIsRefused) {
    ServerStation server;
    server.host.askFirst = true; // the upload's load waits for the conversion question's answer
    ConsoleStation console;
    ASSERT_TRUE(console.ConnectTo(server));
    for (int i = 0; i < layout::kImageSize; ++i) console.host.image[i] = char(i * 13 + 1);

    // A third console, registered as extension 203 (station 4).
    QTcpSocket third;
    third.connectToHost(QHostAddress::LocalHost, server.socket.Port());
    ASSERT_TRUE(WaitUntil([&] { return third.bytesAvailable() > 0; }));
    RunEventLoopFor(20);
    third.readAll();
    third.write(NetFrameBytes(253, kNetMsgRegister, "Mthird-pc"));
    ASSERT_TRUE(WaitUntil([&] { return server.net.ClientSlots[4] != nullptr; }));
    // The server's welcome (station 4, extension "203") can still be on its way: it is taken here, so
    // that what the third station reads next is only the answer to its own request.
    const QByteArray welcome = NetFrameBytes(1, kNetMsgWelcome,
                                             QByteArray("\x04"
                                                        "203"));
    QByteArray greeting;
    ASSERT_TRUE(WaitUntil([&] { return (greeting += third.readAll()).contains(welcome); }))
        << greeting.toHex(' ').toStdString();

    console.net.SendToNetwork("7312", kNetMsgConfigImage, 2);
    ASSERT_TRUE(WaitUntil([&] { return server.host.pendingLoad != nullptr; }));
    EXPECT_EQ(server.host.UploadFile(), console.host.image);
    EXPECT_EQ(server.flags.e2pOwner, 2);

    // Meanwhile the other station may not start one.
    third.write(NetFrameBytes(4, kNetMsgConfigImage, "7312"));
    QByteArray answer;
    const QByteArray busy = NetFrameBytes(1, kNetMsgBusy, "ntSendE2p");
    EXPECT_TRUE(WaitUntil([&] { return (answer += third.readAll()) == busy; }))
        << answer.toHex(' ').toStdString();

    server.host.AnswerLoad(true);
    EXPECT_TRUE(Has(server.host.log, "write"));
    // The exchange write ends: its owner is told.
    server.net.SendToNetwork("O", kNetMsgConfigImage, server.flags.e2pOwner);
    const std::string written = "notice: " + GMss(console.messages, 49).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return Has(console.transfers.log, written); }));
    EXPECT_EQ(server.host.loaded, console.host.image);
}

// A console of the server's station table on a raw socket: past the connect sequence and registered.
std::unique_ptr<QTcpSocket> RegisteredConsole(ServerStation& server, const QByteArray& host, uint8_t code) {
    auto console = std::make_unique<QTcpSocket>();
    console->connectToHost(QHostAddress::LocalHost, server.socket.Port());
    EXPECT_TRUE(WaitUntil([&] { return console->bytesAvailable() > 0; }));
    RunEventLoopFor(20);
    console->readAll();
    console->write(NetFrameBytes(253, kNetMsgRegister, "M" + host));
    EXPECT_TRUE(
        WaitUntil([&] { return server.net.ClientSlots[code] != nullptr && console->bytesAvailable(); }));
    console->readAll();
    return console;
}

// Sends a frame and waits for the answer of `size` bytes.
QByteArray Ask(QTcpSocket& console, const QByteArray& frame, qsizetype size) {
    console.write(frame);
    QByteArray got;
    WaitUntil([&] { return (got += console.readAll()).size() >= size; });
    return got;
}

bool LinkWrote(const ServerStation& server) {
    const EventLog& log = server.host.linkHost.log;
    return std::any_of(log.begin(), log.end(),
                       [](const std::string& line) { return line.starts_with("write"); });
}

TEST(NetTransferLoopback, AConsolesVoiceMessagesBeyondTheLargestFileAreRefusedAndNothingIsKept) {
    ServerStation server;
    server.transferHandlers.VoiceUploadMax = 3 * 131;
    auto console = RegisteredConsole(server, "console-pc", 2);
    const QByteArray next = NetFrameBytes(1, kNetMsgProceed, "ntSendMsgM");
    EXPECT_EQ(Ask(*console, NetFrameBytes(2, kNetMsgVoiceFile, "I"), next.size()), next);
    const QByteArray block(131, '\x21');
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ask(*console, NetFrameBytes(2, kNetMsgVoiceFile, "M" + block), next.size()), next) << i;
    EXPECT_EQ(QFileInfo(server.host.ProgramFile("Client.msg")).size(), 3 * 131);

    // One more block would pass the largest file: the sending is refused and its file dropped.
    const QByteArray refused = NetFrameBytes(1, kNetMsgBusy, "MsgBinTamanho");
    EXPECT_EQ(Ask(*console, NetFrameBytes(2, kNetMsgVoiceFile, "M" + block), refused.size()), refused);
    EXPECT_FALSE(QFile::exists(server.host.ProgramFile("Client.msg")));
    EXPECT_EQ(server.flags.msgRelayActive, 0);
    // Its end of file then starts nothing.
    const QByteArray busy = NetFrameBytes(1, kNetMsgBusy, "ntSendMsg");
    EXPECT_EQ(Ask(*console, NetFrameBytes(2, kNetMsgVoiceFile, "F"), busy.size()), busy);
    EXPECT_FALSE(Has(server.transfers.log, "sending for a console"));
    EXPECT_FALSE(LinkWrote(server));
}

TEST(NetTransferLoopback, AnAbortFromAConsoleThatRunsNoVoiceTransferLeavesTheLinkAlone) {
    const struct {
        const char* name;
        std::function<void(ServerStation&)> running;
    } cases[] = {
        {"nothing runs", [](ServerStation&) {}},
        {"the server writes its own image",
         [](ServerStation& s) {
             s.flags.e2pRelayActive = 1;
             s.flags.e2pOwner = s.host.link->OwnAddress();
         }},
        {"the server receives its own voice messages",
         [](ServerStation& s) {
             s.flags.msgRelayActive = 1;
             s.flags.msgOwner = s.host.link->OwnAddress();
             s.flags.transferFromMenu = 1;
         }},
    };
    for (const auto& c : cases) {
        ServerStation server;
        auto console = RegisteredConsole(server, "console-pc", 2);
        const TransferFlags before = [&] {
            c.running(server);
            return server.flags;
        }();
        console->write(NetFrameBytes(2, kNetMsgVoiceFile, "A"));
        // Its identity request, answered, shows the abort was handled before it.
        console->write(NetFrameBytes(2, kNetMsgIdentity, {}));
        const QByteArray identity = NetFrameBytes(1, kNetMsgIdentity, "Rudavi");
        QByteArray got;
        EXPECT_TRUE(WaitUntil([&] { return (got += console->readAll()).endsWith(identity); })) << c.name;
        EXPECT_FALSE(LinkWrote(server)) << c.name;
        EXPECT_FALSE(Has(server.transfers.log, "voice windows closed")) << c.name;
        EXPECT_EQ(server.flags.e2pRelayActive, before.e2pRelayActive) << c.name;
        EXPECT_EQ(server.flags.msgRelayActive, before.msgRelayActive) << c.name;
    }
}

TEST(NetTransferLoopback, TheConsoleWhoseReceptionRunsMayAbortItAndABystanderMayNot) {
    ServerStation server;
    auto owner = RegisteredConsole(server, "console-pc", 2);
    auto bystander = RegisteredConsole(server, "third-pc", 4);
    const QByteArray goAhead = NetFrameBytes(1, kNetMsgProceed, QByteArray("ntSendMsg") + char(1));
    EXPECT_EQ(Ask(*owner, NetFrameBytes(2, kNetMsgVoiceFile, "L"), goAhead.size()), goAhead);
    EXPECT_TRUE(WaitUntil([&] { return LinkWrote(server); })); // command 17 to the exchange
    server.host.linkHost.log.clear();

    const QByteArray busy = NetFrameBytes(1, kNetMsgBusy, "ntSendMsg");
    EXPECT_EQ(Ask(*bystander, NetFrameBytes(4, kNetMsgVoiceFile, "A"), busy.size()), busy);
    EXPECT_FALSE(LinkWrote(server));
    EXPECT_EQ(server.flags.msgRelayActive, 1);

    owner->write(NetFrameBytes(2, kNetMsgVoiceFile, "A"));
    EXPECT_TRUE(WaitUntil([&] { return Has(server.transfers.log, "voice windows closed"); }));
    EXPECT_TRUE(Has(server.host.linkHost.log, "write FD"));
    EXPECT_EQ(server.flags.msgRelayActive, 0);
}

// A console that starts a voice transfer and vanishes (its PC switched off, its program killed) or
// abandons it does not hold the server's voice transfers: the next console's "I" and "L" are served,
// and the half-sent file is not kept.
TEST(NetTransferLoopback, AVoiceTransferWhoseConsoleLeavesOrAbandonsItFreesTheTransfersForTheNext) {
    const struct {
        const char* name;
        QByteArray start;
        bool abandon; // "A" instead of going away
    } cases[] = {
        {"a sending, the console gone", "I", false},
        {"a sending, abandoned", "I", true},
        {"a reception, the console gone", "L", false},
    };
    for (const auto& c : cases) {
        ServerStation server;
        auto first = RegisteredConsole(server, "console-pc", 2);
        auto next = RegisteredConsole(server, "third-pc", 4);
        first->write(NetFrameBytes(2, kNetMsgVoiceFile, c.start));
        if (c.start == "I") first->write(NetFrameBytes(2, kNetMsgVoiceFile, "M" + QByteArray(131, '\x21')));
        QByteArray got;
        ASSERT_TRUE(WaitUntil([&] {
            got += first->readAll();
            return c.start == "L" ? got.contains("ntSendMsg")
                                  : QFileInfo(server.host.ProgramFile("Client.msg")).size() == 131;
        })) << c.name;
        ASSERT_EQ(server.flags.msgRelayActive, 1) << c.name;
        if (c.abandon) {
            first->write(NetFrameBytes(2, kNetMsgVoiceFile, "A"));
        } else {
            first->abort();
            first.reset();
        }
        EXPECT_TRUE(WaitUntil([&] { return server.flags.msgRelayActive == 0; })) << c.name;
        EXPECT_FALSE(QFile::exists(server.host.ProgramFile("Client.msg"))) << c.name;
        const QByteArray goAhead = NetFrameBytes(1, kNetMsgProceed, "ntSendMsgM");
        EXPECT_EQ(Ask(*next, NetFrameBytes(4, kNetMsgVoiceFile, "I"), goAhead.size()), goAhead) << c.name;
        EXPECT_EQ(server.flags.msgOwner, 4) << c.name;
    }
}

// The server station is the attendant's extension (its link's own address 0) and a console is
// registered on that same extension: the console's voice transfer is still the console's, not the
// server's own - refused while the server's own runs, ended when the console goes away, and the
// transfers free for the next console afterwards.
TEST(NetTransferLoopback, AConsoleOnTheServersOwnExtensionHoldsTheVoiceTransfersOnlyWhileItsOwnRuns) {
    ServerStation server;
    server.messages.rows = {{"console-pc", "199"}, {"third-pc", "203"}};
    server.host.link->TakeOwnAddress(0);
    auto console = RegisteredConsole(server, "console-pc", 0);
    auto next = RegisteredConsole(server, "third-pc", 4);
    const QByteArray busy = NetFrameBytes(0, kNetMsgBusy, "ntSendMsg");
    const QByteArray goAhead = NetFrameBytes(0, kNetMsgProceed, QByteArray("ntSendMsg") + char(1));

    // The server's own reception runs, from its menu.
    server.flags.HoldVoiceTransfer(0);
    EXPECT_EQ(Ask(*console, NetFrameBytes(0, kNetMsgVoiceFile, "L"), busy.size()), busy);
    EXPECT_FALSE(LinkWrote(server));
    EXPECT_TRUE(server.flags.VoiceOwnTransfer(0));
    server.flags.EndVoiceTransfer();

    EXPECT_EQ(Ask(*console, NetFrameBytes(0, kNetMsgVoiceFile, "L"), goAhead.size()), goAhead);
    EXPECT_TRUE(WaitUntil([&] { return LinkWrote(server); })); // command 17 to the exchange
    EXPECT_TRUE(server.flags.VoiceForConsole(0));
    EXPECT_EQ(Ask(*next, NetFrameBytes(4, kNetMsgVoiceFile, "L"), busy.size()), busy);

    // The console goes away in the middle: its reception ends, and the transfers are free.
    console->abort();
    console.reset();
    EXPECT_TRUE(WaitUntil([&] { return server.flags.msgRelayActive == 0; }));
    EXPECT_TRUE(Has(server.transfers.log, "voice windows closed"));
    EXPECT_EQ(Ask(*next, NetFrameBytes(4, kNetMsgVoiceFile, "L"), goAhead.size()), goAhead);
    EXPECT_EQ(server.flags.msgOwner, 4);
}

} // namespace
} // namespace rudavi::test
