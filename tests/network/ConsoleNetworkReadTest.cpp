// The read loops of both roles: frames, raw downloads and image upload blocks, however the stream is cut
// into reads, and the upload's refusals.
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace rudavi::test {
namespace {

// Serves as the station byte of the owner's frames and blocks and as both numbers given to
// RegisterClient, so the upload's blocks and the logged "from 7" agree.
constexpr uint8_t kConsole = 7; // the uploading console's station

// Gives "frame <type> from <station>:" and, only for a non-empty payload, a space and its hex, so
// an empty frame logs as "frame 16 from 0:" and whole logs can be compared as strings.
std::string Describe(const NetPacket& m) {
    return "frame " + std::to_string(m.Type) + " from " + std::to_string(m.Station) + ":" +
           (m.Payload.isEmpty() ? "" : " " + ToHex(m.Payload));
}

// A network whose handlers write what they are given into one log, with the client's download start
// frames of the real protocol: "T" + size on type 4 (the image), a size on type 9 (REFRESH) and type 11
// (REFRESHPA).
struct Harness {
    // Every type of both tables gets a handler, so any frame that reaches dispatch shows up in the
    // log in arrival order; the client handlers also start the downloads that the protocol's start
    // frames announce.
    Harness() : net(host, flags, host) {
        for (int type = 0; type < kNetMsgTypeCount; ++type) {
            net.ServerMessageTable[type] = [this](const NetPacket& m, NetConnection&) {
                log.push_back(Describe(m));
            };
            net.ClientMessageTable[type] = [this](const NetPacket& m, NetConnection&) {
                log.push_back(Describe(m));
                // "T7312" gives mid(1) = "7312", a download of 7312 bytes; the frame is logged
                // before the download starts, so the start frame comes ahead of its raw entry in
                // the log.
                if (m.Type == kNetMsgConfigImage && m.Payload.startsWith('T'))
                    net.StartRawDownload(kTransferImage, m.Payload.mid(1).toInt());
                if (m.Type == kNetMsgRefresh) net.StartRawDownload(kTransferRefresh, m.Payload.toInt());
                if (m.Type == kNetMsgRefreshPa) net.StartRawDownload(kTransferRefreshPa, m.Payload.toInt());
            };
        }
        // One handler per transfer kind, each capturing its kind so the log tells which download
        // finished.
        for (int kind = 0; kind < kTransferKindCount; ++kind)
            net.TransferKindTable[kind] = [this, kind](QByteArrayView chunk, NetConnection&) {
                chunks.push_back(int(chunk.size()));
                download.append(chunk.toByteArray());
                // The service has already taken this chunk off TransferRemaining when the handler
                // runs (a first chunk of 1000 out of 7312 leaves 6312), so 0 marks the last chunk;
                // the whole download is then logged once and ended, after which the following
                // bytes are read as frames.
                if (net.TransferRemaining == 0) {
                    log.push_back("raw " + std::to_string(kind) + ": " + ToHex(download));
                    download.clear();
                    net.EndRawDownload();
                }
            };
    }
    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    EventLog log;
    // Holds the running download's chunks; cleared after each completed download so the next one
    // starts empty.
    QByteArray download;
    // The size of each chunk handed over, showing how a download was split across reads.
    std::vector<int> chunks;
};

// A server station whose console `owner` has started uploading an image, beside another console.
struct UploadHarness : Harness {
    UploadHarness() {
        // Both consoles are connected before the upload starts, but only the owner is registered
        // and made the upload's owner.
        net.AddConnection(owner);
        net.AddConnection(other);
        // A console uploads once it has registered: its frames are heard only as its station.
        net.RegisterClient(owner, kConsole, kConsole);
        net.StartUpload(owner, kConsole);
    }
    // other gets its own address so that it differs from the owner's.
    FakeConnection owner, other{"10.0.0.2"};
};

// Byte i is (i*31 + seed) & 0xFF, e.g. seed 5 gives 05 24 43 at offsets 0, 1 and 2, so a byte that
// is out of place or comes from another seed changes the comparison.
QByteArray Patterned(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 31 + seed) & 0xFF);
    return bytes;
}

QByteArray UploadStream(const QByteArray& image) {
    return test::UploadStream(kConsole, image);
}

