// The serial port on a pseudo-terminal: opening with the line settings, data both ways, the queues,
// time-outs, exclusive and failed opens, and the numbered failures.
#include "link/TSerialPort.h"
#include "support/CLocaleMessages.h"
#include "support/PtyPair.h"
#include "support/Unprivileged.h"
#include "support/Wait.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace rudavi {
namespace {

using test::PtyPair;
using test::RunUnprivileged;
using test::WaitUntil;

int OpenDescriptorCount() {
    return static_cast<int>(
        QDir("/proc/self/fd")
            .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs | QDir::Hidden)
            .size());
}

// The main window's port: 38400 bit/s, 8 data bits, no parity, one stop bit, no flow control.
struct PortOnPty {
    PtyPair pty;
    TSerialPort port;
    PortOnPty() {
        port.SetPort(pty.SlavePath());
        port.SetBaudRate(br38400);
    }
    void WaitForInput(int count) {
        ASSERT_TRUE(WaitUntil([&] { return port.InputCount() >= count; })) << port.InputCount();
    }
};

template <typename F> ESerialPort CatchSerialError(F f) {
    try {
        f();
    } catch (const ESerialPort& e) {
        return e;
    }
    ADD_FAILURE() << "no ESerialPort raised";
    return ESerialPort(0);
}

TEST(SerialPort, OpensRawWithTheExchangeLineSettingsAndRestoresTheTtyOnClose) {
    PortOnPty line;
    const termios before = line.pty.SlaveSettings();
    ASSERT_TRUE(before.c_lflag & ICANON); // a fresh pseudo-terminal starts in line mode

    line.port.Open();
    ASSERT_TRUE(line.port.Connected());
    EXPECT_GE(line.port.Handle(), 0);
    const termios tio = line.pty.SlaveSettings();
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_TRUE(tio.c_cflag & CLOCAL);
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tio.c_iflag & (ICRNL | IXON | IXOFF));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    EXPECT_EQ(line.pty.SlaveSpeed(), 38400);
    EXPECT_TRUE(line.port.Signals().IsEmpty()); // a pseudo-terminal has no modem lines

    line.port.Close();
    EXPECT_FALSE(line.port.Connected());
    EXPECT_EQ(line.port.Handle(), -1);
    EXPECT_TRUE(line.pty.SlaveSettings().c_lflag & ICANON);
}

TEST(SerialPort, BytesTravelUnchangedBothWays) {
    PortOnPty line;
    line.port.Open();
    // Every byte value, including the Xon/Xoff characters, CR/LF and the frame end, passes unchanged.
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(char(i));

    EXPECT_EQ(line.port.WriteStr(all), 256);
    EXPECT_EQ(line.pty.Read(256), all);

    line.pty.Write(all);
    line.WaitForInput(256);
    EXPECT_EQ(line.port.InputCount(), 256);
    QByteArray got;
    EXPECT_EQ(line.port.ReadStr(got, 300), 256); // a read of more than is there returns what is there
    EXPECT_EQ(got, all);
    EXPECT_EQ(line.port.InputCount(), 0);
}

TEST(SerialPort, BytesWrittenJustBeforeCloseStillReachTheLine) {
    // The link's last act is a "link closed" command to the exchange, written just before the port
    // closes: closing must not throw it away.
    PortOnPty line;
    line.port.Open();
    const QByteArray lastFrame = QByteArray::fromHex("000B FD F8 FE");
    EXPECT_EQ(line.port.WriteStr(lastFrame), lastFrame.size());
    line.port.Close();
    EXPECT_EQ(line.pty.Read(lastFrame.size(), 1000), lastFrame);
}

