// The voice-message windows driven as the program drives them: on the server station over a
// pseudo-terminal to the fake exchange, with the program's link and dispatcher; on a client station
// through the console network, recorded. Files go to a temporary program folder per test.
#include "shell/TEnviaMens.h"
#include "shell/TEnviaMensagens.h"
#include "shell/TRecebeMensagens.h"
#include "shell/VoiceMessageWindows.h"

#include "config/ScriptedPrompts.h"
#include "link/DispatcherFixture.h"
#include "link/TSerialPort.h"
#include "settings/LangText.h"
#include "support/ExchangeLine.h"
#include "support/GrabbedBoxes.h"
#include "support/ManualIntervalTimer.h"
#include "support/ScriptedFileDialogs.h"
#include "support/VoiceMessageBlocks.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <tuple>

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// The link's voice-message answers reach the windows, as the main window forwards them; every call is
// recorded too. Texts read as their section and number ("LeGrava12", "Men5").
class VoiceLinkServices : public RecordingLinkServices {
public:
    using RecordingLinkServices::RecordingLinkServices;
    void OnMessagePacket(const QByteArray& data) override {
        RecordingLinkServices::OnMessagePacket(data);
        voice->OnMessagePacket(data);
    }
    void OnMessageUploadDone() override {
        RecordingLinkServices::OnMessageUploadDone();
        voice->OnMessageUploadDone();
    }
    void FinishMessageSending() override {
        RecordingLinkServices::FinishMessageSending();
        voice->FinishMessageSending();
    }
    void SendNextMessageBlock() override {
        RecordingLinkServices::SendNextMessageBlock();
        voice->SendNextMessageBlock();
    }
    // No image write waits here: a command 15 is the voice-message sending's.
    bool OnTransferReady() override {
        RecordingLinkServices::OnTransferReady();
        return false;
    }
    void OnMessageSendingReady() override { voice->OnMessageSendingReady(); }
    QString GetLangText(int number, int section) const override {
        if (portuguese) return portuguese->GetLangText(number, section);
        return LangSectionName(section) + QString::number(number);
    }
    VoiceMessageTransfers* voice = nullptr;
    // The shipped Portuguese texts instead of the names (for the pictures of the windows).
    const LangText* portuguese = nullptr;
};

struct VoiceFixture {
    FakeLinkHost host;
    ExchangeLine line;
    FakeExchange& exchange = line.exchange;
    TSerialPort port;
    PabxConfig config;
    StateTables tables;
    TransferFlags flags;
    QTemporaryDir dir;
    VoiceLinkServices services{host.log, config};
    ScriptedPrompts prompts;
    ScriptedFileDialogs files;
    VoiceMessageWindows windows;
    std::unique_ptr<PabxDispatcher> dispatcher;
    std::unique_ptr<PabxLink> link;

    // The server station has its link to the exchange open; a client station has none of its own.
    explicit VoiceFixture(bool server = true) {
        PlainImage(config);
        host.serialMaster = server;
        dispatcher = std::make_unique<PabxDispatcher>(config, tables, flags, services.Bundle(), dir.path());
        windows.Create(
            VoiceMessageServices{
                .shell = services,
                .host = host,
                .flags = flags,
                .texts = services,
                .prompts = prompts,
                .files = files,
                .programDir = dir.path(),
                .config = config,
            },
            nullptr);
        services.voice = &windows;
        if (!server) return;
        LinkPort& side = line.WirePort(port, link);
        host.extensionCount = config.ExtensionCount();
        link = std::make_unique<PabxLink>(host, *dispatcher, services, &side, kServerStationAddress, false);
        services.currentLink = link.get();
    }
    ~VoiceFixture() {
        services.currentLink = nullptr;
        link.reset();
        port.Close();
    }