// The server's reply to a full block: the text followed by the number of the next block as one raw
// byte.
QByteArray ProceedFrame(uint8_t next) {
    return NetFrameBytes(1, kNetMsgProceed, QByteArray("ntSendE2p") + char(next));
}

// --- client read

TEST(ConsoleNetworkReadTest, ClientFramesAfterGarbageAndType17AreKept) {
    Harness h;
    FakeConnection server;
    // A frame whose trailer is wrong: the read goes on at the next start byte, a good frame here.
    h.net.ClientRead(server, NetFrameBytes(0, 3, "a") + NetFrameBytes(0, 16, "") + NetFrameBytes(0, 5, "bc") +
                                 Hex("5A 00 07 01 41 00 5A 00 03 00 A5"));
    // In 5A 00 07 01 41 00 the byte after the one-byte payload is 00, not the A5 trailer, so that
    // frame is dropped and the read resumes at the 5A 00 03 00 A5 inside it, which gives the
    // fourth entry; type 16 is still dispatched.
    EXPECT_EQ(h.log, (EventLog{"frame 3 from 0: 61", "frame 16 from 0:", "frame 5 from 0: 62 63",
                               "frame 3 from 0:"}));
    EXPECT_TRUE(server.receiveBuffer.isEmpty());

    h.log.clear();
    // 5A 00 11 00 A5 is well formed but carries type 0x11 = 17, so it is passed over and only the
    // frame after it is read.
    h.net.ClientRead(server, Hex("5A 00 11 00 A5") + NetFrameBytes(0, 3, "x"));
    EXPECT_EQ(h.log, EventLog{"frame 3 from 0: 78"}) << "a type above 16 is skipped";
    h.log.clear();
    h.net.ClientRead(server, Hex("00") + NetFrameBytes(0, 3, "x"));
    EXPECT_EQ(h.log, EventLog{"frame 3 from 0: 78"}) << "a first byte that is not 0x5A";
    // Garbage with no start byte in it is dropped whole: nothing of it waits for the next read.
    h.log.clear();
    // There is no 0x5A anywhere, so nothing can begin a frame and none of the four bytes is kept.
    h.net.ClientRead(server, Hex("00 01 02 A5"));
    EXPECT_TRUE(h.log.empty());
    EXPECT_TRUE(server.receiveBuffer.isEmpty());
    h.net.ClientRead(server, NetFrameBytes(0, 3, "x"));
    EXPECT_EQ(h.log, EventLog{"frame 3 from 0: 78"}) << "and the next read starts afresh";
}

TEST(ConsoleNetworkReadTest, ClientRawDownloadAcrossReads) {
    Harness h;
    FakeConnection server;
    const QByteArray image = Patterned(7312, 5);
    // The 9-byte start frame (5 framing bytes plus "T7312") and the first 1000 image bytes arrive
    // in one read: the download takes those 1000 and waits for 6312 more.
    h.net.ClientRead(server, NetFrameBytes(1, kNetMsgConfigImage, "T7312") + image.first(1000));
    EXPECT_EQ(h.chunks, std::vector<int>{1000});
    EXPECT_EQ(h.net.TransferRemaining, 6312);
    // 1 while the download runs; it drops to 0 once the handler calls EndRawDownload.
    EXPECT_EQ(h.net.TransferActive(), 1);

    const QByteArray after = NetFrameBytes(1, kNetMsgConfigImage, "M" + QByteArray(80, 'x'));
    // "M" plus 80 x's is an 81-byte payload; with the 5 framing bytes the frame is 86 bytes,
    // pinned here so the 88 bytes counted below stay right.
    ASSERT_EQ(after.size(), 86);
    // This read is 6312 image bytes, the 86-byte frame and 2 bytes of another frame: the download
    // takes exactly its 6312 and the remaining 88 go to the frame reader.
    h.net.ClientRead(server, image.mid(1000) + after + Hex("5A 01"));
    EXPECT_EQ(h.chunks, (std::vector<int>{1000, 6312}));
    EXPECT_EQ(h.net.TransferActive(), 0);
    ASSERT_EQ(h.log.size(), 3u);
    // log[0] is the start frame, log[1] the whole image as a single raw entry, and log[2] the
    // frame that followed it.
    EXPECT_EQ(h.log[1], "raw 0: " + ToHex(image));
    EXPECT_EQ(h.log[2], Describe({1, kNetMsgConfigImage, "M" + QByteArray(80, 'x')}));
    EXPECT_EQ(ToHex(server.receiveBuffer), "5A 01") << "the rest of the 88 bytes waits for its frame";
}

