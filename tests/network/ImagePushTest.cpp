// The server station's push of the configuration image and the state snapshot to its consoles.
#include "link/TransferFlags.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkTestSupport.h"
#include "network/ReadFileToString.h"
#include "network/StateSnapshot.h"

#include <QDir>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// Station 40 is the slot code 10 belongs to, and `a` is registered with code 10, so the tests that
// name 40 as the image's owner make `a` the uploader.
constexpr uint8_t kUploader = 40;

// A server with three consoles: `a` (code 10), `b` (code 30) and `fresh`, which is connected but
// never registered. A remote link is added, and two table values are set so the snapshot is built
// from them.
struct Push {
    Push() : net(host, flags, host) {
        host.slotOfCode[10] = kUploader;
        host.tables.ExtensionHuntGroups[3] = 2;
        host.tables.ringingTrunk = 5;
        for (FakeConnection* c : {&a, &b, &fresh}) net.AddConnection(*c);
        net.RegisterClient(a, 10, kUploader);
        net.RegisterClient(b, 30, 30);
        net.SetRemoteLink(&remote);
    }
    // The expected state frames, in the order the push sends them: each refresh header is followed
    // by its snapshot.
    QByteArray Snapshot() const {
        return NetFrameBytes(1, kNetMsgRefreshPa, "201") + RefreshPaSnapshot(host.tables) +
               NetFrameBytes(1, kNetMsgRefresh, "2256") + RefreshSnapshot(host.tables);
    }
    // The size frame and then the image bytes; the push never sends the size frame without the
    // bytes.
    QByteArray Image() const { return NetFrameBytes(1, kNetMsgConfigImage, "T7312") + host.image; }
    // Writes the file the push compares with the host's image. Bytes that differ from the image
    // make the push add the refresh and reload frames.
    void WriteImageFile(const QByteArray& bytes) {
        QFile file(host.ProgramFile("pabx.e2p"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    FakeNetworkHost host;
    TransferFlags flags;
    ConsoleNetworkService net;
    FakeConnection a{"10.0.0.1"}, b{"10.0.0.2"}, fresh{"10.0.0.3"}, remote{"10.9.9.9"};
};

// Sent after the image only when the file on disk differed from it.
const QByteArray kRefresh = NetFrameBytes(1, kNetMsgProceed, "REFRESH");
const QByteArray kReload = NetFrameBytes(1, kNetMsgProceed, "NovaE2p");

// With no file present, the push writes the image to the file and no refresh or reload frames
// follow.
TEST(ImagePushTest, MissingFileIsWrittenAndSentUnchanged) {
    Push p;
    p.net.SendE2pToClients();
    EXPECT_EQ(ReadFileToString(p.host.ProgramFile("pabx.e2p"), 0), p.host.image);
    const QByteArray expected = p.Snapshot() + p.Image();
    EXPECT_EQ(ToHex(p.a.sent), ToHex(expected));
    EXPECT_EQ(p.b.sent, expected);
    EXPECT_EQ(p.remote.sent, expected);
    EXPECT_TRUE(p.fresh.sent.isEmpty()) << "not registered";
}

TEST(ImagePushTest, ChangedImageIsReloadedByEveryConsole) {
    Push p;
    p.WriteImageFile(QByteArray(7312, 'x'));
    p.net.SendE2pToClients();
    EXPECT_EQ(ReadFileToString(p.host.ProgramFile("pabx.e2p"), 0), p.host.image);
    EXPECT_EQ(p.a.sent, p.Snapshot() + p.Image() + kRefresh + kReload);
    EXPECT_EQ(p.b.sent, p.Snapshot() + p.Image() + kRefresh + kReload);
    // The remote link gets the two proceed frames in the reverse order from the consoles.
    EXPECT_EQ(p.remote.sent, p.Snapshot() + p.Image() + kReload + kRefresh);
}

// With the relay active and owner 40, `a` is spared refresh and reload while `b` still gets them.
TEST(ImagePushTest, TheUploaderIsNotToldToReload) {
    Push p;
    p.WriteImageFile(QByteArray(7312, 'x'));
    p.flags.e2pRelayActive = 1;
    p.flags.e2pOwner = kUploader;
    p.net.SendE2pToClients();
    EXPECT_EQ(p.a.sent, p.Snapshot() + p.Image());
    EXPECT_EQ(p.b.sent, p.Snapshot() + p.Image() + kRefresh + kReload);
}

// Owner 199 matches no registered console, so no console gets anything; the remote link still gets
// the snapshot and the image.
TEST(ImagePushTest, AnUploaderWithoutASlotStopsThePushToConsoles) {
    Push p;
    p.flags.e2pRelayActive = 1;
    p.flags.e2pOwner = 199; // no code of the number plan reaches it
    p.net.SendE2pToClients();
    EXPECT_TRUE(p.a.sent.isEmpty());
    EXPECT_TRUE(p.b.sent.isEmpty());
    EXPECT_EQ(p.remote.sent, p.Snapshot() + p.Image());
}

TEST(ImagePushTest, NoSizeFrameWithoutTheImageBytes) {
    Push p;
    // A directory at the file's path makes both read and write fail, so only the snapshot goes
    // out.
    ASSERT_TRUE(QDir(p.host.folder.path()).mkdir("pabx.e2p")); // can be neither read nor written
    p.net.SendE2pToClients();
    EXPECT_EQ(p.a.sent, p.Snapshot());
    EXPECT_EQ(p.remote.sent, p.Snapshot());
}

TEST(ImagePushTest, ShortFileIsRewrittenFromTheImage) {
    Push p;
    p.WriteImageFile(p.host.image.first(1000));
    p.net.SendE2pToClients();
    EXPECT_EQ(ReadFileToString(p.host.ProgramFile("pabx.e2p"), 0), p.host.image);
    EXPECT_TRUE(p.a.sent.startsWith(p.Snapshot() + p.Image()));
}

// The push held back from the billing peer is delivered when its download ends, and only once; the
// peer is cleared afterwards.
TEST(ImagePushTest, BillingDownloadPeerGetsThePushWhenItsDownloadEnds) {
    Push p;
    p.WriteImageFile(QByteArray(7312, 'x'));
    p.net.StartBillingDownload(p.b);
    p.net.SendE2pToClients();
    EXPECT_TRUE(p.b.sent.isEmpty());
    p.net.EndBillingDownload();
    EXPECT_EQ(p.b.sent, p.Snapshot() + p.Image() + kRefresh + kReload);
    EXPECT_EQ(p.net.BillingDownloadPeer(), nullptr);
    p.b.TakeSent();
    p.net.EndBillingDownload();
    EXPECT_TRUE(p.b.sent.isEmpty()) << "once";
}

TEST(ImagePushTest, NothingOnAConsoleStationOrWithTheNetworkOff) {
    Push p;
    p.host.networkOn = false;
    p.net.SendE2pToClients();
    p.host.networkOn = true;
    p.host.server = false;
    p.net.SendE2pToClients();
    EXPECT_TRUE(p.a.sent.isEmpty());
    EXPECT_TRUE(p.remote.sent.isEmpty());
}

// A second argument of 0 reads the whole file and 2 reads the first two bytes. Zero bytes are
// kept, and a missing file gives an empty result.
TEST(ImagePushTest, ReadFileToStringKeepsEveryByte) {
    Push p;
    p.WriteImageFile(Hex("00 5A A5 00 FF"));
    EXPECT_EQ(ToHex(ReadFileToString(p.host.ProgramFile("pabx.e2p"), 0)), "00 5A A5 00 FF");
    EXPECT_EQ(ToHex(ReadFileToString(p.host.ProgramFile("pabx.e2p"), 2)), "00 5A");
    EXPECT_TRUE(ReadFileToString(p.host.ProgramFile("none"), 0).isEmpty());
}

} // namespace
} // namespace rudavi::test