    TRecebeMensagens& Recebe() { return *windows.Recebe(); }
    TEnviaMens& Choice() { return *windows.EnviaMens(); }
    TEnviaMensagens& Sending() { return *windows.EnviaMensagens(); }

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }
    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QStringList FolderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // A transfer started from this station's menu, as the menu commands mark it.
    void StartedFromMenu() {
        flags.transferFromMenu = 1;
        flags.msgRelayActive = 1;
        flags.msgOwner = link ? link->OwnAddress() : 0;
    }
    std::vector<QByteArray> DataOf(uint8_t command) const {
        std::vector<QByteArray> data;
        for (const ExchangeFrame& frame : exchange.Frames())
            if (frame.command == command) data.push_back(frame.data);
        return data;
    }
    std::vector<int> Commands() const {
        std::vector<int> commands;
        for (const ExchangeFrame& frame : exchange.Frames()) commands.push_back(frame.command);
        return commands;
    }
    size_t ControlsSent(uint8_t code) const {
        return std::count(exchange.Controls().begin(), exchange.Controls().end(), code);
    }
    size_t Logged(const std::string& event) const {
        return std::count(host.log.begin(), host.log.end(), event);
    }
    size_t LoggedStartingWith(const std::string& prefix) const {
        return std::count_if(host.log.begin(), host.log.end(),
                             [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    // Message 5 (three blocks) on its way from the menu under `name`, the exchange ready for its blocks
    // and leaving the first unanswered.
    void SendingHeldAtItsFirstBlock(const QString& name) {
        Sending().QueueMessageForSending(name, VoiceMessageBytes(5, 3, 1000));
        exchange.ScriptAnswers(20, {FakeExchange::kSilent});
        StartedFromMenu();
        Sending().show();
        ExchangeReadyForBlocks();
        ASSERT_TRUE(WaitUntil([&] { return line.FramesOf(20) == 1; }));
    }
    // The exchange says it is ready for the blocks once it has taken command 19.
    void ExchangeReadyForBlocks() {
        ASSERT_TRUE(WaitUntil([&] { return line.FramesOf(19) == 1 && link->SendQueue().empty(); }));
        exchange.SendFrame(15, 255, {});
    }
};

std::vector<QByteArray> Blocks(const QByteArray& bytes) {
    std::vector<QByteArray> blocks;
    for (qsizetype at = 0; at + kVoiceBlockSize <= bytes.size(); at += kVoiceBlockSize)
        blocks.push_back(bytes.mid(at, kVoiceBlockSize));
    return blocks;
}

QStringList Captions(const QListWidget& list) {
    QStringList captions;
    for (int i = 0; i < list.count(); ++i) captions << list.item(i)->text();
    return captions;
}

// ---- the choice --------------------------------------------------------------------------------------

TEST(VoiceMessageChoice, ListsTheWholeMessagesOfTheFileAllTicked) {
    VoiceFixture f;
    f.files.Answer(f.Write("three.msg", ThreeMessageFile()));
    f.Choice().show();
    ASSERT_EQ(f.files.asked.size(), 1u);
    EXPECT_FALSE(f.files.asked[0].save);
    EXPECT_EQ(f.files.asked[0].caption, "LeGrava17");
    EXPECT_EQ(f.files.asked[0].filter, "Arquivo de Mensagem|*.msg");
    EXPECT_EQ(f.files.asked[0].folder, f.dir.path());
    EXPECT_EQ(f.Choice().windowTitle(), "LeGrava18");
    EXPECT_EQ(f.Choice().Label1()->text(), "LeGrava15");
    EXPECT_EQ(f.Choice().Button1()->text(), "GMss1");
    EXPECT_EQ(f.Choice().Button2()->text(), "GMss2");
    EXPECT_EQ(Captions(*f.Choice().ListView1()),
              QStringList({"00 (7.00 s) - Men0", "05 (70.00 s) - Men5", "50 (1.40 s) - Men47"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Choice().ListView1()->item(i)->checkState(), Qt::Checked);
    f.Choice().ClearClick();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Choice().ListView1()->item(i)->checkState(), Qt::Unchecked);
    f.Choice().AddAllClick();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Choice().ListView1()->item(i)->checkState(), Qt::Checked);
    EXPECT_TRUE(f.prompts.boxes.empty());
}

TEST(VoiceMessageChoice, TheModel72ListsOnlyItsThreeMessages) {
    VoiceFixture f;
    f.config.SetModelLimits(72);
    QByteArray bytes;
    for (int n = 0; n <= 5; ++n) bytes += VoiceMessageBytes(n, 1, 100, n == 5);
    f.files.Answer(f.Write("six.msg", bytes));
    f.Choice().show();
    EXPECT_EQ(Captions(*f.Choice().ListView1()),
              QStringList({"00 (7.00 s) - Men0", "01 (7.00 s) - Men1", "02 (7.00 s) - Men0"}));
}

struct BadFileCase {
    const char* name;
    const char* file;
    QByteArray bytes;
    QStringList listed;
    bool box;
    const char* text = "GMss22";
    // The file is this long, all but its first bytes a hole (a sparse file: nothing of it is written).
    qint64 sparseSize = 0;
};

TEST(VoiceMessageChoice, AFileThatIsMissingWrongOrCutIsRefusedWithItsBox) {
    const QByteArray whole = ThreeMessageFile();
    const std::vector<BadFileCase> cases{
        {"header cut short", "cut.msg", whole.left(2 * 131 + 1), {"00 (7.00 s) - Men0"}, true},
        // Its last message is not whole: the file is refused, rather than sent without it unsaid.
        {"last block cut short", "tail.msg", whole.left(whole.size() - 3), {}, true, "GMss160"},
        {"not a message file", "three.e2p", whole, {}, true},
        {"missing", "", QByteArray(), {}, true},
        // One byte more than any exchange holds: refused as a console's file is, before it is read.
        {"larger than the largest file", "big.msg", whole, {}, true, "LeGrava26", kVoiceFileMax + 1},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceFixture f;
        f.files.Answer(*c.file ? f.Write(QString::fromLatin1(c.file), c.bytes) : f.Path("none.msg"));
        if (c.sparseSize > 0) ASSERT_TRUE(QFile::resize(f.Path(QString::fromLatin1(c.file)), c.sparseSize));
        f.Choice().show();
        EXPECT_EQ(Captions(*f.Choice().ListView1()), c.listed);
        ASSERT_EQ(f.prompts.boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(f.prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
            EXPECT_EQ(f.prompts.boxes[0].text, c.text);
            EXPECT_EQ(f.prompts.boxes[0].caption, "Rudavi");
        }
        // Nothing of a refused file can be sent: OK queues nothing.
        if (c.listed.isEmpty()) {
            f.Choice().Button1Click();
            EXPECT_EQ(f.Choice().result(), QDialog::Rejected);
            EXPECT_TRUE(f.Sending().Queue().Empty());
        }
    }
}

// The file chosen grows or loses its tail between the listing and OK: it is read again, checked again,
// and refused before any of it is queued.
TEST(VoiceMessageChoice, AFileChangedBeforeOkIsCheckedAgain) {
    const QByteArray whole = ThreeMessageFile();
    for (const auto& [name, size, text] : {std::tuple{"grown", qint64(kVoiceFileMax) + 1, "LeGrava26"},
                                           std::tuple{"tail cut", qint64(whole.size() - 1), "GMss160"}}) {
        SCOPED_TRACE(name);
        VoiceFixture f;
        f.files.Answer(f.Write("three.msg", whole));
        f.Choice().show();
        ASSERT_EQ(f.Choice().ListView1()->count(), 3);
        ASSERT_TRUE(QFile::resize(f.Path("three.msg"), size));
        f.Choice().Button1Click();
        EXPECT_EQ(f.Choice().result(), QDialog::Rejected);
        EXPECT_TRUE(f.Sending().Queue().Empty());
        ASSERT_EQ(f.prompts.boxes.size(), 1u);
        EXPECT_EQ(f.prompts.boxes[0].text, text);
    }
}

TEST(VoiceMessageChoice, NothingTickedSendsNothing) {
    VoiceFixture f;
    f.files.Answer(f.Write("three.msg", ThreeMessageFile()));
    f.Choice().show();
    f.Choice().ClearClick();
    f.Choice().Button1Click();
    EXPECT_EQ(f.Choice().result(), QDialog::Rejected);
    EXPECT_FALSE(f.Choice().isVisible());
    EXPECT_TRUE(f.Sending().Queue().Empty());
    // An empty queue announces nothing either.
    f.StartedFromMenu();
    f.Sending().show();
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_TRUE(f.exchange.Frames().empty());
}

// ---- the sending on the server station -------------------------------------------------------------

TEST(VoiceMessageSending, TwoChosenMessagesGoAsFiveBlocksEachAfterTheLastWasAcknowledged) {
    VoiceFixture f;
    const QByteArray fileBytes = ThreeMessageFile();
    f.files.Answer(f.Write("three.msg", fileBytes));
    f.Choice().show();
    f.Choice().ListView1()->item(2)->setCheckState(Qt::Unchecked);
    f.Choice().Button1Click();
    ASSERT_EQ(f.Choice().result(), QDialog::Accepted);
    ASSERT_EQ(f.Sending().Queue().Entries().size(), 2u);

    f.StartedFromMenu();
    f.exchange.ScriptAnswers(20, {FakeExchange::kSilent});
    f.Sending().show();
    EXPECT_EQ(f.Sending().windowTitle(), "LeGrava18");
    EXPECT_EQ(f.Sending().Label3()->text(), "LeGrava20");
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava22");
    EXPECT_EQ(f.Sending().CGauge2()->maximum(), 5 * 131);
    EXPECT_FALSE(f.Sending().Button1()->isEnabled());
    f.ExchangeReadyForBlocks();
    ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(20) == 1; }));
    // The exchange has not acknowledged the first block: the second waits.
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.line.FramesOf(20), 1u);
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava19 00 (7.00 s) - Men0");
    EXPECT_EQ(f.Sending().CGauge1()->maximum(), 2 * 131);
    EXPECT_EQ(f.Sending().CGauge1()->value(), 131);

    f.exchange.SendControl(0xFB);
    ASSERT_TRUE(WaitUntil([&] { return f.Sending().Button1()->isEnabled(); }, 5000));
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.Commands(), (std::vector<int>{19, 20, 20, 20, 20, 20}));
    std::vector<QByteArray> expected = Blocks(fileBytes.left(5 * 131));
    expected[4][0] = static_cast<char>(static_cast<uint8_t>(expected[4][0]) | 0x80);
    EXPECT_EQ(f.DataOf(20), expected);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(f.DataOf(20)[b], Blocks(fileBytes)[b]);
    EXPECT_EQ(f.Read("three.msg"), fileBytes);
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava23");
    EXPECT_EQ(f.Sending().CGauge2()->value(), 5 * 131);
    EXPECT_EQ(f.flags.msgRelayActive, 0);
    EXPECT_EQ(f.flags.transferFromMenu, 0);

    f.Sending().Button1Click();
    EXPECT_FALSE(f.Sending().isVisible());
    EXPECT_TRUE(f.Sending().Queue().Empty());
}

