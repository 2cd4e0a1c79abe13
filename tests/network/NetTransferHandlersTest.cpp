// The console network's file-transfer entries one station at a time, fed frames and raw bytes through
// the read loops: the sizes a peer may announce, the family and board-table messages, a working file
// that cannot be written, the image upload's restart, and the voice-message requests on both sides.
#include "network/NetTransferHandlers.h"
#include "config/VoiceMessageFile.h"
#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/NetTransferTestSupport.h"
#include "settings/LangSection.h"
#include "support/LinkStates.h"
#include "support/ManualIntervalTimer.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// True when any entry equals line exactly. Repeats are not counted, so tests that care about a
// count use std::count instead.
bool Has(const EventLog& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Builds one station's handler stack wired the way the program wires it. The services share host
// and flags, so a test can read a result from whichever of them holds it. Members are built in
// declaration order, so host and flags exist before the services that take them.
struct Station {
    explicit Station(bool server)
        : net(host, flags, host), messages(host), handlers(net, messages), transfers(host, flags),
          transferHandlers(net, messages, transfers) {
        host.server = server;
        host.linkHost.serialMaster = server;
        // The console takes link address 2, the station number that its uploads and frames carry
        // in these tests; the server leaves its link as it was built.
        if (!server) host.link->TakeOwnAddress(2);
    }
    // On the server station: the connection registered as `station`.
    FakeConnection& Console(uint8_t station, const QString& address = "10.0.0.1") {
        // Each connection is held through a unique_ptr, so the reference returned stays valid when
        // the vector grows as more consoles are added.
        consoles.push_back(std::make_unique<FakeConnection>(address));
        net.AddConnection(*consoles.back());
        net.RegisterClient(*consoles.back(), station, station);
        return *consoles.back();
    }
    void ToServer(FakeConnection& from, uint8_t station, uint8_t type, const QByteArray& payload) {
        // Wraps the payload in a frame as a console at that station would send it, so tests write
        // payloads only.
        net.ServerRead(from, NetFrameBytes(station, type, payload));
    }
    void ToConsole(uint8_t type, const QByteArray& payload, const QByteArray& raw = {}) {
        // Server frames carry station 1 here. Raw bytes follow the frame in the same read, the way
        // a download's data arrives right after its size.
        net.ClientRead(server, NetFrameBytes(1, type, payload) + raw);
    }
    // Builds Net-section text the same way the handlers do, so expected error boxes match exactly.
    QString Net(int number) const { return messages.LangText(number, int(LangSection::Net)); }

    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeMessageHost messages;
    NetMessageHandlers handlers;
    FakeTransferHost transfers;
    NetTransferHandlers transferHandlers;
    // The console's one connection to the server: every ToConsole read arrives on it, and whatever
    // the console sends collects in its sent buffer.
    FakeConnection server{"10.0.0.10"};
    std::vector<std::unique_ptr<FakeConnection>> consoles;
};

// ---- sizes

struct SizeCase {
    uint8_t type;
    // Text that comes before the size, such as "T" for the image and the voice file.
    QByteArray prefix;
    QByteArray size;
    // Whether a download must start for this size.
    bool taken;
};

class StartSizes : public ::testing::TestWithParam<SizeCase> {};

// The payload is prefix plus size. A taken size starts exactly one transfer, and TransferRemaining
// holds the parsed number; for example, "T" plus "7312" leaves 7312 bytes to read.
TEST_P(StartSizes, OnlyAPlainNumberWithinTheKindsBoundStartsADownload) {
    const SizeCase& c = GetParam();
    Station console(false);
    console.ToConsole(c.type, c.prefix + c.size);
    EXPECT_EQ(console.net.TransferActive(), c.taken ? 1 : 0);
    if (c.taken) {
        EXPECT_EQ(console.net.TransferRemaining, c.size.toInt());
    }
}

// Bounds per kind: the image takes 7312 and refuses 7311; refresh takes 12 and 2256 but not 2257;
// kNetMsgRefreshPa takes 201 but not 202; the voice file takes 5000. Every kind refuses -1, text,
// and 99999999999, which is beyond int's range. Refresh also refuses a leading "+" or space, so
// only plain digits pass.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StartSizes,
    ::testing::Values(
        SizeCase{kNetMsgConfigImage, "T", "7312", true}, SizeCase{kNetMsgConfigImage, "T", "7311", false},
        SizeCase{kNetMsgConfigImage, "T", "-1", false},
        SizeCase{kNetMsgConfigImage, "T", "99999999999", false},
        SizeCase{kNetMsgConfigImage, "T", "abc", false}, SizeCase{kNetMsgConfigImage, "T", "", false},
        SizeCase{kNetMsgRefresh, "", "2256", true}, SizeCase{kNetMsgRefresh, "", "12", true},
        SizeCase{kNetMsgRefresh, "", "2257", false}, SizeCase{kNetMsgRefresh, "", "-1", false},
        SizeCase{kNetMsgRefresh, "", "99999999999", false}, SizeCase{kNetMsgRefresh, "", "abc", false},
        SizeCase{kNetMsgRefresh, "", "+5", false}, SizeCase{kNetMsgRefresh, "", " 5", false},
        SizeCase{kNetMsgRefreshPa, "", "201", true}, SizeCase{kNetMsgRefreshPa, "", "202", false},
        SizeCase{kNetMsgRefreshPa, "", "-1", false}, SizeCase{kNetMsgRefreshPa, "", "abc", false},
        SizeCase{kNetMsgVoiceFile, "T", "5000", true}, SizeCase{kNetMsgVoiceFile, "T", "-1", false},
        SizeCase{kNetMsgVoiceFile, "T", "99999999999", false},
        SizeCase{kNetMsgVoiceFile, "T", "abc", false}));

