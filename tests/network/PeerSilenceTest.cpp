// A console that opens a state on the server station and then says nothing more, its connection still up:
// an image it uploads, voice messages it sends or has received for it. Over a real loopback connection:
// while the state lasts the other consoles are refused it; once the console's silence has lasted the
// state's bound (the test's own timers) the state is undone as the console's going would undo it, the
// console is told, and the next console is served; the exchange's call records are acknowledged and
// handed on meanwhile.
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/BillingTransferSupport.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetBillingTransfers.h"
#include "network/NetMessageHandlers.h"
#include "network/NetMessageTestSupport.h"
#include "network/NetTransferHandlers.h"
#include "network/NetTransferTestSupport.h"
#include "network/TcpNetConnection.h"
#include "support/FakeExchange.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QFile>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {
namespace {

bool Has(const EventLog& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The server station with every handler a console's states go through, its link on the fake exchange,
// and the silence of each state measured by a timer the test fires. "B2009.mdb" holds "janeiro".
struct Station {
    Station()
        : port(host.linkHost.log, exchange), net(host, flags), messages(host), handlers(net, messages),
          transfers(host, flags), transferHandlers(net, messages, transfers), billing(host.folder.path()),
          billingTransfers(net, billing),
          socket(
              net, [](const QHostAddress&) { return true; }, [] { return 130; }) {
        host.link = std::make_unique<PabxLink>(host.linkHost, host.linkHost.frames, host.linkHost.transfers,
                                               &port, 1, false);
        host.link->GoOnLine();
        messages.rows = {{"console-pc", "201"}, {"third-pc", "203"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"third-pc", "127.0.0.1"}};
        host.callRights = {{2, {.billing = true}}, {4, {.billing = true}}};
        TDaoDatabase::SetProgramDir(host.folder.path());
        WriteBillingFile(host.folder.path(), "B2009.mdb", "janeiro", {"201", "203"}, 2);
        net.SetUploadSilenceWatch(Watch(uploadWatch));
        transferHandlers.SetVoiceSilenceWatch(Watch(voiceWatch));
        EXPECT_TRUE(socket.Listen(0, QHostAddress::LocalHost));
    }
    static std::unique_ptr<IntervalTimer> Watch(ManualIntervalTimer*& kept) {
        auto timer = std::make_unique<ManualIntervalTimer>();
        kept = timer.get();
        return timer;
    }
    // A console past the connect sequence; registered as the host's extension unless `host` is empty.
    std::unique_ptr<QTcpSocket> Console(const QByteArray& name, uint8_t code) {
        auto console = std::make_unique<QTcpSocket>();
        const int seen = socket.ConnectionCount();
        console->connectToHost(QHostAddress::LocalHost, socket.Port());
        EXPECT_TRUE(
            WaitUntil([&] { return socket.ConnectionCount() > seen && console->bytesAvailable() > 0; }));
        RunEventLoopFor(20);
        console->readAll();
        console->write(NetFrameBytes(253, kNetMsgRegister, "M" + name));
        EXPECT_TRUE(WaitUntil([&] {
            console->readAll();
            return net.ClientSlots[code] != nullptr;
        }));
        RunEventLoopFor(20);
        console->readAll();
        return console;
    }
    // The bytes the exchange sent wait on the line until the link reads them.
    void LinkReadsTheLine() {
        const QByteArray waiting = std::exchange(port.input, {});
        for (char byte : waiting) host.link->ReceiveLinkByte(static_cast<uint8_t>(byte));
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
    FakeBillingHost billing;
    NetBillingTransfers billingTransfers;
    ConsoleServerSocket socket;
    ManualIntervalTimer* uploadWatch = nullptr;
    ManualIntervalTimer* voiceWatch = nullptr;
};

// What a console reads next on its connection: one whole frame, and `raw` bytes before it when given.
struct Reader {
    explicit Reader(QTcpSocket& socket) : socket(socket) {}
    QByteArray Raw(qsizetype size) {
        WaitUntil([&] { return (got += socket.readAll()).size() >= size; });
        const QByteArray head = got.left(size);
        got.remove(0, head.size());
        return head;
    }
    QByteArray Frame() {
        WaitUntil([&] {
            got += socket.readAll();
            return got.size() >= 5 && got.size() >= 5 + static_cast<uint8_t>(got[3]);
        });
        return Raw(got.size() >= 4 ? 5 + static_cast<uint8_t>(got[3]) : got.size());
    }
    QTcpSocket& socket;
    QByteArray got;
};

QByteArray Frame(uint8_t type, const QByteArray& payload) {
    return NetFrameBytes(1, type, payload);
}

// A new connection's first frame: the connect sequence's first, or the refusal.
QByteArray Newcomer(Station& s, std::unique_ptr<QTcpSocket>& newcomer) {
    newcomer = std::make_unique<QTcpSocket>();
    newcomer->connectToHost(QHostAddress::LocalHost, s.socket.Port());
    Reader reader(*newcomer);
    return reader.Frame();
}

struct SilentCase {
    const char* name;
    // The console opens the state and then stops; what it got when it opened.
    std::function<void(Station&, QTcpSocket& console, Reader& reader)> open;
    // The timer of the state's bound.
    ManualIntervalTimer* Station::*watch;
    // The next console's try, its answer while the state lasts, and whether its answer once the state
    // has ended serves it.
    std::function<QByteArray(Station&, QTcpSocket& next, Reader& reader)> next;
    QByteArray refused;
    std::function<bool(const QByteArray&)> served;
    // What the silent console is told when its state is undone.
    QByteArray told;
    // What the state left is gone: its working file, or the exchange's side of it.
    std::function<bool(const Station&)> undone;
};

std::function<bool(const QByteArray&)> Is(const QByteArray& expected) {
    return [expected](const QByteArray& frame) { return frame == expected; };
}

std::function<bool(const Station&)> Gone(const char* file) {
    return [file](const Station& s) { return !QFile::exists(s.host.ProgramFile(file)); };
}

TEST(PeerSilenceLoopback, AStateASilentConsoleOpenedEndsAfterItsBoundAndTheNextConsoleIsServed) {
    std::unique_ptr<QTcpSocket> newcomer;
    const auto image = [](Station&, QTcpSocket& console, Reader& reader) {
        console.write(NetFrameBytes(2, kNetMsgConfigImage, "7312"));
        EXPECT_EQ(reader.Frame(), Frame(kNetMsgProceed, QByteArray("ntSendE2p") + char(1)));
    };
    const auto imageBlock = [&](Station& s, QTcpSocket& console, Reader& reader) {
        image(s, console, reader);
        console.write(UploadBlock(2, 1, s.host.image.left(200)));
        EXPECT_EQ(reader.Frame(), Frame(kNetMsgProceed, QByteArray("ntSendE2p") + char(2)));
    };
    const auto voiceUpload = [](Station&, QTcpSocket& console, Reader& reader) {
        console.write(NetFrameBytes(2, kNetMsgVoiceFile, "I"));
        EXPECT_EQ(reader.Frame(), Frame(kNetMsgProceed, "ntSendMsgM"));
        console.write(NetFrameBytes(2, kNetMsgVoiceFile, "M" + QByteArray(131, '\x21')));
        EXPECT_EQ(reader.Frame(), Frame(kNetMsgProceed, "ntSendMsgM"));
    };
    const auto voiceReception = [](Station& s, QTcpSocket& console, Reader& reader) {
        console.write(NetFrameBytes(2, kNetMsgVoiceFile, "L"));
        EXPECT_EQ(reader.Frame(), Frame(kNetMsgProceed, QByteArray("ntSendMsg") + char(1)));
        // The exchange was asked, and sends nothing.
        EXPECT_TRUE(WaitUntil([&] { return !s.exchange.Frames().empty(); }));
        EXPECT_EQ(s.exchange.Frames().back().command, kCmdVoiceMessagesRequest);
    };
    const auto imageNewcomer = [&](Station& s, QTcpSocket&, Reader&) { return Newcomer(s, newcomer); };
    const auto voiceNext = [](Station&, QTcpSocket& next, Reader& reader) {
        next.write(NetFrameBytes(4, kNetMsgVoiceFile, "I"));
        return reader.Frame();
    };

    const SilentCase cases[] = {
        {"an image upload asked for", image, &Station::uploadWatch, imageNewcomer,
         Frame(kNetMsgBusy, "ntRecusaG"), Is(Frame(kNetMsgConfigImage, "B0")),
         Frame(kNetMsgBusy, "ntSendE2p"), Gone("Server.e2p")},
        {"an image upload stopped after its first block", imageBlock, &Station::uploadWatch, imageNewcomer,
         Frame(kNetMsgBusy, "ntRecusaG"), Is(Frame(kNetMsgConfigImage, "B0")),
         Frame(kNetMsgBusy, "ntSendE2p"), Gone("Server.e2p")},
        {"a voice-message upload", voiceUpload, &Station::voiceWatch, voiceNext,
         Frame(kNetMsgBusy, "ntSendMsg"), Is(Frame(kNetMsgProceed, "ntSendMsgM")),
         Frame(kNetMsgBusy, "MsgBin"), Gone("Client.msg")},
        {"a voice-message reception", voiceReception, &Station::voiceWatch, voiceNext,
         Frame(kNetMsgBusy, "ntSendMsg"), Is(Frame(kNetMsgProceed, "ntSendMsgM")),
         Frame(kNetMsgBusy, "ntSendMsg"),
         // Ended on the exchange's side as the console's own abort would end it.
         [](const Station& s) {
             return Has(s.transfers.log, "voice windows closed") && Has(s.host.linkHost.log, "write FD");
         }},
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Station s;
        auto silent = s.Console("console-pc", 2);
        auto next = s.Console("third-pc", 4);
        Reader silentReads(*silent);
        Reader nextReads(*next);
        c.open(s, *silent, silentReads);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ManualIntervalTimer& watch = *(s.*c.watch);
        EXPECT_TRUE(watch.enabled);
        EXPECT_EQ(watch.interval, 30000);
        EXPECT_EQ(c.next(s, *next, nextReads), c.refused);

        // The exchange's call record meanwhile: acknowledged and handed on.
        s.LinkReadsTheLine();
        s.exchange.ClearRecords();
        const QByteArray record = Hex("00 05 03 FF 05 03 09 0E 07 00 01 00 00 21 03 00 00 00 00 00 00 00 00");
        s.exchange.SendFrame(kCmdCallRecord, kBroadcastAddress, record);
        s.LinkReadsTheLine();
        ASSERT_FALSE(s.exchange.Controls().empty());
        EXPECT_EQ(s.exchange.Controls().back(), kLinkAck);
        EXPECT_TRUE(Has(s.host.linkHost.log, "dispatch 27 @255: " + ToHex(record)));

        // The console's silence has lasted the bound.
        watch.Fire();
        EXPECT_FALSE(watch.enabled);
        EXPECT_EQ(silentReads.Frame(), c.told);
        EXPECT_TRUE(c.undone(s));
        EXPECT_EQ(s.flags.e2pRelayActive, 0);
        EXPECT_EQ(s.flags.msgRelayActive, 0);
        EXPECT_EQ(s.net.BillingDownloadPeer, nullptr);
        EXPECT_FALSE(s.net.ConsoleUploadRunning());
        EXPECT_EQ(s.net.RefusalNow(), ServerRefusal::None);
        const QByteArray answer = c.next(s, *next, nextReads);
        EXPECT_TRUE(c.served(answer)) << answer.toHex(' ').toStdString();
        newcomer.reset();
    }
}

} // namespace
} // namespace rudavi::test