TEST(VoiceMessageSending, TheExchangeRefusingTheSendingEndsIt) {
    VoiceFixture f;
    f.Sending().QueueMessageForSending("05 (70.00 s) - Men5", VoiceMessageBytes(5, 3, 1000));
    f.exchange.ScriptAnswers(19, {0xFD});
    f.StartedFromMenu();
    f.Sending().show();
    ASSERT_TRUE(WaitUntil([&] { return f.Sending().Label1()->text() == "LeGrava10"; }));
    EXPECT_EQ(f.flags.msgRelayActive, 0);
    EXPECT_FALSE(f.Sending().Animate1()->isVisible());
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.line.FramesOf(20), 0u);
}

// The exchange's "ready" may come after the link carried another command (a console command relayed
// for a client station): the sending still starts.
TEST(VoiceMessageSending, ReadyAfterAnotherCommandWasAcknowledgedStillStartsTheSending) {
    VoiceFixture f;
    f.Sending().QueueMessageForSending("05 (70.00 s) - Men5", VoiceMessageBytes(5, 3, 1000));
    f.StartedFromMenu();
    f.Sending().show();
    ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(19) == 1 && f.link->SendQueue().empty(); }));
    ASSERT_TRUE(SendToPabx(f.link.get(), 35, Hex("2A")));
    ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(35) == 1 && f.link->SendQueue().empty(); }));
    ASSERT_EQ(f.link->LastCommand(), 35);
    f.exchange.SendFrame(15, 255, {});
    ASSERT_TRUE(WaitUntil([&] { return f.Sending().Button1()->isEnabled(); }, 5000));
    EXPECT_EQ(f.line.FramesOf(20), 3u);
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava23");
    // A second "ready" sends nothing more.
    f.exchange.SendFrame(15, 255, {});
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.line.FramesOf(20), 3u);
}

// An exchange that never says it is ready, or stops acknowledging, ends the sending after 15 s without
// progress: the exchange is told it is over, the window closes with the failure text, the client
// station that asked is told, and the link stays open with nothing left to repeat.
TEST(VoiceMessageSending, ASendingWithoutProgressEndsAfterItsSilence) {
    struct Row {
        const char* name;
        int blocksAnswered; // -1: the exchange never says it is ready
    };
    for (const Row& row : {Row{"never ready", -1}, Row{"silent after one block", 1}}) {
        SCOPED_TRACE(row.name);
        VoiceFixture f;
        auto timer = std::make_unique<ManualIntervalTimer>();
        ManualIntervalTimer* watch = timer.get();
        f.Sending().SetSilenceWatch(std::move(timer));
        f.host.network.hasRequestingClient = true;
        f.Sending().QueueMessageForSending("05 (70.00 s) - Men5", VoiceMessageBytes(5, 3, 1000));
        f.StartedFromMenu();
        f.Sending().show();
        ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(19) == 1 && f.link->SendQueue().empty(); }));
        EXPECT_EQ(watch->Interval(), 15000);
        EXPECT_TRUE(watch->enabled);
        if (row.blocksAnswered >= 0) {
            f.exchange.ScriptAnswers(20, std::vector<uint8_t>(size_t(row.blocksAnswered), kLinkAck));
            f.exchange.SetDefaultAnswer(FakeExchange::kSilent);
            f.exchange.SendFrame(15, 255, {});
            ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(20) == size_t(row.blocksAnswered + 1); }));
        }
        ASSERT_TRUE(f.line.RoundTrip());
        EXPECT_TRUE(f.Sending().isVisible());

        watch->Fire();
        EXPECT_FALSE(f.Sending().isVisible());
        EXPECT_FALSE(watch->enabled);
        ASSERT_EQ(f.prompts.boxes.size(), 1u);
        EXPECT_EQ(f.prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
        // The box names the exchange's silence (the exchange refused nothing) and what to do.
        EXPECT_EQ(f.prompts.boxes[0].text, "GMss161");
        EXPECT_EQ(f.prompts.boxes[0].caption, "LeGrava18");
        EXPECT_EQ(f.Logged("net 6 to requester: MsgBin"), 1u);
        EXPECT_EQ(f.flags.msgRelayActive, 0);
        ASSERT_TRUE(WaitUntil([&] { return f.ControlsSent(kLinkEnd) == 1; }));
        EXPECT_TRUE(f.link->SendQueue().empty());
        EXPECT_FALSE(f.host.timer.enabled);
        const size_t blocks = f.line.FramesOf(20);
        f.exchange.SendFrame(15, 255, {});
        ASSERT_TRUE(f.line.RoundTrip());
        EXPECT_EQ(f.line.FramesOf(20), blocks);
    }
}