// A refused size must not leave the console waiting for raw bytes. The next frame, an identity
// message, still reaches its handler, which turns the open-link item on.
TEST(NetTransferHandlers, AnIgnoredSizeLeavesTheFollowingFramesToTheReadLoop) {
    Station console(false);
    console.ToConsole(kNetMsgRefresh, "-1");
    console.ToConsole(kNetMsgIdentity, "peer");
    EXPECT_TRUE(Has(console.messages.log, "open-link item on"));
}

// ---- family and board table

struct FamilyCase {
    QByteArray payload;
    std::array<uint8_t, 6> flags;
};

class Families : public ::testing::TestWithParam<FamilyCase> {};

// A "B" image frame sets the link's six family flags from the digit that follows it.
TEST_P(Families, SetTheLinksFamilyFlags) {
    Station console(false);
    console.ToConsole(kNetMsgConfigImage, GetParam().payload);
    EXPECT_EQ(console.host.link->FamilyFlags(), GetParam().flags);
}

// The cases show the mapping only by result: 0 clears all six flags, while 9 and a bare "B" both
// set just the first.
INSTANTIATE_TEST_SUITE_P(
    Digits, Families,
    ::testing::Values(FamilyCase{"B0", {0, 0, 0, 0, 0, 0}}, FamilyCase{"B1", {1, 1, 0, 0, 0, 0}},
                      FamilyCase{"B3", {1, 0, 0, 1, 0, 0}}, FamilyCase{"B5", {0, 0, 0, 0, 0, 1}},
                      FamilyCase{"B9", {1, 0, 0, 0, 0, 0}}, FamilyCase{"B", {1, 0, 0, 0, 0, 0}}));