// A read that finds nothing buffered is taken where it lies: a download's chunk is the read's own bytes,
// and only the unfinished frame at its end is kept. A read that completes a buffered frame goes through
// the buffer.
TEST(ConsoleNetworkReadTest, ClientReadIsTakenInPlaceWhenNothingIsBuffered) {
    Harness h;
    FakeConnection server;
    std::vector<const char*> chunkData;
    h.net.TransferKindTable[kTransferImage] = [&](QByteArrayView chunk, NetConnection&) {
        chunkData.push_back(chunk.data());
        if (h.net.TransferRemaining == 0) h.net.EndRawDownload();
    };
    const QByteArray first = NetFrameBytes(1, kNetMsgConfigImage, "T500") + Patterned(300, 1);
    h.net.ClientRead(server, first);
    ASSERT_EQ(chunkData.size(), 1u);
    // The 9 bytes of the start frame are skipped, so the chunk points into the read's own data at
    // offset 9 and not into a copy; 200 of the 500 bytes remain.
    EXPECT_EQ(chunkData[0], first.constData() + 9);
    EXPECT_TRUE(server.receiveBuffer.isEmpty());

    const QByteArray second = Patterned(200, 2) + NetFrameBytes(1, 3, "ab") + Hex("5A 01 03");
    h.net.ClientRead(server, second);
    ASSERT_EQ(chunkData.size(), 2u);
    // The second read opens with those last 200 bytes, handed over from its first byte; then the
    // 7-byte "ab" frame is dispatched and the 3 bytes of an unfinished frame are kept.
    EXPECT_EQ(chunkData[1], second.constData());
    EXPECT_EQ(h.log, (EventLog{"frame 4 from 1: 54 35 30 30", "frame 3 from 1: 61 62"}));
    EXPECT_EQ(ToHex(server.receiveBuffer), "5A 01 03") << "only the unfinished frame is kept";

    // 01 41 A5 completes the kept 5A 01 03 as station 1, type 3, payload 41, joined through the
    // buffer; the empty type 5 frame follows.
    h.net.ClientRead(server, Hex("01 41 A5") + NetFrameBytes(1, 5, ""));
    EXPECT_EQ(h.log.back(), "frame 5 from 1:");
    EXPECT_EQ(h.log[h.log.size() - 2], "frame 3 from 1: 41");
    EXPECT_TRUE(server.receiveBuffer.isEmpty());
}

// --- split property

// Feeds `stream` cut at the given lengths (the last piece takes the rest).
template <typename Read> void Feed(const QByteArray& stream, const std::vector<int>& cuts, Read read) {
    // Example: a 10-byte stream with cuts {3, 4} is read as 3, 4 and then the last 3 bytes; cuts
    // that add up past the end are clipped by mid, and the loop stops once the stream is used up.
    qsizetype at = 0;
    for (int length : cuts) {
        if (at >= stream.size()) break;
        read(stream.mid(at, length));
        at += length;
    }
    if (at < stream.size()) read(stream.mid(at));
}

std::vector<std::vector<int>> Cuttings(qsizetype size) {
    // Starts from the two extremes: the whole stream in one read, and one byte per read.
    std::vector<std::vector<int>> cuttings{{int(size)}, std::vector<int>(size, 1)};
    // A fixed seed, so every run cuts the stream the same way and a failing cutting can be
    // repeated.
    std::mt19937 random(48);
    for (int round = 0; round < 12; ++round) {
        // The first six rounds use pieces of 1 to 9 bytes, which fall inside headers and frames;
        // the last six use up to 700 bytes, which span several frames and downloads.
        std::uniform_int_distribution<int> length(1, round < 6 ? 9 : 700);
        std::vector<int> cuts;
        // Adds lengths until they reach the size; the last one may overrun, and Feed clips it.
        for (qsizetype total = 0; total < size;) total += cuts.emplace_back(length(random));
        cuttings.push_back(cuts);
    }
    return cuttings;
}