// With the link closed command 19 cannot go out: the sending does not wait for an answer that cannot
// come. Its window closes with a box saying why, and the line is free for the next transfer.
TEST(VoiceMessageSending, WithoutALinkTheSendingEndsWithABoxAndFreesTheLine) {
    VoiceFixture f;
    f.Sending().QueueMessageForSending("05 (70.00 s) - Men5", VoiceMessageBytes(5, 3, 1000));
    f.StartedFromMenu();
    f.services.currentLink = nullptr; // the link to the exchange is closed
    f.Sending().show();
    ASSERT_TRUE(WaitUntil([&] { return !f.Sending().isVisible(); }));
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(f.prompts.boxes[0].text, "LeGrava31");
    EXPECT_EQ(f.prompts.boxes[0].caption, "LeGrava18");
    EXPECT_EQ(f.flags.msgRelayActive, 0);
    EXPECT_EQ(f.flags.transferFromMenu, 0);
    EXPECT_TRUE(f.Sending().Queue().Empty());
    EXPECT_EQ(f.Sending().result(), QDialog::Rejected);
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.line.FramesOf(19), 0u);

    // The line is free: with the link open again the next sending goes out.
    f.services.currentLink = f.link.get();
    f.Sending().QueueMessageForSending("05 (70.00 s) - Men5", VoiceMessageBytes(5, 3, 1000));
    f.StartedFromMenu();
    f.Sending().show();
    f.ExchangeReadyForBlocks();
    ASSERT_TRUE(WaitUntil([&] { return f.Sending().Button1()->isEnabled(); }, 5000));
    EXPECT_EQ(f.line.FramesOf(20), 3u);
    EXPECT_EQ(f.prompts.boxes.size(), 1u);
}

// A sending cancelled while the exchange is silent leaves the line: the frame the exchange never
// answered (command 19, or a block) leaves the link's queue instead of being repeated for as long as the
// link is open, the exchange is told the sending is over, and a reception started next puts its
// command 17 on the line at once.
TEST(VoiceMessageSending, ACancelledSendingLeavesTheLineToTheNextTransfer) {
    struct Row {
        const char* name;
        uint8_t silentTo; // the command the exchange leaves unanswered
    };
    for (const Row& row : {Row{"command 19 unanswered", 19}, Row{"a block unanswered", 20}}) {
        SCOPED_TRACE(row.name);
        VoiceFixture f;
        f.Sending().QueueMessageForSending("05 (70.00 s) - Men5", VoiceMessageBytes(5, 3, 1000));
        f.exchange.ScriptAnswers(row.silentTo, {FakeExchange::kSilent});
        f.StartedFromMenu();
        f.Sending().show();
        if (row.silentTo == 20) f.ExchangeReadyForBlocks();
        ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(row.silentTo) == 1; }));
        ASSERT_TRUE(f.line.RoundTrip());
        ASSERT_EQ(f.link->SendQueue().size(), 1u) << "the unanswered frame holds the head";

        f.Sending().Button2Click();
        EXPECT_FALSE(f.Sending().isVisible());
        EXPECT_TRUE(f.link->SendQueue().empty());
        EXPECT_FALSE(f.host.timer.enabled) << "nothing left to repeat";
        ASSERT_TRUE(WaitUntil([&] { return f.ControlsSent(kLinkEnd) == 1; }));
        EXPECT_EQ(f.flags.msgRelayActive, 0);
        EXPECT_EQ(f.flags.transferFromMenu, 0);

        f.files.Answer(f.Path("saved.msg"));
        f.StartedFromMenu();
        f.Recebe().show();
        ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(17) == 1; }));
        ASSERT_TRUE(f.line.RoundTrip());
        EXPECT_EQ(f.line.FramesOf(row.silentTo), 1u) << "the withdrawn frame is not sent again";
        EXPECT_EQ(f.Commands().back(), 17);
        f.Recebe().Button2Click();
    }
}

// The server station's relay of a console's file: a file larger than any exchange holds, or one whose
// last block is cut short, is not sent (the console is told by its caller).
TEST(VoiceMessageSending, TheServerRefusesAConsolesFileTooBigOrWithoutItsTail) {
    const QByteArray whole = ThreeMessageFile();
    for (const auto& [name, size] :
         {std::pair{"too big", qint64(kVoiceFileMax) + 1}, std::pair{"tail cut", qint64(whole.size() - 1)}}) {
        SCOPED_TRACE(name);
        VoiceFixture f;
        f.Write("Client.msg", whole);
        ASSERT_TRUE(QFile::resize(f.Path("Client.msg"), size));
        EXPECT_FALSE(f.Sending().QueueMessagesFromFile(f.Path("Client.msg")));
        EXPECT_TRUE(f.Sending().Queue().Empty());
    }
}

TEST(VoiceMessageSending, TheServerReportsEachMessageToTheClientThatSentThem) {
    VoiceFixture f;
    f.host.network.hasRequestingClient = true;
    // The client's file as the server stored it: every message the model lists is queued.
    ASSERT_TRUE(f.Sending().QueueMessagesFromFile(f.Write("Client.msg", ThreeMessageFile())));
    ASSERT_EQ(f.Sending().Queue().Entries().size(), 3u);
    f.StartedFromMenu();
    f.Sending().show();
    f.ExchangeReadyForBlocks();
    ASSERT_TRUE(WaitUntil([&] { return f.Sending().Button1()->isEnabled(); }, 5000));
    EXPECT_EQ(f.line.FramesOf(20), 7u);
    EXPECT_EQ(f.Logged("net 5 to requester: ntSendMsgA262,00 (7.00 s) - Men0"), 1u);
    EXPECT_EQ(f.Logged("net 5 to requester: ntSendMsgA393,05 (70.00 s) - Men5"), 1u);
    EXPECT_EQ(f.Logged("net 5 to requester: ntSendMsgA262,50 (1.40 s) - Men47"), 1u);
    // One after each acknowledged block, and one at the end.
    EXPECT_EQ(f.Logged("net 5 to requester: ntSendMsgP"), 8u);
    EXPECT_EQ(f.Logged("net 6 to requester: MsgBin"), 0u);
}

