// A console that opens a state on the server station and then says nothing more, its connection still up:
// an image it uploads, voice messages it sends or has received for it, a billing copy it asked for or
// took. Over a real loopback connection: while the state lasts the other consoles are refused it; once
// the console's silence has lasted the state's bound (the test's own timers) the state is undone as the
// console's going would undo it, the console is told, and the next console is served; the exchange's call
// records are acknowledged and handed on meanwhile. On a connection whose reading the test plays: a copy
// the console's system goes on taking is not silence.
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TransferFlags.h"
#include "network/ServerStationSupport.h"
#include "support/ManualIntervalTimer.h"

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

// The whole server station, the silence of each state measured by a timer the test fires. "B2009.mdb" holds
// "janeiro".
struct Station : WholeServerStation {
    Station() {
        messages.rows = {{"console-pc", "201"}, {"third-pc", "203"}};
        messages.addresses = {{"console-pc", "127.0.0.1"}, {"third-pc", "127.0.0.1"}};
        host.callRights = {{2, {.billing = true}}, {4, {.billing = true}}};
        TDaoDatabase::SetProgramDir(host.folder.path());
        WriteBillingFile(host.folder.path(), "B2009.mdb", "janeiro", {"201", "203"}, 2);
        net.SetUploadSilenceWatch(Watch(uploadWatch));
        transferHandlers.SetVoiceSilenceWatch(Watch(voiceWatch));
        billingTransfers.SetCopySilenceWatch(Watch(copyWatch));
    }
    static std::unique_ptr<IntervalTimer> Watch(ManualIntervalTimer*& kept) {
        auto timer = std::make_unique<ManualIntervalTimer>();
        kept = timer.get();
        return timer;
    }
    ManualIntervalTimer* uploadWatch = nullptr;
    ManualIntervalTimer* voiceWatch = nullptr;
    ManualIntervalTimer* copyWatch = nullptr;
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

// The console asks for its copy of "janeiro"; the answer names the copy's size.
QByteArray AskForCopy(QTcpSocket& console, uint8_t station, Reader& reader) {
    for (const QByteArray& step : {QByteArray("T1B2009.mdb"), QByteArray("T2janeiro"), QByteArray("T3")})
        console.write(NetFrameBytes(station, kNetMsgBilling, step));
    return reader.Frame();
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

// The size of the copy a billing frame "D" + size announces; -1 for another frame.
qsizetype CopySize(const QByteArray& frame) {
    const QByteArray head = Frame(kNetMsgBilling, "D").left(3);
    if (!frame.startsWith(head) || frame.size() < 7 || frame[4] != 'D') return -1;
    bool number = false;
    const qsizetype size = frame.mid(5, frame.size() - 6).toLongLong(&number);
    return number ? size : -1;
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
    const auto copyAsked = [](Station&, QTcpSocket& console, Reader& reader) {
        EXPECT_GT(CopySize(AskForCopy(console, 2, reader)), 0);
    };
    const auto copyTaken = [](Station&, QTcpSocket& console, Reader& reader) {
        const qsizetype size = CopySize(AskForCopy(console, 2, reader));
        ASSERT_GT(size, 0);
        console.write(NetFrameBytes(2, kNetMsgBilling, "D"));
        // The whole copy read; its "E" never comes.
        EXPECT_EQ(reader.Raw(size).size(), size);
    };
    const auto imageNewcomer = [&](Station& s, QTcpSocket&, Reader&) { return Newcomer(s, newcomer); };
    const auto voiceNext = [](Station&, QTcpSocket& next, Reader& reader) {
        next.write(NetFrameBytes(4, kNetMsgVoiceFile, "I"));
        return reader.Frame();
    };
    const auto copyServed = [](const QByteArray& frame) { return CopySize(frame) > 0; };
    const auto copyNext = [](Station&, QTcpSocket& next, Reader& reader) {
        return AskForCopy(next, 4, reader);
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
        {"a billing copy asked for", copyAsked, &Station::copyWatch, copyNext, Frame(kNetMsgBilling, "F"),
         copyServed, Frame(kNetMsgBusy, "ntBilhete"), Gone("CLIBIL.MDB")},
        {"a billing copy taken without its end", copyTaken, &Station::copyWatch, copyNext,
         Frame(kNetMsgBilling, "F"), copyServed, Frame(kNetMsgBusy, "ntBilhete"), Gone("CLIBIL.MDB")},
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Station s;
        auto silent = s.Registered("console-pc", 2);
        auto next = s.Registered("third-pc", 4);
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

        // The console's silence has lasted the bound. A copy's last bytes may still have left during the
        // first: the state ends at the first bound in which nothing moved.
        watch.Fire();
        if (c.watch == &Station::copyWatch && watch.enabled) watch.Fire();
        EXPECT_FALSE(watch.enabled);
        EXPECT_EQ(silentReads.Frame(), c.told);
        EXPECT_TRUE(c.undone(s));
        EXPECT_EQ(s.flags.e2pRelayActive, 0);
        EXPECT_EQ(s.flags.msgRelayActive, 0);
        EXPECT_EQ(s.net.BillingDownloadPeer(), nullptr);
        EXPECT_FALSE(s.net.ConsoleUploadRunning());
        EXPECT_EQ(s.net.RefusalNow(), ServerRefusal::None);
        const QByteArray answer = c.next(s, *next, nextReads);
        EXPECT_TRUE(c.served(answer)) << answer.toHex(' ').toStdString();
        newcomer.reset();
    }
}

// ---- a copy taken slowly ----------------------------------------------------------------------------

// The server's billing copy alone, its console a connection whose reading the test plays.
struct CopyServer {
    CopyServer() : net(host, flags, host), billing(host.folder.path()), transfers(net, billing) {
        host.callRights = {{2, {.billing = true}}};
        TDaoDatabase::SetProgramDir(host.folder.path());
        WriteBillingFile(host.folder.path(), "B2009.mdb", "janeiro", {"201", "203"}, 2);
        transfers.SetCopySilenceWatch(Station::Watch(watch));
        net.AddConnection(console);
        net.RegisterClient(console, 2, 2, {"console-pc", "201"});
    }
    void FromConsole(const QByteArray& payload) {
        net.ServerRead(console, NetFrameBytes(2, kNetMsgBilling, payload));
    }
    // The console asked for its copy and is ready for it; its system takes none of it yet.
    qint64 CopyHandedOver() {
        for (const QByteArray& step : {QByteArray("T1B2009.mdb"), QByteArray("T2janeiro"), QByteArray("T3")})
            FromConsole(step);
        const qsizetype size = CopySize(console.TakeSent());
        console.holding = true;
        FromConsole("D");
        return size;
    }

    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeBillingHost billing;
    NetBillingTransfers transfers;
    FakeConnection console{"10.0.0.2"};
    ManualIntervalTimer* watch = nullptr;
};

TEST(PeerSilence, ACopyTheConsolesSystemGoesOnTakingIsNotSilence) {
    const struct {
        const char* name;
        int boundsReading;    // bounds in which its system takes a part of the copy
        bool endsWithinBound; // its "E" comes before a bound passes with nothing taken
        bool imageChanges;    // the server's image changes meanwhile: its push waits for the copy's end
    } cases[] = {
        {"taken in four bounds, then its end", 4, true, false},
        {"taken in two bounds, then nothing", 2, false, false},
        {"nothing taken", 0, false, false},
        {"nothing taken while the server's image changed", 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyServer server;
        const qint64 size = server.CopyHandedOver();
        ASSERT_GT(size, 0);
        ASSERT_EQ(server.console.unsent, size);
        if (c.imageChanges) {
            server.net.SendE2pToClients(); // "pabx.e2p" made
            server.host.image[100] = char(server.host.image[100] ^ 0x5A);
            server.net.SendE2pToClients();
        }
        for (int bound = 0; bound < c.boundsReading; ++bound) {
            server.console.unsent -= std::min(server.console.unsent, size / c.boundsReading + 1);
            server.watch->Fire();
            EXPECT_TRUE(server.watch->enabled) << bound;
            EXPECT_EQ(server.net.BillingDownloadPeer(), &server.console) << bound;
        }
        server.console.TakeSent();
        if (c.endsWithinBound) {
            server.FromConsole("E");
            EXPECT_EQ(server.console.TakeSent(), Frame(kNetMsgBilling, "E0"));
            EXPECT_FALSE(server.watch->enabled);
            continue;
        }
        server.watch->Fire();
        EXPECT_FALSE(server.watch->enabled);
        EXPECT_EQ(server.net.BillingDownloadPeer(), nullptr);
        // Told, and - registered and still here - given the image push it missed, after the copy's bytes.
        const QByteArray told = server.console.TakeSent();
        EXPECT_TRUE(told.startsWith(Frame(kNetMsgBusy, "ntBilhete")));
        EXPECT_EQ(told.contains(Frame(kNetMsgConfigImage, "T7312") + server.host.image), c.imageChanges);
        EXPECT_EQ(told.endsWith(Frame(kNetMsgProceed, "NovaE2p")), c.imageChanges);
        EXPECT_FALSE(QFile::exists(server.host.ProgramFile("CLIBIL.MDB")));
        // Its late end is not taken for a copy's.
        server.FromConsole("E");
        EXPECT_TRUE(server.console.TakeSent().isEmpty());
    }
}

} // namespace
} // namespace rudavi::test