QByteArray ClientStream() {
    QByteArray stream = NetFrameBytes(1, 3, "hello");
    // The image bytes begin with 0x5A (seed 0x5A at i = 0), so raw data that looks like a frame
    // start must not be read as one.
    stream += NetFrameBytes(1, kNetMsgConfigImage, "T300") + Patterned(300, 0x5A);
    // 201 bytes of A5, the trailer byte, as raw download data.
    stream += NetFrameBytes(1, kNetMsgRefreshPa, "201") + QByteArray(201, char(0xA5));
    // A payload holding the start and trailer bytes, then a REFRESH whose size is 0.
    stream += NetFrameBytes(1, 2, Hex("5A A5 00")) + NetFrameBytes(1, kNetMsgRefresh, "0");
    stream +=
        NetFrameBytes(1, kNetMsgRefresh, "17") + Hex("5A 01 02 00 A5 5A 01 02 00 A5 5A 01 02 00 A5 5A 01");
    // The 17 raw bytes above are shaped as three frames and the start of a fourth and belong to
    // the download; the last frame's 255-byte payload is the most a one-byte length can hold.
    return stream + NetFrameBytes(1, 15, "") + NetFrameBytes(1, 0, QByteArray(255, 'z'));
}

TEST(ConsoleNetworkReadTest, ClientStreamGivesTheSameDispatchesHoweverItIsCut) {
    const QByteArray stream = ClientStream();
    EventLog whole;
    {
        Harness h;
        FakeConnection server;
        // The stream read all at once gives the reference log of 12 dispatches that every cutting
        // must reproduce.
        h.net.ClientRead(server, stream);
        whole = h.log;
        ASSERT_EQ(whole.size(), 12u);
    }
    auto cuttings = Cuttings(stream.size());
    // Adds each split into two reads, one at every byte position, so every frame and download
    // boundary is cut at least once.
    for (int at = 1; at < stream.size(); ++at) cuttings.push_back({at});
    for (const auto& cuts : cuttings) {
        Harness h;
        FakeConnection server;
        Feed(stream, cuts, [&](const QByteArray& piece) { h.net.ClientRead(server, piece); });
        ASSERT_EQ(h.log, whole) << "cut into " << cuts.size() << " reads, the first of " << cuts[0];
        ASSERT_TRUE(server.receiveBuffer.isEmpty());
    }
}

// The owner's frames, its upload and another console's frames on the server.
TEST(ConsoleNetworkReadTest, ServerUploadStreamGivesTheSameResultHoweverItIsCut) {
    const QByteArray image = Patterned(7312, 9);
    const QByteArray blocks = UploadStream(image);
    // The owner's frames are interleaved with its blocks: 3 whole 206-byte blocks, a frame, then
    // the rest of the blocks.
    const QByteArray stream = NetFrameBytes(kConsole, 4, "7312") + blocks.first(206 * 3) +
                              NetFrameBytes(kConsole, 13, "id") + blocks.mid(206 * 3) +
                              NetFrameBytes(kConsole, 2, "x");
    struct Outcome {
        EventLog log, hostLog;
        QByteArray sent, file;
        bool operator==(const Outcome&) const = default;
    };
    // Each run builds a fresh harness, so no state passes from one cutting to the next; the
    // dispatches, the host's calls, the replies to the owner and the written file are compared
    // together.
    const auto run = [&](const std::vector<int>& cuts) {
        UploadHarness h;
        FakeConnection& owner = h.owner;
        Feed(stream, cuts, [&](const QByteArray& piece) { h.net.ServerRead(owner, piece); });
        EXPECT_TRUE(owner.receiveBuffer.isEmpty());
        return Outcome{h.log, h.host.log, owner.sent, h.host.UploadFile()};
    };
    const Outcome whole = run({int(stream.size())});
    EXPECT_EQ(whole.log,
              (EventLog{"frame 4 from 7: 37 33 31 32", "frame 13 from 7: 69 64", "frame 2 from 7: 78"}));
    EXPECT_EQ(whole.file, image);
    // Only the whole stream and the random cuttings are used here, not the two-piece ones.
    for (const auto& cuts : Cuttings(stream.size())) ASSERT_EQ(run(cuts), whole) << cuts[0];
}

// --- upload