// ---- the reception on the server station -----------------------------------------------------------

// Messages 0 and 5; the last packet starts 0x85.
QByteArray TwoMessagePackets() {
    return VoiceMessageBytes(0, 2, 100) + VoiceMessageBytes(5, 3, 1000, true);
}

TEST(VoiceMessageReception, PacketsAreStoredAsTheyCameAndTheLastNamesTheFile) {
    VoiceFixture f;
    f.files.Answer(f.Write("saved.msg", "OLD"));
    f.StartedFromMenu();
    f.Recebe().show();
    ASSERT_EQ(f.files.asked.size(), 1u);
    EXPECT_TRUE(f.files.asked[0].save);
    EXPECT_EQ(f.files.asked[0].caption, "LeGrava14");
    EXPECT_EQ(f.files.asked[0].filter, "Arquivo de Mensagem|*.msg");
    EXPECT_EQ(f.files.asked[0].folder, f.dir.path());
    EXPECT_EQ(f.Recebe().windowTitle(), "LeGrava11");
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava12");
    EXPECT_FALSE(f.Recebe().Button1()->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(17) == 1; }));

    const std::vector<QByteArray> packets = Blocks(TwoMessagePackets());
    for (int p = 0; p < 4; ++p) ASSERT_TRUE(f.line.ExchangeSends(18, packets[p]));
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava12 5");
    EXPECT_FALSE(f.Recebe().Button1()->isEnabled());
    EXPECT_EQ(f.Read("saved.msg"), "OLD");
    ASSERT_EQ(static_cast<uint8_t>(packets[4][0]), 0x85);
    ASSERT_TRUE(f.line.ExchangeSends(18, packets[4]));
    EXPECT_EQ(f.Read("saved.msg"), TwoMessagePackets());
    EXPECT_EQ(f.FolderEntries(), QStringList({"saved.msg"}));
    EXPECT_TRUE(f.Recebe().Button1()->isEnabled());
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava13");
    EXPECT_EQ(f.flags.transferFromMenu, 0);

    f.Recebe().Button1Click();
    EXPECT_FALSE(f.Recebe().isVisible());
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.ControlsSent(0xFD), 0u);
}

TEST(VoiceMessageReception, CancelStopsTheExchangeAndKeepsTheOldFile) {
    VoiceFixture f;
    f.files.Answer(f.Write("saved.msg", "OLD"));
    f.StartedFromMenu();
    f.Recebe().show();
    const std::vector<QByteArray> packets = Blocks(TwoMessagePackets());
    for (int p = 0; p < 2; ++p) ASSERT_TRUE(f.line.ExchangeSends(18, packets[p]));
    f.Recebe().Button2Click();
    EXPECT_FALSE(f.Recebe().isVisible());
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.ControlsSent(0xFD), 1u);
    EXPECT_EQ(f.Read("saved.msg"), "OLD");
    EXPECT_EQ(f.FolderEntries(), QStringList({"saved.msg"}));
}

TEST(VoiceMessageReception, ASecondReceptionClosedMidWayIsCancelledToo) {
    VoiceFixture f;
    f.files.Answer(f.Write("first.msg", "OLD"));
    f.Recebe().show();
    for (const QByteArray& packet : Blocks(TwoMessagePackets()))
        ASSERT_TRUE(f.line.ExchangeSends(18, packet));
    f.Recebe().Button1Click();
    ASSERT_EQ(f.Read("first.msg"), TwoMessagePackets());

    f.files.Answer(f.Path("second.msg"));
    f.Recebe().show();
    ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(17) == 2; }));
    ASSERT_TRUE(f.line.ExchangeSends(18, Blocks(TwoMessagePackets())[0]));
    f.Recebe().close();
    EXPECT_FALSE(f.Recebe().isVisible());
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.ControlsSent(0xFD), 1u);
    EXPECT_EQ(f.FolderEntries(), QStringList({"first.msg"}));
}

// An exchange that never answers the request, or stops between two packets, ends the reception after
// 15 s without a packet: the exchange is told it is over, nothing is left to repeat on the line, the
// user's old file stays, and the box names the silence; the window stays for the operator to close.
TEST(VoiceMessageReception, AReceptionWithoutPacketsEndsAfterItsSilence) {
    struct Row {
        const char* name;
        int packets; // sent before the exchange falls silent; -1: the request is not even acknowledged
    };
    for (const Row& row : {Row{"request unanswered", -1}, Row{"silent after two packets", 2}}) {
        SCOPED_TRACE(row.name);
        VoiceFixture f;
        auto timer = std::make_unique<ManualIntervalTimer>();
        ManualIntervalTimer* watch = timer.get();
        f.Recebe().SetSilenceWatch(std::move(timer));
        EXPECT_EQ(watch->Interval(), 15000);
        f.files.Answer(f.Write("saved.msg", "OLD"));
        if (row.packets < 0) f.exchange.ScriptAnswers(17, {FakeExchange::kSilent});
        f.Recebe().show();
        ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(17) == 1; }));
        EXPECT_TRUE(watch->enabled);
        const std::vector<QByteArray> packets = Blocks(TwoMessagePackets());
        for (int p = 0; p < row.packets; ++p) ASSERT_TRUE(f.line.ExchangeSends(18, packets[p]));
        ASSERT_TRUE(f.line.RoundTrip());
        EXPECT_TRUE(watch->enabled);

        watch->Fire();
        EXPECT_FALSE(watch->enabled);
        ASSERT_EQ(f.prompts.boxes.size(), 1u);
        EXPECT_EQ(f.prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(f.prompts.boxes[0].text, "GMss161");
        EXPECT_EQ(f.prompts.boxes[0].caption, "LeGrava11");
        EXPECT_TRUE(f.Recebe().isVisible());
        EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava30");
        EXPECT_FALSE(f.Recebe().Button1()->isEnabled());
        EXPECT_TRUE(f.link->SendQueue().empty());
        ASSERT_TRUE(WaitUntil([&] { return f.ControlsSent(kLinkEnd) == 1; }));
        EXPECT_EQ(f.Read("saved.msg"), "OLD");
        EXPECT_EQ(f.FolderEntries(), QStringList({"saved.msg"}));
        // Closing it now cancels nothing more.
        f.Recebe().close();
        ASSERT_TRUE(f.line.RoundTrip());
        EXPECT_EQ(f.ControlsSent(kLinkEnd), 1u);
    }
}