TEST(SerialPort, EmptyTransfersIssueNoRequest) {
    PortOnPty line;
    line.port.Open();
    EXPECT_EQ(line.port.WriteStr(QByteArray()), 0);
    EXPECT_EQ(line.port.Write("x", 0), 0);
    QByteArray text = "stale";
    EXPECT_EQ(line.port.ReadStr(text, 0), 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(line.pty.Read(1, 50).isEmpty());
}

TEST(SerialPort, ClearBufferDiscardsWhatWaits) {
    PortOnPty line;
    line.port.Open();
    line.pty.Write("\x01\x02\x03\x04");
    line.WaitForInput(4);
    line.port.ClearBuffer(false, true); // output only: the input stays
    EXPECT_EQ(line.port.InputCount(), 4);
    line.port.ClearBuffer(true, false);
    EXPECT_EQ(line.port.InputCount(), 0);
    uint8_t byte = 0;
    EXPECT_EQ(line.port.Read(&byte, 1), 0); // default time-outs: a read returns at once with what is there
}

TEST(SerialPort, DiscardNullDropsNullBytes) {
    PortOnPty line;
    line.port.SetDiscardNull(true);
    line.port.Open();
    line.pty.Write(QByteArray("a\0b\0\0c", 6));
    line.WaitForInput(6);
    QByteArray got;
    EXPECT_EQ(line.port.ReadStr(got, 6), 3);
    EXPECT_EQ(got, "abc");
}

TEST(SerialPort, SettingPortOnAnOpenPortReopensOnTheNewDevice) {
    PortOnPty first;
    PtyPair second;
    first.port.Open();
    int opens = 0;
    int closes = 0;
    first.port.OnAfterOpen = [&](TCustomSerialPort&) { ++opens; };
    first.port.OnAfterClose = [&](TCustomSerialPort&) { ++closes; };

    first.port.SetPort(second.SlavePath());
    EXPECT_TRUE(first.port.Connected());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);
    first.port.WriteStr("new");
    EXPECT_EQ(second.Read(3), "new");
    EXPECT_TRUE(first.pty.Read(3, 50).isEmpty());

    // The first device is free again.
    TSerialPort other;
    other.SetPort(first.pty.SlavePath());
    EXPECT_NO_THROW(other.Open());
}