TEST(ConsoleNetworkReadTest, UploadRebuildsTheImageAndWritesIt) {
    UploadHarness h;
    FakeConnection& owner = h.owner;
    FakeConnection& other = h.other;
    const QByteArray image = Patterned(7312, 1);
    h.net.ServerRead(owner, UploadStream(image));

    EXPECT_EQ(h.host.UploadFile(), image) << "byte for byte";
    QByteArray replies;
    // 7312 = 36 × 200 + 112, so there are 37 blocks: each of the 36 full ones is answered with the
    // next block's number, 2 to 37, and the 112-byte last block with nothing.
    for (int next = 2; next <= 37; ++next) replies += ProceedFrame(uint8_t(next));
    EXPECT_EQ(ToHex(owner.sent), ToHex(replies));
    ASSERT_GE(h.host.log.size(), 4u);
    // Entry 36 belongs to the 37th and last block.
    EXPECT_EQ(h.host.log[36], "patch 254 112") << "the last block closes the image";
    // The last three host calls load the written file, refresh the boards and write, in that
    // order.
    EXPECT_EQ(std::vector(h.host.log.end() - 3, h.host.log.end()),
              (EventLog{"load Server.e2p", "refresh boards", "write"}));
    EXPECT_EQ(h.host.loaded, image);
    EXPECT_EQ(h.flags.e2pOwner, kConsole);
    EXPECT_EQ(h.flags.e2pRelayActive, 1) << "the write runs for the uploader; its end clears the flag";
    EXPECT_EQ(h.net.UploadOwner(), nullptr);
    EXPECT_TRUE(other.sent.isEmpty());
}

TEST(ConsoleNetworkReadTest, RefusedWriteAnswersA) {
    Harness h;
    // The host declines to start the write after the load.
    h.host.writeStarts = false;
    FakeConnection owner;
    h.net.AddConnection(owner);
    h.net.StartUpload(owner, kConsole);
    h.net.ServerRead(owner, UploadStream(Patterned(7312, 2)));
    // The owner's last reply is a ConfigImage frame with payload "A", and the relay flag is
    // cleared.
    EXPECT_TRUE(owner.sent.endsWith(NetFrameBytes(1, kNetMsgConfigImage, "A")));
    EXPECT_EQ(h.flags.e2pRelayActive, 0);
}