TEST(VoiceMessageReception, TheExchangeRefusingTheRequestLeavesTheWindowOpen) {
    VoiceFixture f;
    f.files.Answer(f.Write("saved.msg", "OLD"));
    f.exchange.ScriptAnswers(17, {0xFD});
    f.Recebe().show();
    ASSERT_TRUE(WaitUntil([&] { return f.Recebe().Label1()->text() == "LeGrava10"; }));
    EXPECT_TRUE(f.Recebe().isVisible());
    EXPECT_FALSE(f.Recebe().Button1()->isEnabled());
    EXPECT_FALSE(f.Recebe().Animate1()->isVisible());
    EXPECT_EQ(f.Read("saved.msg"), "OLD");
    EXPECT_EQ(f.FolderEntries(), QStringList({"saved.msg"}));
    // Closing it now does not cancel anything more.
    f.Recebe().close();
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.ControlsSent(0xFD), 0u);
}

TEST(VoiceMessageReception, AFileThatCannotBeCreatedIsReportedAndNothingIsAsked) {
    VoiceFixture f;
    f.files.Answer(f.Path("no/such/folder/saved.msg"));
    f.Recebe().show();
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.prompts.boxes[0].text, "GMss22");
    EXPECT_EQ(f.prompts.boxes[0].caption, "Rudavi");
    ASSERT_TRUE(f.line.RoundTrip());
    EXPECT_EQ(f.line.FramesOf(17), 0u);
}

TEST(VoiceMessageReception, TheServerReceivingForAClientSendsItTheWholeFile) {
    VoiceFixture f;
    f.host.network.hasRequestingClient = true;
    f.host.network.remoteLinkConnected = false;
    // The console network has asked the exchange for the client station 40.
    f.flags.msgRelayActive = 1;
    f.flags.msgOwner = 40;
    f.Recebe().forNetworkClient = true;
    f.Recebe().show();
    EXPECT_TRUE(f.files.asked.empty());
    // A packet that is not one whole block is neither relayed nor stored.
    ASSERT_TRUE(f.line.ExchangeSends(18, QByteArray(130, '\x01')));
    EXPECT_EQ(f.LoggedStartingWith("net 8 "), 0u);
    EXPECT_EQ(f.LoggedStartingWith("OnMessagePacket"), 0u);
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava12");
    const QByteArray bytes = ThreeMessageFile();
    for (const QByteArray& packet : Blocks(bytes)) ASSERT_TRUE(f.line.ExchangeSends(18, packet));
    EXPECT_EQ(f.Read("servertmp.msg"), bytes);
    const auto announced = std::find(f.host.log.begin(), f.host.log.end(), "net 8 to requester: T917");
    ASSERT_NE(announced, f.host.log.end());
    ASSERT_NE(announced + 1, f.host.log.end());
    EXPECT_EQ(*(announced + 1), "raw to requester: " + ToHex(bytes));
    EXPECT_EQ(std::count_if(f.host.log.begin(), f.host.log.end(),
                            [](const std::string& e) { return e.rfind("net 8 to requester: T", 0) == 0; }),
              1);
    EXPECT_EQ(f.flags.msgRelayActive, 0);
    EXPECT_TRUE(f.Recebe().Button1()->isEnabled());
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava13");
}

// The server station is the attendant's extension (its link's own address 0) and a console registered on
// that same extension asks for the exchange's messages: the packets are relayed to the console, and the
// last one frees the server's voice transfers for its own menu and the other consoles.
TEST(VoiceMessageReception, AConsoleOnTheServersOwnExtensionIsServedAndFreesTheTransfers) {
    VoiceFixture f;
    f.link->TakeOwnAddress(0);
    f.host.network.hasRequestingClient = true;
    // As the console network marks a console's "L".
    f.flags.HoldVoiceTransferForConsole(0);
    ASSERT_EQ(f.flags.msgOwner, f.link->OwnAddress());
    f.Recebe().forNetworkClient = true;
    f.Recebe().show();
    const std::vector<QByteArray> packets = Blocks(ThreeMessageFile());
    for (const QByteArray& packet : packets) ASSERT_TRUE(f.line.ExchangeSends(18, packet));
    EXPECT_EQ(f.LoggedStartingWith("net 8 to requester: "), packets.size() + 1) << "each packet, then T";
    EXPECT_EQ(f.Logged("net 8 to requester: T917"), 1u);
    EXPECT_EQ(f.flags.msgRelayActive, 0);
    EXPECT_FALSE(f.flags.VoiceForConsole(0));
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava13");
}

// However a console's reception ends on the server - the exchange refusing it, its silence, the link
// closing - the server's voice transfers are free again.
TEST(VoiceMessageReception, AConsolesReceptionEndedAnyWayFreesTheTransfers) {
    enum class End { Refused, Silent, LinkClosed };
    for (End end : {End::Refused, End::Silent, End::LinkClosed}) {
        SCOPED_TRACE(int(end));
        VoiceFixture f;
        auto timer = std::make_unique<ManualIntervalTimer>();
        ManualIntervalTimer* watch = timer.get();
        f.Recebe().SetSilenceWatch(std::move(timer));
        f.host.network.hasRequestingClient = true;
        f.flags.HoldVoiceTransferForConsole(40);
        if (end == End::Refused) f.exchange.ScriptAnswers(17, {0xFD});
        f.Recebe().forNetworkClient = true;
        f.Recebe().show();
        ASSERT_TRUE(SendToPabx(f.link.get(), 17, {})); // the console network's request
        ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(17) == 1; }));
        ASSERT_TRUE(f.line.ExchangeSends(18, Blocks(ThreeMessageFile())[0]));
        if (end == End::Silent) watch->Fire();
        if (end == End::LinkClosed) f.windows.LinkClosed();
        ASSERT_TRUE(f.line.RoundTrip());
        EXPECT_EQ(f.flags.msgRelayActive, 0);
        EXPECT_FALSE(watch->enabled);
        EXPECT_TRUE(f.prompts.boxes.empty()) << "the console's to report";
        EXPECT_TRUE(f.link->SendQueue().empty());
    }
}