TEST(SerialPort, AMissingPortRaisesCodeOneNamingThePortAndLeavesNothingOpen) {
    const test::CLocaleMessages english; // the component's own English texts
    TSerialPort port;
    port.SetPort("/dev/ttyRudaviMissing7");
    bool opened = false;
    port.OnAfterOpen = [&](TCustomSerialPort&) { opened = true; };
    const int descriptors = OpenDescriptorCount();
    const ESerialPort error = CatchSerialError([&] { port.Open(); });
    EXPECT_EQ(error.ErrorCode(), 1);
    EXPECT_EQ(error.OsErrorCode(), ENOENT);
    EXPECT_TRUE(error.Message().startsWith("Unable to open com port: \"/dev/ttyRudaviMissing7\""))
        << error.Message().toStdString();
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(opened);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST(SerialPort, ComNamesOpenTheMatchingTtyS) {
    TSerialPort port;
    port.SetPort("COM250");
    const ESerialPort error = CatchSerialError([&] { port.Open(); });
    EXPECT_EQ(error.ErrorCode(), 1);
    EXPECT_TRUE(error.Message().contains("\"COM250\" (/dev/ttyS249)")) << error.Message().toStdString();
}

TEST(SerialPort, AFileThatIsNoTerminalIsRefused) {
    TSerialPort port;
    port.SetPort("/dev/null");
    const int descriptors = OpenDescriptorCount();
    const ESerialPort error = CatchSerialError([&] { port.Open(); });
    EXPECT_EQ(error.ErrorCode(), 1);
    EXPECT_EQ(error.OsErrorCode(), ENOTTY);
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// Root opens every device, so under root the open is tried as the user "nobody".
TEST(SerialPort, APermissionProblemNamesTheDialoutGroup) {
    const test::CLocaleMessages english; // the component's own English texts
    PtyPair pty;
    ASSERT_EQ(chmod(pty.SlavePath().toLocal8Bit().constData(), 0), 0);
    RunUnprivileged([&] {
        TSerialPort port;
        port.SetPort(pty.SlavePath());
        const ESerialPort error = CatchSerialError([&] { port.Open(); });
        EXPECT_EQ(error.ErrorCode(), 1);
        EXPECT_EQ(error.OsErrorCode(), EACCES);
        EXPECT_TRUE(error.Message().contains("\"dialout\" group")) << error.Message().toStdString();
        EXPECT_FALSE(port.Connected());
    });
}

TEST(SerialPort, TheSamePortCannotBeOpenedTwice) {
    const test::CLocaleMessages english; // the component's own English texts
    PortOnPty line;
    line.port.Open();
    TSerialPort second;
    second.SetPort(line.pty.SlavePath());
    const ESerialPort error = CatchSerialError([&] { second.Open(); });
    EXPECT_EQ(error.ErrorCode(), 1);
    EXPECT_EQ(error.OsErrorCode(), EBUSY);
    EXPECT_TRUE(error.Message().contains("in use")) << error.Message().toStdString();
    EXPECT_FALSE(second.Connected());
    // The first one is untouched.
    line.port.WriteStr("ok");
    EXPECT_EQ(line.pty.Read(2), "ok");
    line.port.Close();
    EXPECT_NO_THROW(second.Open());
}

TEST(SerialPort, SpeedsAndLineSettingsReachTheDevice) {
    PortOnPty line;
    line.port.SetBaudRate(brCustom);
    line.port.SetCustomBaudRate(250000);
    line.port.Open();
    EXPECT_EQ(line.pty.SlaveSpeed(), 250000);

    line.port.SetBaudRate(br14400); // no B-constant: BOTHER
    EXPECT_EQ(line.pty.SlaveSpeed(), 14400);
    line.port.SetBaudRate(br115200);
    EXPECT_EQ(line.pty.SlaveSpeed(), 115200);

    line.port.SetStopBits(sbTwoStopBits);
    line.port.FlowControl().SetFlowControl(fcSoftware);
    const termios tio = line.pty.SlaveSettings();
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_EQ(tio.c_cc[VSTART], 17);
    EXPECT_EQ(tio.c_cc[VSTOP], 19);
}

TEST(SerialPort, ALineSettingTheDeviceCannotTakeIsReportedNotIgnored) {
    // A pseudo-terminal carries no parity bit: the device keeps 8 bits without parity, and the port says
    // so instead of running on with settings it does not have.
    PortOnPty line;
    line.port.Open();
    const ESerialPort error = CatchSerialError([&] { line.port.Parity().SetBits(prEven); });
    EXPECT_EQ(error.ErrorCode(), 7);
    EXPECT_EQ(error.OsErrorCode(), EINVAL);
    EXPECT_FALSE(line.pty.SlaveSettings().c_cflag & PARENB);
    EXPECT_TRUE(line.port.Connected());
}

TEST(SerialPort, AnUnusableSpeedRaisesCodeSevenAndTheOpenFailsCleanly) {
    PortOnPty line;
    line.port.SetBaudRate(brCustom);
    line.port.SetCustomBaudRate(0);
    const int descriptors = OpenDescriptorCount();
    const ESerialPort error = CatchSerialError([&] { line.port.Open(); });
    EXPECT_EQ(error.ErrorCode(), 7);
    EXPECT_FALSE(line.port.Connected());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    line.port.SetCustomBaudRate(9600);
    EXPECT_NO_THROW(line.port.Open());
}

TEST(SerialPort, ClosedPortRaisesTheNumberedFailures) {
    TSerialPort port;
    uint8_t byte = 0;
    const std::pair<int, std::function<void()>> cases[] = {
        {2, [&] { port.WriteStr("x"); }},           {3, [&] { port.Read(&byte, 1); }},
        {5, [&] { port.ClearBuffer(true, true); }}, {10, [&] { port.InputCount(); }},
        {10, [&] { port.LastErrors(); }},           {11, [&] { port.Signals(); }},
    };
    for (const auto& [code, call] : cases) {
        const ESerialPort error = CatchSerialError(call);
        EXPECT_EQ(error.ErrorCode(), code);
        EXPECT_EQ(error.OsErrorCode(), EBADF);
    }
    EXPECT_NO_THROW(port.Close()); // closing a closed port does nothing
}

TEST(SerialPort, SyncMethodCannotChangeWhileOpen) {
    PortOnPty line;
    line.port.Open();
    const ESerialPort error = CatchSerialError([&] { line.port.SetSyncMethod(smNone); });
    EXPECT_EQ(error.ErrorCode(), 14);
    EXPECT_EQ(error.OsErrorCode(), -1);
    EXPECT_EQ(error.Message(), ESerialPort::CodeText(14));
    EXPECT_EQ(line.port.SyncMethod(), smThreadSync);
}

TEST(SerialPort, ReadTimeouts) {
    PortOnPty line;
    line.port.Open();
    uint8_t buffer[16];

    // Wait for the first byte up to the constant, then return with what has come.
    line.port.Timeouts().SetReadInterval(-1);
    line.port.Timeouts().SetReadTotalMultiplier(-1);
    line.port.Timeouts().SetReadTotalConstant(60);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(line.port.Read(buffer, 4), 0);
    EXPECT_GE(timer.elapsed(), 55);

    // Bytes that come while it waits end the wait. The limit is generous: when the writing thread gets to
    // run is up to the machine's load, and the read returns as soon as they are there.
    line.port.Timeouts().SetReadTotalConstant(30000);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        line.pty.Write("ab");
    });
    EXPECT_EQ(line.port.Read(buffer, 4), 2);
    later.join();
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 2), "ab");

    // A total limit: whatever arrived when it passes.
    line.port.Timeouts().SetReadInterval(0);
    line.port.Timeouts().SetReadTotalMultiplier(0);
    line.port.Timeouts().SetReadTotalConstant(80);
    line.pty.Write("xyz");
    line.WaitForInput(3);
    timer.restart();
    EXPECT_EQ(line.port.Read(buffer, 10), 3);
    EXPECT_GE(timer.elapsed(), 75);

    // An interval limit: the read ends when the line has been quiet that long after a byte.
    line.port.Timeouts().SetReadInterval(20);
    line.port.Timeouts().SetReadTotalConstant(0);
    line.pty.Write("pq");
    line.WaitForInput(2);
    EXPECT_EQ(line.port.Read(buffer, 10), 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 2), "pq");
}