// The load of an uploaded image may ask the conversion question, which opens from the event loop after
// the read: the network stays busy and takes no new upload until the answer, which finishes the upload
// for the owner - or for no one when the owner went away meanwhile.
TEST(ConsoleNetworkReadTest, UploadWaitsForTheLoadsQuestion) {
    const QByteArray busy = NetFrameBytes(1, kNetMsgBusy, "ntSendE2p");
    struct Case {
        const char* name;
        bool ownerLeaves;
        bool yes;
        EventLog after; // the host's calls after the load
        QByteArray sent;
    };
    const Case cases[] = {
        {"yes", false, true, {"answered yes", "refresh boards", "write"}, {}},
        {"no", false, false, {"answered no"}, busy},
        {"yes, owner gone", true, true, {"answered yes", "refresh boards", "write"}, {}},
        {"no, owner gone", true, false, {"answered no"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // With askFirst the load stops at its question, so the read returns while the upload is
        // still open.
        h.host.askFirst = true;
        FakeConnection owner, other("10.0.0.2");
        h.net.AddConnection(owner);
        h.net.AddConnection(other);
        h.net.StartUpload(owner, kConsole);
        h.net.ServerRead(owner, UploadStream(Patterned(7312, 4)));
        EXPECT_EQ(h.host.log.back(), "load Server.e2p") << "nothing more before the answer";
        EXPECT_TRUE(h.net.UploadedImageLoading());
        EXPECT_EQ(h.flags.e2pRelayActive, 1);
        EXPECT_FALSE(h.net.StartUpload(other, 9)) << "no new upload while the question is open";
        EXPECT_EQ(h.flags.e2pOwner, kConsole);
        // Drops the Proceed replies so that only what the answer sends is compared.
        owner.TakeSent();
        if (c.ownerLeaves) h.net.RemoveConnection(owner);
        // Marks where the answer's own host calls begin.
        const auto before = h.host.log.size();

        h.host.AnswerLoad(c.yes);
        EXPECT_EQ(EventLog(h.host.log.begin() + qsizetype(before), h.host.log.end()), c.after);
        // A "no" sends busy to the owner only while it is still connected; a "yes" sends it
        // nothing.
        EXPECT_EQ(ToHex(owner.sent), ToHex(c.sent));
        EXPECT_TRUE(other.sent.isEmpty());
        EXPECT_FALSE(h.net.UploadedImageLoading());
        EXPECT_EQ(h.flags.e2pRelayActive, c.yes ? 1 : 0) << "a write runs for the uploader, or nothing";
        EXPECT_EQ(QFile::exists(h.host.ProgramFile("Server.e2p")), c.yes);
        // Checked only for the "no" cases: after a "yes" the write runs, and whether the network
        // takes a new upload then is not asserted.
        EXPECT_TRUE(h.net.StartUpload(other, 9) || c.yes) << "a declined image leaves the network free";
    }
}

TEST(ConsoleNetworkReadTest, AnAnswerAfterTheNetworkWentReachesNothing) {
    FakeNetworkHost host;
    host.askFirst = true;
    TransferFlags flags;
    // Held by unique_ptr so it can be destroyed while the load's question is still open.
    auto net = std::make_unique<ConsoleNetworkService>(host, flags, host);
    FakeConnection owner;
    net->AddConnection(owner);
    net->StartUpload(owner, kConsole);
    net->ServerRead(owner, UploadStream(Patterned(7312, 5)));
    net.reset();
    host.AnswerLoad(true);
    // The answer is the host's last call: no refresh or write follows it.
    EXPECT_EQ(host.log.back(), "answered yes");
}

TEST(ConsoleNetworkReadTest, UnexpectedBlocksUndoTheUpload) {
    const QByteArray image = Patterned(7312, 3);
    const QByteArray busy = NetFrameBytes(1, kNetMsgBusy, "ntSendE2p");
    struct Case {
        const char* name;
        int goodBlocks; // sent first
        QByteArray block;
    };
    // Each block is wrong in one way: more than 200 bytes, a number out of order, the last block
    // (255) after only 5, a number sent twice, or a full block's number with only 112 bytes.
    const Case cases[] = {
        {"201 bytes", 0, UploadBlock(kConsole, 1, QByteArray(201, 'a'))},
        {"block 50 first", 0, UploadBlock(kConsole, 50, QByteArray(200, 'a'))},
        {"the last block early", 5, UploadBlock(kConsole, 255, QByteArray(112, 'a'))},
        {"a block again", 3, UploadBlock(kConsole, 3, QByteArray(200, 'a'))},
        {"a short full block", 1, UploadBlock(kConsole, 2, QByteArray(112, 'a'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UploadHarness h;
        FakeConnection& owner = h.owner;
        // The first goodBlocks blocks (206 bytes each, none for 0) are accepted before the wrong
        // one.
        h.net.ServerRead(owner, UploadStream(image).first(206 * c.goodBlocks));
        // Drops their Proceed replies so that the busy frame is all that remains.
        owner.TakeSent();
        h.net.ServerRead(owner, c.block);
        EXPECT_EQ(ToHex(owner.sent), ToHex(busy));
        EXPECT_EQ(h.flags.e2pRelayActive, 0);
        EXPECT_FALSE(QFile::exists(h.host.ProgramFile("Server.e2p"))) << "no partial image is kept";
        EXPECT_EQ(std::count(h.host.log.begin(), h.host.log.end(), "write"), 0);
    }
}

TEST(ConsoleNetworkReadTest, AnotherConsolesBlockIsNotStored) {
    UploadHarness h;
    FakeConnection& owner = h.owner;
    FakeConnection& other = h.other;
    // other registers as station 9, then sends a block marked with station 7.
    other.Register(9, {});
    h.net.ServerRead(other, UploadBlock(kConsole, 1, QByteArray(200, 'b')));
    EXPECT_TRUE(h.host.log.empty());
    EXPECT_TRUE(h.log.empty()) << "not a frame either";
    // The upload did not advance: block 1 is still expected.
    EXPECT_EQ(h.net.NextUploadBlock(), 1);
    // The owner's whole stream afterwards still yields its image unchanged.
    h.net.ServerRead(owner, UploadStream(Patterned(7312, 4)));
    EXPECT_EQ(h.host.UploadFile(), Patterned(7312, 4));
}

TEST(ConsoleNetworkReadTest, OwnerLostBeforeItsLastBlock) {
    UploadHarness h;
    FakeConnection& owner = h.owner;
    // 20 whole blocks and 50 bytes of the 21st; the file already exists, so the image is written
    // as its blocks come.
    h.net.ServerRead(owner, UploadStream(Patterned(7312, 6)).first(206 * 20 + 50));
    ASSERT_TRUE(QFile::exists(h.host.ProgramFile("Server.e2p")));
    h.net.RemoveConnection(owner);
    EXPECT_EQ(h.flags.e2pRelayActive, 0) << "other consoles may upload again";
    EXPECT_FALSE(QFile::exists(h.host.ProgramFile("Server.e2p")));
    EXPECT_EQ(h.net.UploadOwner(), nullptr);
}

TEST(ConsoleNetworkReadTest, FramesWhileTheLinkIsOffLineAreAnsweredLeave) {
    Harness h;
    h.host.link->GoOffLine();
    FakeConnection console, remote("10.9.9.9");
    h.net.AddConnection(console);
    h.net.RegisterClient(console, 4, 4);
    h.net.SetRemoteLink(&remote);
    // A registered console's frame while the link is off line is not dispatched: the console gets
    // the busy frame and then the order to leave, and its slot 4 is cleared.
    h.net.ServerRead(console, NetFrameBytes(4, 2, "a"));
    // Why ("ntRecusa" L: the line to the exchange is down), then the order to leave.
    EXPECT_EQ(ToHex(console.sent), "5A 00 06 09 6E 74 52 65 63 75 73 61 4C A5 5A 00 01 00 A5");
    EXPECT_EQ(h.net.ClientSlots[4], nullptr);
    EXPECT_TRUE(h.log.empty());
    // The same frame from the remote-link connection is dispatched.
    h.net.ServerRead(remote, NetFrameBytes(4, 2, "a"));
    EXPECT_EQ(h.log, EventLog{"frame 2 from 4: 61"}) << "the remote-link peer is served";
}

// --- communication closed in the middle of a transfer

TEST(ConsoleNetworkReadTest, ClosingDuringARawDownloadEndsItAndTheNextConnectionReadsFramesAgain) {
    Harness h;
    std::vector<int> abandoned;
    // Records the kind of each abandoned download.
    h.net.WhenDownloadAbandoned([&](int8_t kind) {
        abandoned.push_back(kind);
        return true;
    });
    FakeConnection server;
    h.net.ClientRead(server, NetFrameBytes(1, kNetMsgConfigImage, "T7312") + Patterned(1000, 1));
    ASSERT_EQ(h.net.TransferActive(), 1);
    h.net.RemoveConnection(server);
    // Removing the connection and then calling ForgetTransfers ends the download: the callback
    // hears of the image once and nothing remains.
    h.net.ForgetTransfers();
    EXPECT_EQ(abandoned, std::vector<int>{kTransferImage});
    EXPECT_EQ(h.net.TransferActive(), 0);
    EXPECT_EQ(h.net.TransferRemaining, 0);

    h.log.clear();
    FakeConnection again;
    h.net.ClientRead(again, NetFrameBytes(1, 3, "a"));
    EXPECT_EQ(h.log, EventLog{"frame 3 from 1: 61"}) << "not taken as the rest of the old image";
}

TEST(ConsoleNetworkReadTest, ClosingDuringAnUploadUndoesItAndConsolesAreWelcomedAgain) {
    UploadHarness h;
    // 300 bytes are one whole 206-byte block and 94 bytes of the next, so the file exists and the
    // relay flag is set.
    h.net.ServerRead(h.owner, UploadStream(Patterned(7312, 3)).first(300));
    ASSERT_EQ(h.flags.e2pRelayActive, 1);
    ASSERT_TRUE(QFile::exists(h.host.ProgramFile("Server.e2p")));
    // A raw download runs as well, so ForgetTransfers has to end both.
    h.net.StartRawDownload(kTransferImage, 5000);
    FakeConnection newcomer{"10.0.0.3"};
    // While the upload holds the network, a new console is refused.
    EXPECT_EQ(h.net.WelcomeConsole(newcomer, 130), ConsoleNetworkService::Welcome::Refused);

    h.net.ForgetTransfers();
    EXPECT_EQ(h.net.UploadOwner(), nullptr);
    EXPECT_EQ(h.net.NextUploadBlock(), 1);
    EXPECT_EQ(h.flags.e2pRelayActive, 0);
    EXPECT_FALSE(QFile::exists(h.host.ProgramFile("Server.e2p"))) << "no half image is left to load";
    EXPECT_EQ(h.net.WelcomeConsole(newcomer, 130), ConsoleNetworkService::Welcome::Welcomed);
}

} // namespace
} // namespace rudavi::test