// ---- a client station --------------------------------------------------------------------------------

// A packet relayed after the reception ended (the exchange repeating its last one) leaves the window's
// end as it was.
TEST(VoiceMessageClient, APacketAfterTheReceptionEndedLeavesItsEnd) {
    VoiceFixture f(false);
    f.files.Answer(f.Path("mine.msg"));
    f.Recebe().show();
    const QByteArray bytes = TwoMessagePackets();
    f.Recebe().OnMessagePacket(Blocks(bytes)[4]);
    f.Recebe().OnMessageDataNet(bytes, true);
    ASSERT_EQ(f.Recebe().Label1()->text(), "LeGrava13");
    QByteArray late = Blocks(bytes)[4];
    late[0] = static_cast<char>(0x80 | 63);
    f.Recebe().OnMessagePacket(late);
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava13");
    EXPECT_TRUE(f.Recebe().Button1()->isEnabled());
}

TEST(VoiceMessageClient, AReceptionIsCompletedOnlyByTheServersFile) {
    VoiceFixture f(false);
    f.files.Answer(f.Write("mine.msg", "OLD"));
    f.flags.transferFromMenu = 1;
    f.Recebe().show();
    EXPECT_EQ(f.Logged("net 8 to 255: 4C"), 1u);
    // The relayed packets show the progress only.
    const QByteArray bytes = TwoMessagePackets();
    f.Recebe().OnMessagePacket(Blocks(bytes)[4]);
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava12 5");
    EXPECT_FALSE(f.Recebe().Button1()->isEnabled());
    EXPECT_EQ(f.Read("mine.msg"), "OLD");

    f.Recebe().OnMessageDataNet(bytes.left(300), false);
    EXPECT_FALSE(f.Recebe().Button1()->isEnabled());
    EXPECT_EQ(f.Read("mine.msg"), "OLD");
    f.Recebe().OnMessageDataNet(bytes.mid(300), true);
    EXPECT_TRUE(f.Recebe().Button1()->isEnabled());
    EXPECT_EQ(f.Recebe().Label1()->text(), "LeGrava13");
    EXPECT_EQ(f.Read("mine.msg"), bytes);
    EXPECT_EQ(f.flags.transferFromMenu, 0);
    f.Recebe().close();
    EXPECT_EQ(f.Logged("net 8 to 255: 41"), 0u);
}

TEST(VoiceMessageClient, ACancelledReceptionTellsTheServer) {
    VoiceFixture f(false);
    f.files.Answer(f.Write("mine.msg", "OLD"));
    f.Recebe().show();
    f.Recebe().OnMessageDataNet(TwoMessagePackets().left(100), false);
    f.Recebe().Button2Click();
    EXPECT_EQ(f.Logged("net 8 to 255: 41"), 1u);
    EXPECT_EQ(f.Read("mine.msg"), "OLD");
    EXPECT_EQ(f.FolderEntries(), QStringList({"mine.msg"}));
}

TEST(VoiceMessageClient, TheBlocksGoToTheServerAndTheGaugesFollowItsReports) {
    VoiceFixture f(false);
    const QByteArray two = VoiceMessageBytes(0, 2, 100);
    const QByteArray three = VoiceMessageBytes(5, 3, 1000);
    f.Sending().QueueMessageForSending("00 (7.00 s) - Men0", two);
    f.Sending().QueueMessageForSending("05 (70.00 s) - Men5", three);
    f.Sending().show();
    EXPECT_EQ(f.host.log, EventLog({"net 8 to 255: 49"}));
    f.host.log.clear();
    for (int b = 0; b < 6; ++b) f.Sending().SendMessageBlockNet();
    std::vector<QByteArray> blocks = Blocks(two + three);
    blocks[4][0] = static_cast<char>(0x85);
    EventLog expected;
    for (const QByteArray& block : blocks) expected.push_back("net 8 to 255: " + ToHex("M" + block));
    expected.push_back("net 8 to 255: 46");
    EXPECT_EQ(f.host.log, expected);
    EXPECT_EQ(f.flags.msgRelayActive, 1);

    // The server's reports: each message it starts, then one per block it sent.
    f.Sending().UpdateMessageProgress(QStringLiteral("262,00 (7.00 s) - Men0"));
    EXPECT_EQ(f.Sending().CGauge1()->maximum(), 262);
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava19 00 (7.00 s) - Men0");
    for (int b = 0; b < 5; ++b) f.Sending().SendNextMessageBlock();
    EXPECT_EQ(f.Sending().CGauge2()->value(), 5 * 131);
    EXPECT_FALSE(f.Sending().Button1()->isEnabled());
    f.Sending().SendNextMessageBlock();
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava23");
    EXPECT_TRUE(f.Sending().Button1()->isEnabled());
    EXPECT_EQ(f.flags.msgRelayActive, 0);
    // A client station sends nothing to an exchange of its own.
    EXPECT_EQ(f.host.log, expected);
}

TEST(VoiceMessageClient, AProgressTextThatIsNotOfItsFormChangesNothing) {
    VoiceFixture f(false);
    f.Sending().UpdateMessageProgress(QStringLiteral("393,01 (7.00 s) - Men1"));
    EXPECT_EQ(f.Sending().CGauge1()->maximum(), 393);
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava19 01 (7.00 s) - Men1");
    for (const char* bad : {"", "393", "x93,01", ",01"}) {
        SCOPED_TRACE(bad);
        f.Sending().UpdateMessageProgress(QString::fromLatin1(bad));
        EXPECT_EQ(f.Sending().CGauge1()->maximum(), 393);
        EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava19 01 (7.00 s) - Men1");
    }
}

TEST(VoiceMessageClient, TheServerStoppingTheSendingShowsIt) {
    VoiceFixture f(false);
    f.flags.msgRelayActive = 1;
    f.Sending().FinishMessageSending();
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava10");
    EXPECT_EQ(f.flags.msgRelayActive, 0);
    EXPECT_TRUE(f.host.log.empty());
}