TEST(NetTransferHandlers, ABoardTableOfOtherThanSixteenBytesChangesNothing) {
    Station console(false);
    // Filled with 7 first, so that any write shows up.
    std::array<uint8_t, 16> boards;
    boards.fill(7);
    TakeBoardTypes(*console.host.link, boards);
    // With 15 or with 17 data bytes after "P", all entries stay 7. Only exactly 16 bytes replace
    // the table, its last entry included.
    console.ToConsole(kNetMsgConfigImage, "P" + QByteArray(15, '\x21'));
    console.ToConsole(kNetMsgConfigImage, "P" + QByteArray(17, '\x21'));
    EXPECT_EQ(console.host.link->BoardTypes(),
              (std::array<uint8_t, 16>{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    console.ToConsole(kNetMsgConfigImage, "P" + QByteArray(16, '\x21'));
    EXPECT_EQ(console.host.link->BoardTypes()[15], 0x21);
}

TEST(NetTransferHandlers, AnotherModelClosesTheConnectionAndTheSameDoesNothing) {
    Station console(false);
    // 130 equals FakeMessageHost::Model, so nothing is logged.
    console.ToConsole(kNetMsgConfigImage, "M130");
    EXPECT_TRUE(console.messages.log.empty());
    // 72 differs, so the log shows an error box with GMss text 48, then the server connection and
    // the communication closing, in that order.
    console.ToConsole(kNetMsgConfigImage, "M72");
    EXPECT_EQ(console.messages.log,
              (EventLog{"error box: " + console.messages.LangText(48, int(LangSection::GMss)).toStdString(),
                        "server connection closed", "communication closed"}));
}

// ---- working files

TEST(NetTransferHandlers, AWorkingFileThatCannotBeWrittenEndsItsDownloadAndIsReported) {
    Station console(false);
    // A folder where the snapshot's file belongs: it can be neither deleted nor appended to.
    ASSERT_TRUE(QDir(console.host.folder.path()).mkpath("REFRESH/kept"));
    // Preset so that any write of the snapshot into the tables would show.
    console.host.tables.TrunkStateTable[1] = kTrunkStateEvent22;
    QByteArray snapshot(40, '\0');
    // The snapshot is 40 bytes: 25 come with its size and 15 in the next read.
    console.ToConsole(kNetMsgRefresh, "40", snapshot.left(25));
    // This read holds the last 15 bytes followed by an identity frame, so the loop must consume
    // exactly 15 raw bytes before it parses frames again.
    console.net.ClientRead(console.server, snapshot.mid(25) + NetFrameBytes(1, kNetMsgIdentity, "peer"));
    EXPECT_EQ(console.net.TransferActive(), 0);
    // The rest of its bytes were taken from the stream, the frame after them read as a frame.
    EXPECT_TRUE(Has(console.messages.log, "open-link item on"));
    // Only one error box appears, even though the file could not be written on either read of its
    // data.
    EXPECT_EQ(std::count(console.messages.log.begin(), console.messages.log.end(),
                         "error box: " + console.Net(21).toStdString()),
              1);
    // No redraw and an unchanged table: a snapshot that failed is not applied.
    EXPECT_FALSE(Has(console.transfers.log, "redraw"));
    EXPECT_EQ(console.host.tables.TrunkStateTable[1], kTrunkStateEvent22);
}

TEST(NetTransferHandlers, AnImageCutOffByTheConnectionsEndLeavesNoFile) {
    Station console(false);
    // 3000 of the 7312 announced bytes arrive, so the download stays open with Server.e2p partly
    // written.
    console.ToConsole(kNetMsgConfigImage, "T7312", QByteArray(3000, 'x'));
    ASSERT_TRUE(QFile::exists(console.host.ProgramFile("Server.e2p")));
    // Forgetting the transfers, as when communication ends, deletes the partial file and closes
    // the link-up window that the download opened.
    console.net.ForgetTransfers();
    EXPECT_FALSE(QFile::exists(console.host.ProgramFile("Server.e2p")));
    EXPECT_EQ(console.transfers.log, (EventLog{"link-up shown", "link-up closed"}));
}

// ---- image upload

TEST(NetTransferHandlers, TheOwnersSecondUploadRequestStartsAgainAtBlockOne) {
    Station server(true);
    FakeConnection& owner = server.Console(2);
    // Station 2 asks to upload; the reply names block 1 in the byte after "ntSendE2p".
    server.ToServer(owner, 2, kNetMsgConfigImage, "7312");
    const QByteArray goAhead1 = NetFrameBytes(1, kNetMsgProceed, QByteArray("ntSendE2p") + char(1));
    EXPECT_EQ(owner.TakeSent().toHex(' '), goAhead1.toHex(' '));
    // Blocks are 200 bytes: block 1 is bytes 0..199 and block 2 is bytes 200..399, which leaves
    // block 3 due next.
    server.net.ServerRead(owner, UploadBlock(2, 1, server.host.image.mid(0, 200)) +
                                     UploadBlock(2, 2, server.host.image.mid(200, 200)));
    EXPECT_EQ(server.net.NextUploadBlock(), 3);
    // Clears the go-ahead for block 3, so the next check sees only the reply to the repeated
    // request.
    owner.TakeSent();
    // Repeating the request restarts the upload: the reply names block 1 again, and the partly
    // written Server.e2p is removed.
    server.ToServer(owner, 2, kNetMsgConfigImage, "7312");
    EXPECT_EQ(owner.TakeSent().toHex(' '), goAhead1.toHex(' '));
    EXPECT_EQ(server.net.NextUploadBlock(), 1);
    EXPECT_FALSE(QFile::exists(server.host.ProgramFile("Server.e2p")));
    // A size other than the image's starts nothing.
    server.ToServer(owner, 2, kNetMsgConfigImage, "7313");
    EXPECT_TRUE(owner.TakeSent().isEmpty());
}

// The upload's watch counts its owner's silence only while the upload waits for the owner's next block:
// from the request on, and no longer once the upload has ended, however it ended.
TEST(NetTransferHandlers, TheUploadsWatchRunsOnlyWhileTheUploadWaitsForItsOwner) {
    // Each case ends, in its own way, an upload whose block 1 has already been taken.
    const struct {
        const char* name;
        std::function<void(Station&, FakeConnection& owner)> end;
    } cases[] = {
        {"its last block taken",
         [](Station& s, FakeConnection& owner) {
             // UploadStream is the whole image as blocks. Dropping the first block's length leaves
             // blocks 2 onward, because block 1 was already sent.
             const QByteArray stream = UploadStream(2, s.host.image);
             s.net.ServerRead(owner, stream.mid(UploadBlock(2, 1, s.host.image.left(200)).size()));
         }},
        {"a block out of turn",
         [](Station& s, FakeConnection& owner) {
             // Block 5 arrives while block 2 is due.
             s.net.ServerRead(owner, UploadBlock(2, 5, s.host.image.left(200)));
         }},
        {"its owner registering again",
         [](Station& s, FakeConnection& owner) { s.ToServer(owner, 2, kNetMsgRegister, "Mconsole-pc"); }},
        {"its owner gone", [](Station& s, FakeConnection& owner) { s.net.RemoveConnection(owner); }},
        {"communication closed", [](Station& s, FakeConnection&) { s.net.ForgetTransfers(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Station server(true);
        // A reference is kept before the timer is handed over, so the test can read enabled and
        // interval and fire it while net owns it.
        auto watch = std::make_unique<ManualIntervalTimer>();
        ManualIntervalTimer& silence = *watch;
        server.net.SetUploadSilenceWatch(std::move(watch));
        // The interval is set when the watch is installed, before any upload.
        EXPECT_EQ(silence.interval, ConsoleNetworkService::kImageUploadSilenceMs);
        FakeConnection& owner = server.Console(2);
        // Registering alone does not start the watch; the upload request does.
        EXPECT_FALSE(silence.enabled);
        server.ToServer(owner, 2, kNetMsgConfigImage, "7312");
        EXPECT_TRUE(silence.enabled);
        server.net.ServerRead(owner, UploadBlock(2, 1, server.host.image.left(200)));
        EXPECT_TRUE(silence.enabled);
        EXPECT_EQ(server.net.NextUploadBlock(), 2);
        c.end(server, owner);
        // However the upload ended, the watch is off and no connection owns the upload.
        EXPECT_FALSE(silence.enabled);
        EXPECT_EQ(server.net.UploadOwner(), nullptr);
    }
}

TEST(NetTransferHandlers, TheConsoleSendsTheBlockTheServerAsksFor) {
    Station console(false);
    // The byte after "ntSendE2p" is the block wanted; block n covers bytes (n-1)*200 up to n*200.
    console.ToConsole(kNetMsgProceed, QByteArray("ntSendE2p") + char(37));
    const QByteArray image = console.host.image;
    // Block 37 starts at 7200 and carries the rest of the image; it goes out with 255 where other
    // blocks carry their own number.
    EXPECT_EQ(console.server.TakeSent().toHex(' '), UploadBlock(2, 255, image.mid(7200)).toHex(' '));
    console.ToConsole(kNetMsgProceed, QByteArray("ntSendE2p") + char(3));
    // Block 3 is bytes 400..599.
    EXPECT_EQ(console.server.TakeSent().toHex(' '), UploadBlock(2, 3, image.mid(400, 200)).toHex(' '));
    console.ToConsole(kNetMsgProceed, QByteArray("ntSendE2p") + char(38));
    // Block 38 would start past the image's end, so nothing is sent.
    EXPECT_TRUE(console.server.TakeSent().isEmpty());
}

// ---- voice messages

TEST(NetTransferHandlers, TheServerTakesAConsolesMessagesFromItsOwnerOnly) {
    Station server(true);
    FakeConnection& owner = server.Console(2);
    FakeConnection& other = server.Console(3);
    const QByteArray busy = NetFrameBytes(1, kNetMsgBusy, "ntSendMsg");
    const QByteArray next = NetFrameBytes(1, kNetMsgProceed, "ntSendMsgM");

    // "I" opens the sending for station 2, and each "M" block from its owner is answered with the
    // same go-ahead.
    server.ToServer(owner, 2, kNetMsgVoiceFile, "I");
    EXPECT_EQ(owner.TakeSent(), next);
    server.ToServer(owner, 2, kNetMsgVoiceFile, "Mabc");
    EXPECT_EQ(owner.TakeSent(), next);
    // While station 2 holds the sending, both station 3's block and its reception request are
    // answered busy.
    server.ToServer(other, 3, kNetMsgVoiceFile, "Mxyz");
    EXPECT_EQ(other.TakeSent(), busy);
    server.ToServer(other, 3, kNetMsgVoiceFile, "L");
    EXPECT_EQ(other.TakeSent(), busy);
    server.ToServer(owner, 2, kNetMsgVoiceFile, "Mdef");
    owner.TakeSent();
    // "F" ends the sending: the owner's blocks, joined in order as abc then def, go to the
    // transfer host as one file. The flags then record the server's own link address and
    // transferFromMenu as 1.
    server.ToServer(owner, 2, kNetMsgVoiceFile, "F");
    EXPECT_EQ(server.transfers.sentFile, QByteArray("abcdef"));
    EXPECT_TRUE(Has(server.transfers.log, "sending for a console"));
    EXPECT_EQ(server.flags.msgOwner, server.host.link->OwnAddress());
    EXPECT_EQ(server.flags.transferFromMenu, 1);
    // The sending's reports go to the console that asked.
    server.net.SendToRequestingClient("ntSendMsgP", kNetMsgProceed);
    EXPECT_EQ(owner.TakeSent(), NetFrameBytes(1, kNetMsgProceed, "ntSendMsgP"));
    EXPECT_TRUE(other.sent.isEmpty());
}

// A console's sending that the server cannot start ends on both sides: the console is told (with the
// reason, when the server has no link to the exchange), and the line is free for the next transfer.
// Without a link only the remote link is served at all (a console on the network is told to leave).
TEST(NetTransferHandlers, AConsolesSendingThatCannotStartIsRefusedToThatConsole) {
    struct Row {
        const char* name;
        bool link;
        bool windowStarts;
        QByteArray reply;
    };
    // Without a link, only the remote link is served, so the owner is the remote connection and
    // the server's frames carry 0. With a link, the sending window refuses to start, and the reply
    // is "MsgBin".
    for (const Row& row : {Row{"no link, through the remote link", false, true, kVoiceNoLinkReply},
                           Row{"file not queued", true, false, "MsgBin"}}) {
        SCOPED_TRACE(row.name);
        Station server(true);
        server.host.linkPresent = row.link;
        server.transfers.sendingStarts = row.windowStarts;
        FakeConnection remote{"10.0.0.99"};
        if (!row.link) server.net.SetRemoteLink(&remote);
        FakeConnection& owner = row.link ? server.Console(2) : remote;
        server.ToServer(owner, 2, kNetMsgVoiceFile, "I");
        server.ToServer(owner, 2, kNetMsgVoiceFile, "Mabc");
        owner.TakeSent();
        // The failure shows only at "F", after the blocks were accepted.
        server.ToServer(owner, 2, kNetMsgVoiceFile, "F");
        // The server names itself by its link's address: none without a link.
        const uint8_t self = row.link ? 1 : 0;
        EXPECT_EQ(owner.TakeSent(), NetFrameBytes(self, kNetMsgBusy, row.reply));
        // Both cases clear the relay and menu flags. Only the linked case reaches the transfer
        // host, and without a link the collected file is deleted.
        EXPECT_EQ(server.flags.msgRelayActive, 0);
        EXPECT_EQ(server.flags.transferFromMenu, 0);
        EXPECT_EQ(Has(server.transfers.log, "sending for a console"), row.link);
        if (!row.link) EXPECT_FALSE(QFile::exists(server.host.ProgramFile(kClientVoiceFile)));
        // The next console's sending is taken.
        FakeConnection& next = row.link ? server.Console(3) : remote;
        // Station 3, or the remote link again, is served, which shows that nothing still holds the
        // sending.
        server.ToServer(next, 3, kNetMsgVoiceFile, "I");
        EXPECT_EQ(next.TakeSent(), NetFrameBytes(self, kNetMsgProceed, "ntSendMsgM"));
    }
}

// The console ends its sending on the server's refusal; the refusal for want of a link says so.
TEST(NetTransferHandlers, TheConsoleEndsItsSendingOnTheServersRefusalAndSaysWhyWithoutALink) {
    Station console(false);
    // "MsgBin" only ends the sending.
    console.ToConsole(kNetMsgBusy, "MsgBin");
    EXPECT_EQ(console.messages.log, (EventLog{"message sending finished"}));
    console.messages.log.clear();
    // The no-link reply ends the sending and then shows LeGrava text 32, in that order.
    console.ToConsole(kNetMsgBusy, kVoiceNoLinkReply);
    EXPECT_EQ(
        console.messages.log,
        (EventLog{"message sending finished",
                  "error box: " + console.messages.LangText(32, int(LangSection::LeGrava)).toStdString()}));
}

// A console that stops in the middle of sending its voice messages, still connected but silent, holds
// the transfers only until its silence has lasted the watch's time.
TEST(NetTransferHandlers, AConsoleSilentInItsUploadFreesTheTransfersAfterTheWatch) {
    Station server(true);
    auto watch = std::make_unique<ManualIntervalTimer>();
    ManualIntervalTimer& silence = *watch;
    server.transferHandlers.SetVoiceSilenceWatch(std::move(watch));
    FakeConnection& owner = server.Console(2);
    FakeConnection& next = server.Console(3);
    server.ToServer(owner, 2, kNetMsgVoiceFile, "I");
    server.ToServer(owner, 2, kNetMsgVoiceFile, "Mabc");
    // The watch runs from the first block onward; Client.msg collects the blocks.
    EXPECT_TRUE(silence.enabled);
    EXPECT_EQ(silence.interval, NetTransferHandlers::kVoiceUploadSilenceMs);
    ASSERT_TRUE(QFile::exists(server.host.ProgramFile("Client.msg")));

    // A firing with no block since the last one ends the sending: the relay flag is cleared, the
    // collected file is deleted and the requester is forgotten.
    silence.Fire();
    EXPECT_FALSE(silence.enabled);
    EXPECT_EQ(server.flags.msgRelayActive, 0);
    EXPECT_FALSE(QFile::exists(server.host.ProgramFile("Client.msg")));
    EXPECT_EQ(server.net.VoiceRequester(), nullptr);
    // Still connected, it is told to end its sending.
    EXPECT_EQ(owner.TakeSent(), NetFrameBytes(1, kNetMsgProceed, "ntSendMsgM").repeated(2) +
                                    NetFrameBytes(1, kNetMsgBusy, "MsgBin"));
    // Discards whatever station 3 has received so far, so the check below sees only the reply to
    // its own request.
    next.TakeSent();
    server.ToServer(next, 3, kNetMsgVoiceFile, "I");
    EXPECT_EQ(next.TakeSent(), NetFrameBytes(1, kNetMsgProceed, "ntSendMsgM"));
    // The silent console's late block is refused: the transfer is another's now.
    server.ToServer(owner, 2, kNetMsgVoiceFile, "Mdef");
    EXPECT_EQ(owner.TakeSent(), NetFrameBytes(1, kNetMsgBusy, "ntSendMsg"));
}

TEST(NetTransferHandlers, AReceptionForAConsoleAsksTheExchangeAndRelaysToThatConsole) {
    Station server(true);
    FakeConnection& console = server.Console(2);
    // "L" asks for a reception. The console gets a go-ahead with byte 1 after "ntSendMsg", the
    // transfer host is told, command 17 is queued to the exchange, and the flags mark the relay as
    // active for station 2.
    server.ToServer(console, 2, kNetMsgVoiceFile, "L");
    EXPECT_EQ(console.TakeSent(), NetFrameBytes(1, kNetMsgProceed, QByteArray("ntSendMsg") + char(1)));
    EXPECT_TRUE(Has(server.transfers.log, "receiving for a console"));
    ASSERT_FALSE(server.host.link->SendQueue().empty());
    EXPECT_EQ(server.host.link->SendQueue().back().command, 17);
    EXPECT_EQ(server.flags.msgRelayActive, 1);
    EXPECT_EQ(server.flags.msgOwner, 2);
    // Framed and raw output both go to the requester; the raw bytes follow the frame unframed.
    server.net.SendToRequestingClient("T4", kNetMsgVoiceFile);
    server.net.SendRawToRequestingClient("wxyz");
    EXPECT_EQ(console.TakeSent(), NetFrameBytes(1, kNetMsgVoiceFile, "T4") + "wxyz");
    // The console gone, nothing is sent anywhere.
    server.net.RemoveConnection(console);
    EXPECT_EQ(server.net.VoiceRequester(), nullptr);
}

TEST(NetTransferHandlers, AnAbandonedVoiceTransferEndsTheExchangesSide) {
    Station server(true);
    FakeExchange exchange;
    ExchangePort port(server.host.linkHost.log, exchange);
    // A real PabxLink over a FakeExchange port, so that what the link writes appears in
    // linkHost.log.
    server.host.link = std::make_unique<PabxLink>(server.host.linkHost, server.host.linkHost.frames,
                                                  server.host.linkHost.transfers, &port, 1, false);
    server.host.link->GoOnLine();
    FakeConnection& console = server.Console(2);
    server.ToServer(console, 2, kNetMsgVoiceFile, "I");
    // Cleared after "I", so only the abort's writes are searched.
    server.host.linkHost.log.clear();
    // "A" abandons the transfer: the link writes FD with FE right after it, the voice windows
    // close and the relay flag clears.
    server.ToServer(console, 2, kNetMsgVoiceFile, "A");
    const EventLog& written = server.host.linkHost.log;
    const auto end = std::find(written.begin(), written.end(), "write FD");
    ASSERT_NE(end, written.end());
    ASSERT_NE(end + 1, written.end());
    EXPECT_EQ(*(end + 1), "write FE");
    EXPECT_TRUE(Has(server.transfers.log, "voice windows closed"));
    EXPECT_EQ(server.flags.msgRelayActive, 0);
}

// A reception for a console lasts while the exchange's packets reach the console. A whole bound in which
// none was relayed ends it as the console's going would (the exchange went silent or ended it, and only
// the console's abort would end it otherwise), the console is told, and the next console's transfer is
// served; a reception its last packet ended leaves the watch nothing to do.
TEST(NetTransferHandlers, AReceptionForAConsoleEndsAfterABoundInWhichNothingReachedIt) {
    const struct {
        const char* name;
        int boundsWithPackets;
        bool lastPacket; // the exchange's last packet ended it (the dispatcher clears the busy flag)
    } cases[] = {
        {"packets in three bounds, then none", 3, false},
        {"no packet at all", 0, false},
        {"ended by its last packet", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Station server(true);
        FakeExchange exchange;
        ExchangePort port(server.host.linkHost.log, exchange);
        server.host.link = std::make_unique<PabxLink>(server.host.linkHost, server.host.linkHost.frames,
                                                      server.host.linkHost.transfers, &port, 1, false);
        server.host.link->GoOnLine();
        auto watch = std::make_unique<ManualIntervalTimer>();
        ManualIntervalTimer& silence = *watch;
        server.transferHandlers.SetVoiceSilenceWatch(std::move(watch));
        FakeConnection& console = server.Console(2);
        FakeConnection& next = server.Console(3);
        server.ToServer(console, 2, kNetMsgVoiceFile, "L");
        EXPECT_TRUE(silence.enabled);
        const QByteArray packet(kVoiceBlockSize, '\x11');
        // Each bound relays one packet of kVoiceBlockSize before the watch fires, so each firing
        // finds activity and the reception goes on.
        for (int bound = 0; bound < c.boundsWithPackets; ++bound) {
            server.net.SendToRequestingClient(packet, kNetMsgVoiceFile);
            silence.Fire();
            EXPECT_TRUE(silence.enabled) << bound;
            EXPECT_EQ(server.flags.msgRelayActive, 1) << bound;
        }
        // Clears the flag the way the dispatcher does on the exchange's last packet.
        if (c.lastPacket) server.flags.msgRelayActive = 0;
        console.TakeSent();
        server.host.linkHost.log.clear();
        // This firing follows a bound with no packet. An active reception is ended with an FD
        // write, the windows close and the console is told busy. A reception that has already
        // ended is left alone and nothing is sent.
        silence.Fire();
        EXPECT_FALSE(silence.enabled);
        EXPECT_EQ(server.flags.msgRelayActive, 0);
        EXPECT_EQ(Has(server.transfers.log, "voice windows closed"), !c.lastPacket);
        EXPECT_EQ(Has(server.host.linkHost.log, "write FD"), !c.lastPacket);
        EXPECT_EQ(console.TakeSent(),
                  c.lastPacket ? QByteArray() : NetFrameBytes(1, kNetMsgBusy, "ntSendMsg"));
        if (!c.lastPacket) EXPECT_EQ(server.net.VoiceRequester(), nullptr);
        // In every case, station 3's sending is then accepted.
        server.ToServer(next, 3, kNetMsgVoiceFile, "I");
        EXPECT_EQ(next.TakeSent(), NetFrameBytes(1, kNetMsgProceed, "ntSendMsgM"));
    }
}

TEST(NetTransferHandlers, AVoiceFileOfferedToTheServerIsIgnored) {
    Station server(true);
    FakeConnection& console = server.Console(2);
    // A "T" with a size starts downloads only on a console; sent to the server, it starts no
    // transfer and gets no reply.
    server.ToServer(console, 2, kNetMsgVoiceFile, "T100");
    EXPECT_EQ(server.net.TransferActive(), 0);
    EXPECT_TRUE(console.sent.isEmpty());
}

TEST(NetTransferHandlers, TheConsoleFollowsTheServersVoiceGoAheads) {
    Station console(false);
    console.ToConsole(kNetMsgProceed, QByteArray("ntSendMsg") + char(1));
    console.ToConsole(kNetMsgProceed, "ntSendMsgM");
    console.ToConsole(kNetMsgProceed, "ntSendMsgP");
    // Progress from "ntSendMsgA" is shown only while transferFromMenu is set, so only the second
    // of these two is logged.
    console.ToConsole(kNetMsgProceed, "ntSendMsgA100,msg one"); // not from the menu: not shown
    console.flags.transferFromMenu = 1;
    console.ToConsole(kNetMsgProceed, "ntSendMsgA100,msg two");
    EXPECT_EQ(console.transfers.log,
              (EventLog{"next block to the server", "block sent by the server", "progress 100,msg two"}));

    // The server's packets show progress; its "T" + size brings the file.
    console.ToConsole(kNetMsgVoiceFile, QByteArray(131, '\x05'));
    // "T6" announces six bytes. Three arrive with it, so the download stays active until "def"
    // completes it and the file holds abcdef.
    console.ToConsole(kNetMsgVoiceFile, "T6", "abc");
    EXPECT_EQ(console.net.TransferActive(), 1);
    console.net.ClientRead(console.server, "def");
    EXPECT_EQ(console.net.TransferActive(), 0);
    EXPECT_EQ(console.transfers.voiceFile, QByteArray("abcdef"));
    EXPECT_TRUE(Has(console.transfers.log, "voice packet 131"));
    EXPECT_TRUE(Has(console.transfers.log, "voice file received"));
}

TEST(NetTransferHandlers, TheServersNoticesAndRedrawsReachTheConsole) {
    Station console(false);
    // 204 - 199 gives code 5, and "NovaE2p" makes the link take that station's slot as its own
    // address.
    console.messages.ownExtension = "204"; // code 5, slot 5
    console.ToConsole(kNetMsgProceed, "NovaE2p");
    EXPECT_EQ(console.host.link->OwnAddress(), 5);
    console.ToConsole(kNetMsgProceed, "REFRESH");
    console.ToConsole(kNetMsgConfigImage, "O");
    console.ToConsole(kNetMsgConfigImage, "A");
    console.ToConsole(kNetMsgProceed, "CMDdir");
    const auto text = [&](int n) {
        return console.messages.LangText(n, int(LangSection::GMss)).toStdString();
    };
    // In the order the frames arrive, the transfer log holds notice 14, a redraw, and notices 49
    // and 50. "CMDdir" goes to the message host as command text instead.
    EXPECT_EQ(console.transfers.log,
              (EventLog{"notice: " + text(14), "redraw", "notice: " + text(49), "notice: " + text(50)}));
    EXPECT_TRUE(Has(console.messages.log, "command text: CMDdir"));
}

} // namespace
} // namespace rudavi::test
