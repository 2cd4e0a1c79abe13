// The command dispatcher: frames in, files, link fields and calls on the program's windows out.
#include "link/DispatcherFixture.h"
#include "support/LinkStates.h"
#include "support/WriteFaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace rudavi;
using namespace rudavi::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// --- files written from the exchange's data ----------------------------------------------------------

struct FileCase {
    const char* name;
    uint8_t command;
    const char* data;
    const char* file;
    const char* written; // bytes appended, hex
};

class DispatcherFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(DispatcherFiles, AppendsTheDataToItsFile) {
    const FileCase& c = GetParam();
    DispatcherFixture f;
    f.Dispatch(c.command, c.data);
    f.Dispatch(c.command, c.data); // a second frame is appended after the first (38 excepted below)
    const QByteArray once = Hex(c.written);
    // The second of two identical frames is written again for every command but 38. There the
    // first byte is a sequence number, and a record that repeats the last one is dropped. So "07
    // 10 20" sent twice leaves only "10 20" in logpdig.bin.
    EXPECT_EQ(ToHex(f.FileBytes(c.file)), ToHex(c.command == 38 ? once : once + once));
}

// Each case is named by its name field. Kind 5 drops three leading bytes. Kinds 6 and 7 drop only
// the kind byte. Kind 9 goes to deppdig.bin whole. Command 38 drops its sequence byte, while
// commands 0, 39 and 53 write the data unchanged.
INSTANTIATE_TEST_SUITE_P(
    Commands, DispatcherFiles,
    ::testing::Values(FileCase{"PostReport", 0, "50 4F 53 54 0D 0A", "post.txt", "50 4F 53 54 0D 0A"},
                      FileCase{"Message", 39, "53 54 41 52 54", "mensagem.txt", "53 54 41 52 54"},
                      // kind 5: a 16-bit address follows the kind; the memory from the fourth byte on
                      FileCase{"RamDump", 37, "05 12 34 01 02 03 04 05 06 07", "ram.bin",
                               "01 02 03 04 05 06 07"},
                      FileCase{"MatrixDump", 37, "06 AA BB", "matriz.bin", "AA BB"},
                      FileCase{"CodecDump", 37, "07 CC", "codec.bin", "CC"},
                      FileCase{"OtherDump", 37, "09 01 02 03 04 05 06 07 08 09", "deppdig.bin",
                               "09 01 02 03 04 05 06 07 08 09"},
                      FileCase{"LogRecordRepeated", 38, "07 10 20", "logpdig.bin", "10 20"},
                      FileCase{"Trace", 53, "FE FB 00", "logtrdig.bin", "FE FB 00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Trace through the four records. "00 01": sequence 0 and no earlier record, so 01 is written. "00
// 02": 0 equals the last sequence, so it is dropped. "01 03": sequence 1 is new, so 03 is written.
// "00 04": 0 differs from the last sequence 1, so 04 is written.
TEST(DispatcherFilesTest, LogRecordsAreKeptUntilTheSequenceRepeats) {
    DispatcherFixture f;
    f.Dispatch(38, "00 01"); // sequence 0 first: nothing came before, so it is kept
    f.Dispatch(38, "00 02"); // repetition
    f.Dispatch(38, "01 03");
    f.Dispatch(38, "00 04"); // a new record that happens to reuse 0
    EXPECT_EQ(ToHex(f.FileBytes("logpdig.bin")), "01 03 04");
    // The dispatcher keeps the sequence byte of the last record it took. After the trace above,
    // that is the final record's 0.
    EXPECT_EQ(f.dispatcher->LastLogpSequence(), 0);
}

// Dumps and log records too short for their headers must leave no stray bytes. They also must not
// move the log sequence.
TEST(DispatcherFilesTest, ShortDumpsWriteNothingBeyondTheirData) {
    DispatcherFixture f;
    f.Dispatch(37, "05 12"); // kind 5 without its memory bytes
    f.Dispatch(37, "");
    f.Dispatch(38, "");
    // A kind 5 dump with only its kind and address bytes has no memory to add to ram.bin.
    EXPECT_TRUE(f.FileBytes("ram.bin").isEmpty());
    EXPECT_FALSE(f.FileExists("deppdig.bin"));
    EXPECT_FALSE(f.FileExists("logpdig.bin"));
    // Minus one is the value before any log record has been taken. An empty command 38 frame
    // leaves it there.
    EXPECT_EQ(f.dispatcher->LastLogpSequence(), -1);
}

TEST(DispatcherFilesTest, AFileThatCannotBeWrittenIsSkipped) {
    DispatcherFixture f;
    // A folder where the file should be: the append fails, the post window still gets the report.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("post.txt"));
    // The failed append is reported as false rather than thrown. That is why the report still
    // reaches its window below.
    EXPECT_FALSE(f.dispatcher->AppendToFile("post.txt", "x"));
    // This clears the log, so that only the events of the command 0 frame are checked.
    f.TakeLog();
    f.Dispatch(0, "41");
    EXPECT_THAT(f.TakeLog(), ElementsAre("SetTrayIconState 30 replace", "ShowPostReport 41"));
}

// Command 0 sets the tray state 30 with replace, then shows the report. Command 39 sets 29 with
// keep, then shows the message. The order within each pair is part of what is checked.
TEST(DispatcherFilesTest, PostAndMessageWindowsAndTray) {
    DispatcherFixture f;
    f.Dispatch(0, "41 42");
    f.Dispatch(39, "43");
    EXPECT_THAT(f.TakeLog(), ElementsAre("SetTrayIconState 30 replace", "ShowPostReport 41 42",
                                         "SetTrayIconState 29 keep", "ShowPabxMessage 43"));
}

// --- image file patches ---------------------------------------------------------------------------------

class PatchE2pFileTest : public ::testing::Test {
protected:
    // The disk the dispatcher patches its files on: it fails nothing until a test says so.
    FaultyFileSteps disk;
    // The fixture is built for the server station and routes its file patches through this
    // injectable disk.
    DispatcherFixture f{kServerStationAddress, disk};
    QByteArray Block(int size, char fill) { return QByteArray(size, fill); }
};

// With no file on disk, the dispatcher first saves one from the configuration image held in
// memory. It then writes block 1 of 200 bytes at offset 200.
TEST_F(PatchE2pFileTest, AMissingFileIsMadeFromTheImageThenPatched) {
    f.config.Image()[0] = 0x5A;
    ASSERT_TRUE(f.dispatcher->PatchE2pFile("Client.e2p", Block(200, 'b'), 200, 1));
    const QByteArray file = f.FileBytes("Client.e2p");
    // The image is 7312 bytes, that is 36 blocks of 200 followed by one of 112.
    ASSERT_EQ(file.size(), 7312);
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 0x5A); // from the image in memory
    EXPECT_EQ(file.mid(200, 200), Block(200, 'b'));
    // The bytes just before and after the patch still hold the image's zeros, so only offsets 200
    // to 399 changed.
    EXPECT_EQ(file[199], '\0');
    EXPECT_EQ(file[400], '\0');
    // The only window call is the save that created the missing file from the image.
    EXPECT_THAT(f.TakeLog(), ElementsAre("SaveCfgFile Client.e2p"));
}

// A block's offset is its index times its count. Blocks 0 to 35 fill 0 to 7199. The last frame
// sets bit 7 of the index, and 0x80 | 36 still places its 112 bytes at 36 × 200 = 7200, ending
// exactly at 7312.
TEST_F(PatchE2pFileTest, BlocksOf200FillTheImageAndTheLastEndsIt) {
    for (int i = 0; i < 36; ++i)
        ASSERT_TRUE(f.dispatcher->PatchE2pFile("Client.e2p", Block(200, static_cast<char>('A' + i % 26)), 200,
                                               static_cast<uint8_t>(i)));
    ASSERT_TRUE(f.dispatcher->PatchE2pFile("Client.e2p", Block(112, 'z'), 112, 0x80 | 36));
    const QByteArray file = f.FileBytes("Client.e2p");
    ASSERT_EQ(file.size(), 7312);
    EXPECT_EQ(file.mid(0, 200), Block(200, 'A'));
    EXPECT_EQ(file.mid(7000, 200), Block(200, 'A' + 35 % 26));
    EXPECT_EQ(file.mid(7200), Block(112, 'z'));
}

// A patch that fails any bound check returns false and leaves the file as it was. A whole-image
// patch at index 0 is still accepted.
TEST_F(PatchE2pFileTest, PatchesBeyondTheImageAreRefusedAndLeaveTheFile) {
    ASSERT_TRUE(f.dispatcher->PatchE2pFile("Client.e2p", Block(10, 'a'), 10, 0));
    const QByteArray before = f.FileBytes("Client.e2p");
    EXPECT_FALSE(f.dispatcher->PatchE2pFile("Client.e2p", Block(200, 'x'), 200, 37)); // 7400..7599
    EXPECT_FALSE(f.dispatcher->PatchE2pFile("Client.e2p", Block(250, 'x'), 250, 29)); // 7250..7499
    // A count larger than the data given is refused, as is a negative count on the next line.
    EXPECT_FALSE(f.dispatcher->PatchE2pFile("Client.e2p", Block(10, 'x'), 20, 0));    // more than the data
    EXPECT_FALSE(f.dispatcher->PatchE2pFile("Client.e2p", Block(10, 'x'), -1, 0));
    // Index 0x80 is block 0 marked as last. A count of 7312 covers 0 to 7311, exactly the image.
    EXPECT_TRUE(f.dispatcher->PatchE2pFile("Client.e2p", Block(7312, 'y'), 7312, 0x80)); // the whole image
    EXPECT_EQ(f.FileBytes("Client.e2p"), Block(7312, 'y'));
    EXPECT_NE(before, f.FileBytes("Client.e2p"));
}

// An existing file whose size is not the image size is not patched. Its five bytes stay as they
// were.
TEST_F(PatchE2pFileTest, AFileThatIsNotAnImageIsNotPatched) {
    QFile file(QDir(f.dir.path()).filePath("Client.e2p"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();
    EXPECT_FALSE(f.dispatcher->PatchE2pFile("Client.e2p", Block(10, 'a'), 10, 0));
    EXPECT_EQ(f.FileBytes("Client.e2p"), "short");
}

TEST_F(PatchE2pFileTest, AnImageThatCannotBeSavedIsReported) {
    // The missing file cannot be saved from the image, so the patch fails before anything is
    // written.
    f.services.failSave = true;
    EXPECT_FALSE(f.dispatcher->PatchE2pFile("Client.e2p", Block(10, 'a'), 10, 0));
    EXPECT_FALSE(f.FileExists("Client.e2p"));
}

// The patched image is written whole: a write that fails at any step (injected, so that it fails for
// root too) leaves the file with the bytes it had, and the reason names it.
TEST_F(PatchE2pFileTest, APatchThatCannotBeWrittenKeepsTheOldFile) {
    // The error text must carry this full path.
    const QString path = QDir(f.dir.path()).filePath("Client.e2p");
    // Block 0 is written first, so that each failed attempt below has known bytes to keep.
    ASSERT_TRUE(f.dispatcher->PatchE2pFile("Client.e2p", Block(200, 'a'), 200, 0));
    const QByteArray old = f.FileBytes("Client.e2p");
    // Each write fault is injected at its step and after its byte count. The patch must fail, the
    // fault must be hit exactly once, and the error must name both the path and the reason. The
    // file must keep its bytes, and no other file may be left in the folder.
    for (const auto& c : kWriteFaults) {
        SCOPED_TRACE(c.name);
        QString error;
        disk.Fail(c.step, c.afterBytes, c.error);
        EXPECT_FALSE(f.dispatcher->PatchE2pFile("Client.e2p", Block(200, 'b'), 200, 1, &error));
        EXPECT_EQ(disk.Hits(), 1);
        // Heal clears the fault, so the next round and the final patch run on a working disk.
        disk.Heal();
        EXPECT_TRUE(error.contains(path)) << Str(error);
        EXPECT_TRUE(error.contains(ErrorReason(c.error))) << Str(error);
        EXPECT_EQ(f.FileBytes("Client.e2p"), old);
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Client.e2p"});
    }
    // Once healed, the same block 1 lands after block 0, so the failed attempts left the file
    // fully patchable.
    ASSERT_TRUE(f.dispatcher->PatchE2pFile("Client.e2p", Block(200, 'b'), 200, 1));
    EXPECT_EQ(f.FileBytes("Client.e2p").mid(0, 400), Block(200, 'a') + Block(200, 'b'));
}

// Both bound refusals put the file's full path in the error text. So does a failed save of a file
// that does not exist yet.
TEST_F(PatchE2pFileTest, ARefusedPatchNamesTheFile) {
    const QString path = QDir(f.dir.path()).filePath("Client.e2p");
    ASSERT_TRUE(f.dispatcher->PatchE2pFile("Client.e2p", Block(10, 'a'), 10, 0));
    const struct {
        const char* name;
        QByteArray data;
        int count;
        uint8_t index;
    } cases[] = {{"beyond the image", Block(200, 'x'), 200, 37},
                 {"more than the data", Block(10, 'x'), 20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(f.dispatcher->PatchE2pFile("Client.e2p", c.data, c.count, c.index, &error));
        EXPECT_TRUE(error.contains(path)) << Str(error);
    }
    QString error;
    f.services.failSave = true;
    EXPECT_FALSE(f.dispatcher->PatchE2pFile("Other.e2p", Block(10, 'a'), 10, 0, &error));
    EXPECT_TRUE(error.contains(QDir(f.dir.path()).filePath("Other.e2p"))) << Str(error);
}

// --- commands for the windows and transfers --------------------------------------------------------------

// The transfers know which of them announced a sending; the command the link acknowledged last may be
// a console command relayed in between, so it decides nothing.
TEST(DispatcherCommandsTest, ReadyForTheBlocksGoesToTheTransfersWhateverWasAcknowledgedLast) {
    DispatcherFixture f;
    // Each of these commands is sent as the station's own and acknowledged, so that it becomes the
    // link's last command before command 15 arrives.
    for (uint8_t last : {14, 19, 16, 35}) {
        // The exchange acknowledged `last` (a command of this station's own with no follow-up here).
        f.link->SendPabxCommand(last, {}, f.link->OwnAddress());
        f.link->OnLinkAckNak(kLinkAck);
        f.TakeLog();
        ASSERT_EQ(f.link->LastCommand(), last);
        // Command 15 carries no data. It must reach the transfers whichever command the link
        // recorded last.
        f.Dispatch(15, "");
        // The first block starts its own reply window when it goes out; the recorded transfer sends
        // none, and with nothing queued no timer runs.
        EXPECT_FALSE(f.host.timer.enabled);
        EXPECT_TRUE(f.link->SendQueue().empty());
        EXPECT_THAT(f.TakeLog(), ElementsAre("OnTransferReady")) << int(last);
    }
}

TEST(DispatcherCommandsTest, FacilityDataAndCellDetailsGoToTheirWindows) {
    DispatcherFixture f;
    f.Dispatch(22, "01 02");
    f.Dispatch(30, "03");
    EXPECT_THAT(f.TakeLog(), ElementsAre("OnFacilityData 01 02", "OnCellDetails 03"));
}

// The dispatcher catches what a receiver throws. The frame that threw logs nothing, and the next
// frame is still delivered.
TEST(DispatcherCommandsTest, AReceiverThatThrowsDoesNotStopTheReceivePath) {
    DispatcherFixture f;
    f.services.throwOnFacilityData = true;
    EXPECT_NO_THROW(f.Dispatch(22, "99 99"));
    f.services.throwOnFacilityData = false;
    f.Dispatch(22, "01");
    EXPECT_THAT(f.TakeLog(), ElementsAre("OnFacilityData 01"));
}

TEST(DispatcherCommandsTest, UnknownCommandsAreIgnored) {
    DispatcherFixture f;
    // These commands have no handler here. They log nothing and create no file in the folder.
    for (uint8_t command : {1, 2, 10, 11, 14, 16, 28, 40, 56, 70, 77}) f.Dispatch(command, "01 02 03");
    EXPECT_THAT(f.TakeLog(), IsEmpty());
    EXPECT_TRUE(QDir(f.dir.path()).isEmpty());
}

struct VoiceCase {
    const char* name;
    bool serialMaster;
    // The relay flag before the packet. The case's relayAfter gives the value expected after it.
    uint8_t relayActive;
    // The station whose request the packets answer. The fixture's own address is 17.
    uint8_t owner;
    uint8_t first; // the packet's first byte (bit 7: the last packet)
    int size;      // the packet's length: a whole block is 131 bytes
    bool relayed;  // passed on to the client station that asked
    bool received; // handed to the receive window
    uint8_t relayAfter;
};

// A packet of `size` bytes: `first`, then 0xAA.
QByteArray VoicePacket(uint8_t first, int size) {
    // Every byte is 0xAA. The first is replaced only when there is one, so a size of 0 gives an
    // empty packet.
    QByteArray packet(size, '\xAA');
    if (size > 0) packet[0] = static_cast<char>(first);
    return packet;
}

class VoicePackets : public ::testing::TestWithParam<VoiceCase> {};

// A packet is taken only at exactly 131 bytes. It is relayed only on the serial master, with the
// relay flag set and an owner other than 17. A last packet (0x81) clears the flag only when it was
// relayed. So ForThisStation and ClientStation keep 1, while LastForAClient ends at 0.
TEST_P(VoicePackets, AreRelayedToTheRequestingClientAndReceived) {
    const VoiceCase& c = GetParam();
    DispatcherFixture f(17);
    f.host.serialMaster = c.serialMaster;
    f.host.network.hasRequestingClient = true;
    f.flags.msgRelayActive = c.relayActive;
    f.flags.msgOwner = c.owner;
    const QByteArray packet = VoicePacket(c.first, c.size);
    f.Dispatch(18, packet);
    std::vector<std::string> expected;
    // The relay goes over network channel 8 to the requesting client with the packet's raw bytes.
    // The receive window gets the same bytes in hex.
    if (c.relayed) expected.push_back("net 8 to requester: " + packet.toStdString());
    if (c.received) expected.push_back("OnMessagePacket " + ToHex(packet));
    EXPECT_EQ(f.TakeLog(), expected);
    EXPECT_EQ(f.flags.msgRelayActive, c.relayAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Command18, VoicePackets,
    ::testing::Values(VoiceCase{"ForAClient", true, 1, 40, 0x01, 131, true, true, 1},
                      VoiceCase{"LastForAClientEndsTheRelay", true, 1, 40, 0x81, 131, true, true, 0},
                      VoiceCase{"ForThisStation", true, 1, 17, 0x81, 131, false, true, 1},
                      VoiceCase{"NoRelay", true, 0, 40, 0x01, 131, false, true, 0},
                      VoiceCase{"ClientStation", false, 1, 40, 0x81, 131, false, true, 1},
                      VoiceCase{"EmptyIsIgnored", true, 1, 40, 0x00, 0, false, false, 1},
                      VoiceCase{"ShortIsIgnored", true, 1, 40, 0x81, 130, false, false, 1},
                      VoiceCase{"LongIsIgnored", true, 1, 40, 0x81, 132, false, false, 1},
                      VoiceCase{"ShortIsIgnoredOnAClientStation", false, 1, 40, 0x81, 130, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With billing capture at 0, call records are held in order rather than delivered. The replay
// hands them out and empties the list. Once capture is set, the next record is delivered straight
// away.
TEST(DispatcherCommandsTest, CallRecordsWaitWhileCaptureIsOffAndAreReplayedInOrder) {
    DispatcherFixture f;
    f.Dispatch(27, "01");
    f.Dispatch(27, "02 02");
    EXPECT_THAT(f.TakeLog(), IsEmpty());
    EXPECT_EQ(f.dispatcher->PendingBilhetes().size(), 2u);
    f.dispatcher->ReplayBilhetes(*f.link);
    EXPECT_TRUE(f.dispatcher->PendingBilhetes().empty());
    f.flags.billingCapture = 1;
    f.Dispatch(27, "03");
    EXPECT_THAT(f.TakeLog(), ElementsAre("OnCallRecord 01", "OnCallRecord 02 02", "OnCallRecord 03"));
}

// On a client station at address 17, records are neither delivered nor held, before or after
// capture is turned on.
TEST(DispatcherCommandsTest, ACallRecordRelayedToAClientStationIsNotHeld) {
    DispatcherFixture f(17);
    f.host.serialMaster = false;
    for (const char* record : {"01", "02 02", "03"}) f.Dispatch(27, record);
    f.flags.billingCapture = 1;
    f.Dispatch(27, "04");
    EXPECT_THAT(f.TakeLog(), IsEmpty());
    EXPECT_TRUE(f.dispatcher->PendingBilhetes().empty());
    EXPECT_FALSE(f.FileExists(QStringLiteral("bilhetes.pend")));
}

struct StatusRelayCase {
    const char* name;
    bool serialMaster;
    uint8_t onLine;
    uint8_t address;
    bool relayed;
};

class StatusRelay : public ::testing::TestWithParam<StatusRelayCase> {};

// Each case sends command 32 and then command 31 to the same address. A relay is expected only on
// an on-line serial master for an address other than 255. It goes over channel 2 to 202, with the
// command byte (0x20, then 0x1F) put before the data. Command 31 also refreshes the hunt group
// boards.
TEST_P(StatusRelay, GoesToTheStationsThatAskedForEverything) {
    const StatusRelayCase& c = GetParam();
    DispatcherFixture f(17);
    f.host.serialMaster = c.serialMaster;
    c.onLine ? f.link->GoOnLine() : f.link->GoOffLine();
    f.Dispatch(32, "19 05", c.address); // event 25: nothing else happens
    f.Dispatch(31, "02 19 05", c.address);
    std::vector<std::string> expected;
    if (c.relayed) expected.push_back("net 2 to 202: 20 19 05");
    expected.push_back("RefreshHuntGroupBoards");
    if (c.relayed) expected.push_back("net 2 to 202: 1F 02 19 05");
    EXPECT_EQ(f.TakeLog(), expected);
}

INSTANTIATE_TEST_SUITE_P(Commands31And32, StatusRelay,
                         ::testing::Values(StatusRelayCase{"ForThisStation", true, 1, 17, true},
                                           StatusRelayCase{"Broadcast", true, 1, 255, false},
                                           StatusRelayCase{"NotOnLine", true, 0, 17, false},
                                           StatusRelayCase{"ClientStation", false, 1, 17, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An open port is needed for the 'R' answer to be written. 'R' writes FB and FE and stops the
// first reset timer. 'A' stops the second, reports, and moves from the reset window to the post
// window. Any other byte, and no byte, does nothing.
TEST(DispatcherCommandsTest, ResetAnswers) {
    DispatcherFixture f;
    f.port.open = true;
    f.Dispatch(50, "52"); // 'R'
    EXPECT_THAT(f.TakeLog(), ElementsAre("write FB", "write FE", "StopResetTimer1"));
    f.Dispatch(50, "41"); // 'A'
    EXPECT_THAT(f.TakeLog(),
                ElementsAre("StopResetTimer2", "info GMss12 | Rudavi", "CloseResetWindow", "ShowPostWindow"));
    f.Dispatch(50, "58");
    f.Dispatch(50, "");
    EXPECT_THAT(f.TakeLog(), IsEmpty());
}

// Command 51 keeps its byte. A 3 closes the modem window and starts the image read, while 0xFF
// closes the communication. An empty frame logs nothing.
TEST(DispatcherCommandsTest, ModemStationIdentification) {
    DispatcherFixture f;
    f.Dispatch(51, "03");
    EXPECT_EQ(f.dispatcher->Command51Byte(), 3u);
    EXPECT_THAT(f.TakeLog(),
                ElementsAre("CloseModemWindow", "SetDumpStartedAutomatically", "StartE2promRead"));
    f.Dispatch(51, "FF");
    EXPECT_EQ(f.dispatcher->Command51Byte(), 255u);
    EXPECT_THAT(f.TakeLog(), ElementsAre("CloseCommunication 0"));
    f.Dispatch(51, "");
    EXPECT_THAT(f.TakeLog(), IsEmpty());
}

// Only a frame of exactly 16 bytes fills the table. After the 15-byte frame, entry 0 still holds
// 255. The 17-byte frame leaves the 16-byte values in place. Each frame, taken or not, redraws the
// boards picture.
TEST(DispatcherCommandsTest, BoardTypesAreTakenOnlyWhole) {
    DispatcherFixture f;
    f.Dispatch(71, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"); // 15 bytes
    EXPECT_EQ(f.link->BoardTypes()[0], 255);
    f.Dispatch(71, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    EXPECT_EQ(f.link->BoardTypes()[0], 0);
    EXPECT_EQ(f.link->BoardTypes()[15], 15);
    f.Dispatch(71, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10"); // 17 bytes
    EXPECT_EQ(f.link->BoardTypes()[15], 15);
    EXPECT_THAT(f.TakeLog(), ElementsAre("DrawBoardsPicture", "DrawBoardsPicture", "DrawBoardsPicture"));
}

// --- identification ----------------------------------------------------------------------------------------

struct IdentCase {
    const char* name;
    uint8_t value;
    // The model whose limits the configuration is set to before the frame.
    int model;
    // The six family flags expected after the frame.
    std::array<uint8_t, 6> family;
    uint32_t variant;
    // Whether the model check is expected to report an error before the link window closes.
    bool warns;
};

class Identification : public ::testing::TestWithParam<IdentCase> {};

// Family2On72 as an example: value 12 gives flags {1,0,1,0,0,0} and variant 2, and warns on model
// 72 but not on 130. In every case the link goes on line with all three service flags set to 1.
TEST_P(Identification, SetsTheFamilyAndVariantAndChecksTheModel) {
    const IdentCase& c = GetParam();
    DispatcherFixture f;
    f.config.SetModelLimits(c.model);
    f.link->GoOffLine();
    f.link->TakeCarrierFamily(true, 0); // byte 0 is cleared first
    f.Dispatch(57, QByteArray(1, static_cast<char>(c.value)));
    EXPECT_EQ(f.link->FamilyFlags(), c.family);
    EXPECT_EQ(f.link->Variant(), c.variant);
    EXPECT_EQ(f.link->OnLine(), 1);
    EXPECT_EQ(f.link->ServiceFlags(), (std::array<uint8_t, 3>{1, 1, 1}));
    std::vector<std::string> expected;
    if (c.warns) expected.push_back("error GMss9 | Rudavi");
    expected.push_back("CloseOpenLinkWindow");
    EXPECT_EQ(f.TakeLog(), expected);
}

INSTANTIATE_TEST_SUITE_P(Command57, Identification,
                         ::testing::Values(IdentCase{"Plain3On200", 3, 200, {0, 0, 0, 0, 0, 0}, 3, false},
                                           IdentCase{"Plain5On130", 5, 130, {0, 0, 0, 0, 0, 0}, 5, true},
                                           IdentCase{"Family1", 6, 130, {1, 1, 0, 0, 0, 0}, 1, false},
                                           IdentCase{"Family2On130", 12, 130, {1, 0, 1, 0, 0, 0}, 2, false},
                                           IdentCase{"Family2On72", 12, 72, {1, 0, 1, 0, 0, 0}, 2, true},
                                           IdentCase{"Family3", 20, 72, {1, 0, 0, 1, 0, 0}, 5, false},
                                           IdentCase{"Family4", 21, 130, {1, 0, 0, 0, 1, 0}, 1, false},
                                           IdentCase{"Family5On130", 28, 130, {0, 0, 0, 0, 0, 1}, 3, true},
                                           IdentCase{"Family5On200", 28, 200, {0, 0, 0, 0, 0, 1}, 3, false},
                                           IdentCase{"Unknown", 40, 130, {0, 0, 0, 0, 0, 0}, 40, false},
                                           IdentCase{"Zero", 0, 130, {0, 0, 0, 0, 0, 0}, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without its byte, an identification changes nothing: the link stays off line and no window is
// touched.
TEST(DispatcherCommandsTest, AnIdentificationWithoutDataIsIgnored) {
    DispatcherFixture f;
    f.link->GoOffLine();
    f.Dispatch(57, "");
    EXPECT_EQ(f.link->OnLine(), 0);
    EXPECT_THAT(f.TakeLog(), IsEmpty());
}

// --- the image read (command 13) ------------------------------------------------------------------------

QByteArray ImageBlock(int size, uint8_t block, const QByteArray& payload) {
    // Header is the size high byte, the size low byte, then the block number. 7312 is 0x1C90, so
    // it starts "1C 90".
    QByteArray d;
    d.append(static_cast<char>(size >> 8));
    d.append(static_cast<char>(size & 0xFF));
    d.append(static_cast<char>(block));
    d.append(payload);
    return d;
}

// Each test starts with the link waiting for the signature block and with an empty log.
class ImageRead : public ::testing::Test {
protected:
    ImageRead() {
        f.link->ExpectSignatureBlock(); // as the acknowledgement of command 77 leaves it
        f.TakeLog();
    }
    DispatcherFixture f;
    // A refusal shows error text `text`, writes FD then FE to the line, and closes the dump
    // window.
    std::vector<std::string> Refused(int text) {
        return {"error LeGrava" + std::to_string(text) + " | LeGrava6", "write FD", "write FE",
                "CloseDumpWindow"};
    }
};

// Block 0x7F is the signature, after which block 0 is expected. Blocks 0 and 1 follow. 0x82 is
// block 2 with bit 7 set, marked last, which leaves 3 as the next block.
TEST_F(ImageRead, TheSignatureBlockThenTheImageBlocks) {
    f.Dispatch(13, ImageBlock(7312, 0x7F, "%!P_ZVK!%"));
    EXPECT_EQ(f.link->E2pBlock(), 0u);
    f.Dispatch(13, ImageBlock(7312, 0x00, Hex("01 02")));
    f.Dispatch(13, ImageBlock(7312, 0x01, Hex("03")));
    f.Dispatch(13, ImageBlock(7312, 0x82, Hex("04")));
    EXPECT_EQ(f.link->E2pBlock(), 3u);
    EXPECT_THAT(f.TakeLog(), ElementsAre("OnE2promDataReceived 01 02", "OnE2promDataReceived 03",
                                         "OnE2promDataReceived 04 last"));
}

TEST_F(ImageRead, OnlyTheFirstEightSignatureCharactersCount) {
    // Block 0xFF with size 0 logs nothing at all.
    f.Dispatch(13, ImageBlock(0, 0xFF, "%!P_ZVK!x"));
    EXPECT_THAT(f.TakeLog(), IsEmpty());
}

TEST_F(ImageRead, AWrongSignatureIsRefused) {
    f.Dispatch(13, ImageBlock(7312, 0x7F, "%!P_ZVK!")); // 8 bytes: one short
    EXPECT_EQ(f.TakeLog(), Refused(5));
    f.link->ExpectSignatureBlock();
    f.Dispatch(13, ImageBlock(7312, 0x7F, "%!P-ZVK!%"));
    EXPECT_EQ(f.TakeLog(), Refused(5));
}

TEST_F(ImageRead, AFirstBlockOfAnotherSizeIsRefused) {
    // The first image block must announce the full 7312. One byte less is refused with text 3.
    ExpectImageBlock(*f.link, 0);
    f.Dispatch(13, ImageBlock(7311, 0x00, Hex("01")));
    EXPECT_EQ(f.TakeLog(), Refused(3));
}

TEST_F(ImageRead, ABlockOutOfSequenceIsRefused) {
    // Block 5 arrives while 4 is expected. It is refused with text 4, and the expected block does
    // not advance.
    ExpectImageBlock(*f.link, 4);
    f.Dispatch(13, ImageBlock(7312, 0x05, Hex("01")));
    EXPECT_EQ(f.TakeLog(), Refused(4));
    EXPECT_EQ(f.link->E2pBlock(), 4u);
}

TEST_F(ImageRead, AFrameTooShortForItsHeaderIsRefused) {
    // An empty frame, a lone size byte, or a size with no block number cannot hold the three-byte
    // header.
    for (const char* d : {"", "1C", "1C 90"}) {
        f.Dispatch(13, d);
        EXPECT_EQ(f.TakeLog(), Refused(4)) << d;
    }
}

TEST_F(ImageRead, IsIgnoredOnAClientStation) {
    // A station that is not the serial master leaves the read alone: still at the signature block,
    // and nothing logged.
    f.host.serialMaster = false;
    f.Dispatch(13, ImageBlock(7312, 0x7F, "%!P_ZVK!%"));
    EXPECT_EQ(f.link->E2pBlock(), kSignatureBlock);
    EXPECT_THAT(f.TakeLog(), IsEmpty());
}

// --- end to end -------------------------------------------------------------------------------------------

TEST(DispatcherEndToEnd, ImageReadFromTheExchangeAndAnIdentification) {
    DispatcherFixture f;
    // The link starts off line, so the identification at the end must bring it up.
    f.link->GoOffLine();
    // The link-up's read: command 77, acknowledged, then the blocks.
    f.link->SendPabxCommand(77, {}, kBroadcastAddress);
    f.Pump();
    f.exchange.SendFrame(13, 255, ImageBlock(7312, 0x7F, "%!P_ZVK!%"));
    f.exchange.SendFrame(13, 255, ImageBlock(7312, 0x00, Hex("AA BB")));
    f.exchange.SendFrame(13, 255, ImageBlock(7312, 0x81, Hex("CC")));
    // Identification 0x0C is 12, which the Identification cases map to variant 2.
    f.exchange.SendFrame(57, 255, Hex("0C"));
    f.TakeLog();
    // All four frames are fed through the receive path in one pump.
    f.Pump();
    const EventLog log = f.TakeLog();
    EXPECT_THAT(log, ::testing::Contains("OnE2promDataReceived AA BB"));
    EXPECT_THAT(log, ::testing::Contains("OnE2promDataReceived CC last"));
    EXPECT_THAT(log, ::testing::Contains("CloseOpenLinkWindow"));
    EXPECT_EQ(f.link->OnLine(), 1);
    EXPECT_EQ(f.link->Variant(), 2u);
    // Every frame was acknowledged.
    EXPECT_EQ(std::count(log.begin(), log.end(), "write FB"), 4);
}

} // namespace