TEST(VoiceMessageClient, TheServerRefusingTheMessagesAsTooBigSaysSo) {
    VoiceFixture f(false);
    f.flags.msgRelayActive = 1;
    f.Sending().RefuseMessageSendingTooBig();
    EXPECT_EQ(f.Sending().Label1()->text(), "LeGrava26");
    EXPECT_EQ(f.flags.msgRelayActive, 0);
    EXPECT_TRUE(f.host.log.empty());
}

// ---- pictures of the windows -----------------------------------------------------------------------

// Each window empty and full, with the shipped Portuguese texts; saved as PNG files when
// RUDAVI_PICTURES_DIR names a folder, for a look by eye.
TEST(VoiceMessagePictures, EachWindowDrawsEmptyAndFull) {
    VoiceFixture f;
    LangText portuguese(ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0);
    f.services.portuguese = &portuguese;
    const QString out = qEnvironmentVariable("RUDAVI_PICTURES_DIR");
    auto grab = [&](QWidget& window, const char* name) {
        window.adjustSize();
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        if (!out.isEmpty()) picture.save(QDir(out).filePath(QString::fromLatin1(name) + ".png"));
    };
    f.Choice().show();
    grab(f.Choice(), "EnviaMens-empty");
    f.Choice().reject();
    f.files.Answer(f.Write("three.msg", ThreeMessageFile()));
    f.Choice().show();
    EXPECT_EQ(f.Choice().ListView1()->item(1)->text(), "05 (70.00 s) - Mensagem de transferência");
    grab(f.Choice(), "EnviaMens-full");
    f.Choice().reject();

    f.Recebe().show();
    grab(f.Recebe(), "RecebeMensagens-empty");
    f.Recebe().reject();
    f.files.Answer(f.Path("saved.msg"));
    f.Recebe().show();
    for (const QByteArray& packet : Blocks(TwoMessagePackets()))
        ASSERT_TRUE(f.line.ExchangeSends(18, packet));
    grab(f.Recebe(), "RecebeMensagens-full");
    f.Recebe().Button1Click();
    // The exchange fell silent: the window stays with the silence's text.
    auto watch = std::make_unique<ManualIntervalTimer>();
    ManualIntervalTimer* silence = watch.get();
    f.Recebe().SetSilenceWatch(std::move(watch));
    f.files.Answer(f.Path("silent.msg"));
    f.Recebe().show();
    ASSERT_TRUE(WaitUntil([&] { return f.line.FramesOf(17) == 2; }));
    silence->Fire();
    grab(f.Recebe(), "RecebeMensagens-silent");
    // Its box gives the bound and what to do.
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_TRUE(f.prompts.boxes[0].text.contains(QStringLiteral("15 segundos")));
    EXPECT_TRUE(f.prompts.boxes[0].text.contains(QStringLiteral("tente de novo")));
    BoxGrabber("VoiceMessages").Grab(f.prompts.boxes[0], "silence");
    f.Recebe().Button2Click();

    f.Sending().show();
    grab(f.Sending(), "EnviaMensagens-empty");
    f.Sending().reject();
    f.SendingHeldAtItsFirstBlock("05 (70.00 s) - Mensagem de transferência");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    grab(f.Sending(), "EnviaMensagens-full");
    // A console's sending the server refused as too big: the cause in the window's status line.
    f.Sending().RefuseMessageSendingTooBig();
    EXPECT_EQ(f.Sending().Label1()->text(), portuguese.GetLangText(26, LangSection::LeGrava));
    grab(f.Sending(), "EnviaMensagens-too-big");
    f.Sending().reject();
}

// How a transfer ends and how a file is refused, with the shipped Portuguese texts: the boxes of a file
// without its tail and of one too big, and both windows after the link closed. Saved as PNG files when
// RUDAVI_GRAB_DIR names a folder.
TEST(VoiceMessagePictures, TheEndsOfATransferAndTheRefusedFiles) {
    VoiceFixture f;
    LangText portuguese(ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0);
    f.services.portuguese = &portuguese;
    const BoxGrabber grabber("VoiceMessages");
    auto lastBox = [&](const std::string& name) {
        ASSERT_FALSE(f.prompts.boxes.empty());
        EXPECT_FALSE(f.prompts.boxes.back().text.contains(u'%')) << name;
        grabber.Grab(f.prompts.boxes.back(), name);
    };

    const QByteArray whole = ThreeMessageFile();
    f.files.Answer(f.Write("tail.msg", whole.left(whole.size() - 1)));
    f.Choice().show();
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_TRUE(f.prompts.boxes[0].text.contains(QDir::toNativeSeparators(f.Path("tail.msg"))));
    lastBox("file without its tail");
    f.Choice().reject();
    f.files.Answer(f.Write("big.msg", whole));
    ASSERT_TRUE(QFile::resize(f.Path("big.msg"), qint64(kVoiceFileMax) + 1));
    f.Choice().show();
    ASSERT_EQ(f.prompts.boxes.size(), 2u);
    EXPECT_EQ(f.prompts.boxes[1].text, portuguese.GetLangText(26, LangSection::LeGrava));
    lastBox("file too big");
    f.Choice().reject();

    // The link closes during a reception, then during a sending: each window says so.
    f.files.Answer(f.Path("cut.msg"));
    f.Recebe().show();
    ASSERT_TRUE(f.line.ExchangeSends(18, Blocks(whole)[0]));
    f.windows.LinkClosed();
    EXPECT_EQ(f.Recebe().Label1()->text(), portuguese.GetLangText(162, LangSection::GMss));
    QApplication::processEvents();
    EXPECT_GE(f.Recebe().Label1()->width(), f.Recebe().Label1()->sizeHint().width());
    grabber.Grab(f.Recebe(), "reception, link closed");
    f.Recebe().reject();
    f.SendingHeldAtItsFirstBlock("05 (70.00 s) - Mensagem de transferência");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    f.windows.LinkClosed();
    EXPECT_EQ(f.Sending().Label1()->text(), portuguese.GetLangText(162, LangSection::GMss));
    EXPECT_TRUE(f.Sending().Button1()->isEnabled());
    QApplication::processEvents();
    EXPECT_GE(f.Sending().Label1()->width(), f.Sending().Label1()->sizeHint().width());
    grabber.Grab(f.Sending(), "sending, link closed");
    EXPECT_EQ(f.prompts.boxes.size(), 2u) << "the link's closing is the main window's to say";
    f.Sending().reject();
}

} // namespace
} // namespace rudavi::test