TEST(SerialPort, AWriteLongerThanTheDriverTakesIsCompletedNotCut) {
    PortOnPty line;
    line.port.Timeouts().SetWriteTotalMultiplier(0);
    line.port.Timeouts().SetWriteTotalConstant(10000);
    line.port.Open();
    QByteArray block(300000, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i) block[i] = char(i * 7);
    QByteArray received;
    std::thread reader([&] { received = line.pty.Read(static_cast<int>(block.size()), 10000); });
    EXPECT_EQ(line.port.WriteStr(block), block.size());
    reader.join();
    EXPECT_EQ(received, block);
}

TEST(SerialPort, AWriteThatCannotFinishInTimeRaisesCodeTwo) {
    const test::CLocaleMessages english; // the component's own English texts
    PortOnPty line;
    line.port.Timeouts().SetWriteTotalMultiplier(0);
    line.port.Timeouts().SetWriteTotalConstant(50);
    line.port.Open();
    const QByteArray block(1 << 20, 'z'); // the far end reads nothing: the queues fill up
    const ESerialPort error = CatchSerialError([&] { line.port.WriteStr(block); });
    EXPECT_EQ(error.ErrorCode(), 2);
    EXPECT_EQ(error.OsErrorCode(), ETIMEDOUT);
    EXPECT_TRUE(error.Message().contains("bytes sent")) << error.Message().toStdString();
    EXPECT_TRUE(line.port.Connected());
}

TEST(SerialPort, TheLinkObjectWorksThroughTheLinkPortInterface) {
    PortOnPty line;
    LinkPort& port = line.port;
    EXPECT_FALSE(port.IsOpen());
    port.Open();
    EXPECT_TRUE(port.IsOpen());
    line.pty.Write("junk");
    line.WaitForInput(4);
    port.ClearBuffers();
    EXPECT_EQ(line.port.InputCount(), 0);
    port.WriteBytes(QByteArray("\x00\x0a\xff\xf7\xfe", 5));
    EXPECT_EQ(line.pty.Read(5), QByteArray("\x00\x0a\xff\xf7\xfe", 5));
    line.pty.Write("\xfb\xfe");
    line.WaitForInput(2);
    uint8_t bytes[4] = {};
    EXPECT_EQ(port.ReadBytes(bytes, 4), 2);
    EXPECT_EQ(bytes[0], 0xFB);
    EXPECT_EQ(bytes[1], 0xFE);
}

TEST(SerialPort, ConnectedWhileLoadingOpensAtLoaded) {
    PortOnPty line;
    line.port.BeginLoading();
    line.port.SetConnected(true);
    EXPECT_FALSE(line.port.Connected());
    line.port.Loaded();
    EXPECT_TRUE(line.port.Connected());
    line.port.SetConnected(false);
    EXPECT_FALSE(line.port.Connected());
}

TEST(SerialPort, AHungUpLineFailsReadsWithTheSystemReason) {
    // A line that has hung up (a USB adapter pulled, the far end of a pseudo-terminal closed) is a failure,
    // not an empty read: a caller waiting for an answer learns that none can come.
    PortOnPty line;
    line.port.Open();
    line.pty.CloseMaster();
    uint8_t byte = 0;
    const ESerialPort error = CatchSerialError([&] { line.port.Read(&byte, 1); });
    EXPECT_EQ(error.ErrorCode(), 3);
    EXPECT_EQ(error.OsErrorCode(), EIO);
    EXPECT_TRUE(error.Message().contains(line.pty.SlavePath())) << error.Message().toStdString();
    EXPECT_NO_THROW(line.port.Close());
    EXPECT_FALSE(line.port.Connected());
}

} // namespace
} // namespace rudavi
