// The main window's link to the exchange on the program's real serial component: the fake exchange sits
// on the far end of a pseudo-terminal named in the station's settings, the port's event thread
// announces what arrives, and the main window opens the link, routes the received bytes, runs the
// link-up from the configuration read to the exchange on line, and closes the link again.
#include "MainWindowFixture.h"
#include "config/PabxConfig.h"
#include "console/DialWindow.h"
#include "link/E2promTransfer.h"
#include "link/PabxDispatcher.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "shell/LoopTestReader.h"
#include "shell/TAbreCom.h"
#include "shell/TDumpE2prom.h"
#include "shell/TRingForm.h"
#include "shell/TTextReport.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/ManualIntervalTimer.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;

// The main window's link-up runs through the event loop, the port's thread and the pseudo-terminal.
constexpr int kWindowLimitMs = 5000;
template <typename Predicate> bool WaitForWindow(Predicate done, int limitMs = kWindowLimitMs) {
    return WaitUntil(done, limitMs);
}

// A port reader that stands for the firmware loader or the loop-back test window.
struct RecordingReader : PortByteReader {
    bool TakesPortBytes() const override { return shown; }
    void ReadPortBytes(int count) override { counts.push_back(count); }
    bool shown = false;
    std::vector<int> counts;
};

struct RecordingTray : TrayIcon {
    void SetIconVisible(bool on) override { visible = on; }
    bool IconVisible() const override { return visible; }
    void SetIconIndex(int i) override { index = i; }
    int IconIndex() const override { return index; }
    void SetHint(const QString& text) override { hint = text; }
    void ShowBalloonHint(const QString&, const QString&, BalloonIcon, int) override {}
    void HideBalloonHint() override {}
    void ShowMainForm() override {}
    void HideMainForm() override {}
    bool visible = false;
    int index = 0;
    QString hint;
};

struct FakeDialWindow : DialWindow {
    bool IsShown() const override { return shown; }
    QString NumberText() const override { return number; }
    void Dial() override { ++dialled; }
    void ShowPad() override { shown = true; }
    void ShowAndAppend(QChar c) override {
        shown = true;
        number += c;
    }
    bool shown = true;
    QString number;
    int dialled = 0;
};

class LinkUpTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The exchange's own image: the default one with a byte of its own, so that taking it over
        // shows; the console's number is the one of extension slot 5.
        image = ImageOf(DefaultImage::Variant::Standard);
        image[7300] = char(0x5C);
        PabxConfig exchangeConfig;
        exchangeConfig.SetModelLimits(130);
        exchangeConfig.SetImageBytes(image);
        exchangeConfig.RebuildCodeIndex();
        stationId = exchangeConfig.ExtensionNumberText(kStationSlot);
        ASSERT_FALSE(stationId.isEmpty());
    }

    QByteArray ServerSettings(const QString& port) const {
        return QStringLiteral("[CFG]\nPabx=0\nLanguage=0\nrede=0\nid=%1\n[Serial]\nPort=%2\n")
            .arg(stationId, port)
            .toUtf8();
    }

    TMainForm& StartServer() {
        SetUpStation(ServerSettings(pty.SlavePath()));
        TMainForm& form = Start();
        form.show();
        QApplication::processEvents();
        return form;
    }

    bool ExchangeSends(uint8_t command, const QByteArray& data) {
        return line.ExchangeSends(command, data, kWindowLimitMs);
    }
    bool ServeImage() { return line.ServeImage(image, kWindowLimitMs); }
    bool Sent(uint8_t command) const { return line.FramesOf(command) > 0; }

    // Opens the link from the menu and runs the link-up up to the wait window (the image read and the
    // commands queued after it, all answered).
    void OpenAndReadImage(TMainForm& form) {
        form.MenuItem("AbreComunicacao1")->trigger();
        ASSERT_NE(form.LinkControl().Link(), nullptr);
        ASSERT_TRUE(form.LinkControl().Timer1.isActive());
        form.LinkControl().Timer1Timer(); // the 200 ms tick
        ASSERT_TRUE(WaitForWindow(
            [&] { return Sent(77) && form.LinkControl().Link()->e2pBlock == kSignatureBlock; }));
        ASSERT_TRUE(ServeImage());
        ASSERT_TRUE(WaitForWindow([&] { return Sent(56) && form.LinkControl().Link()->sendQueue.empty(); }))
            << exchange.Frames().size();
    }
    // The whole link-up: the exchange identifies itself and the wait window closes.
    void LinkUp(TMainForm& form) {
        OpenAndReadImage(form);
        ASSERT_TRUE(ExchangeSends(57, Hex("06"))); // variant 1 of a model 130
        ASSERT_TRUE(WaitForWindow([&] { return !form.LinkControl().AbreCom()->isVisible(); }));
        QApplication::processEvents();
        // The windows of the saved layout reopened, the exchange is asked for its state once more.
        ASSERT_TRUE(WaitForWindow(
            [&] { return line.FramesOf(28) == 2 && form.LinkControl().Link()->sendQueue.empty(); }));
    }

    static constexpr uint8_t kStationSlot = 5;
    ExchangeLine line;
    PtyPair& pty = line.pty;
    FakeExchange& exchange = line.exchange;
    QByteArray image;
    QString stationId;
};

TEST_F(LinkUpTest, TheServerStationComesOnLineWithTheExchangesImageByteForByte) {
    TMainForm& form = StartServer();
    WriteFile("pabx.e2p"); // last run's working copy
    OpenAndReadImage(form);

    EXPECT_FALSE(QFile::exists(Path("pabx.e2p")));
    EXPECT_TRUE(form.LinkControl().ComPort1.Connected());
    // The image read asked with the server station's address, the rest with the console's extension
    // slot; 56 follows the acknowledgement of 10, after 70 and 28 already queued.
    const std::vector<ExchangeFrame> expected{
        {77, kServerStationAddress, {}}, {10, kStationSlot, {}}, {70, kStationSlot, {}},
        {28, kStationSlot, {}},          {56, kStationSlot, {}},
    };
    EXPECT_EQ(exchange.Frames(), expected);
    // The signature block and the 58 image blocks were each acknowledged, nothing rejected.
    EXPECT_EQ(exchange.Controls(), std::vector<uint8_t>(59, kLinkAck));
    EXPECT_EQ(form.Config().ImageBytes(), image);
    EXPECT_EQ(form.LinkControl().Link()->ownAddress, kStationSlot);
    EXPECT_EQ(form.Flags().billingCapture, 1);
    ASSERT_NE(form.LinkControl().AbreCom(), nullptr);
    EXPECT_TRUE(form.LinkControl().AbreCom()->isVisible());
    EXPECT_EQ(form.LinkControl().AbreCom()->Label1->text(), form.Lang().GetLangText(8, LangSection::GMss));
    EXPECT_EQ(form.LinkControl().Link()->onLine, 1); // the port is open
    EXPECT_FALSE(form.Panel2()->isVisible());

    // The exchange identifies itself: on line, the wait window closes and the link-up finishes.
    ASSERT_TRUE(ExchangeSends(57, Hex("06")));
    ASSERT_TRUE(WaitForWindow([&] { return !form.LinkControl().AbreCom()->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(form.LinkControl().Link()->serviceFlags, (std::array<uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(form.LinkControl().Link()->variant, 1u);
    EXPECT_EQ(form.LinkControl().Link()->configCurrent, 1);
    EXPECT_TRUE(form.Panel2()->isVisible());
    EXPECT_TRUE(form.MenuItem("Gancho1")->isEnabled());
    EXPECT_TRUE(form.MenuItem("TodosRamais1")->property("linkEnabled").toBool());
    EXPECT_EQ(form.findChild<QLabel*>("Image2")->property("icon").toInt(),
              form.Config().IsNightService() ? 39 : 38);
    // Nothing more than the state request after the saved windows reopened: no call records asked.
    ASSERT_TRUE(WaitForWindow(
        [&] { return line.FramesOf(28) == 2 && form.LinkControl().Link()->sendQueue.empty(); }));
    std::vector<ExchangeFrame> afterLinkUp = expected;
    afterLinkUp.push_back({28, kStationSlot, {}});
    EXPECT_EQ(exchange.Frames(), afterLinkUp);
    EXPECT_EQ(prompts_.boxes.size(), 0u);
}

TEST_F(LinkUpTest, CancellingTheWaitWindowClosesTheLinkAtOnce) {
    TMainForm& form = StartServer();
    OpenAndReadImage(form);
    ASSERT_TRUE(form.LinkControl().AbreCom()->isVisible());
    exchange.ClearRecords();
    form.LinkControl().AbreCom()->Button1->click();
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_FALSE(form.LinkControl().AbreCom()->isVisible());
    EXPECT_FALSE(form.Panel2()->isVisible());
    EXPECT_TRUE(form.MenuItem("AbreComunicacao1")->isEnabled());
}

TEST_F(LinkUpTest, APortThatCannotBeOpenedIsReportedAndNoLinkIsMade) {
    SetUpStation(ServerSettings(dir_.path() + "/no-such-tty"));
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    form.MenuItem("AbreComunicacao1")->trigger();

    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].caption, "Rudavi");
    EXPECT_TRUE(prompts_.boxes[0].text.contains("no-such-tty")) << prompts_.boxes[0].text.toStdString();
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.LinkControl().Timer1.isActive());
    EXPECT_FALSE(form.LinkControl().ComTimer().IsEnabled());
    EXPECT_FALSE(form.MenuItem("Gancho1")->isEnabled());
    EXPECT_FALSE(form.MenuItem("TodosRamais1")->property("linkEnabled").toBool());
    EXPECT_FALSE(form.Panel2()->isVisible());
    EXPECT_NE(form.StatusPanelText(1), "R. " + stationId); // no extension shown for a closed link

    // The start-up messages on the same port: reported likewise, and the post window still shows.
    form.MenuItem("Mensagenspartida1")->trigger();
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].kind, Kind::Error);
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_TRUE(form.Post()->isVisible());
}

// A settings file with no port for the exchange ("[Serial] Port=" empty) opens nothing: the box says no
// port was chosen (not a system error about a port without a name), and the status bar does not show
// the station's extension as for an open link.
TEST_F(LinkUpTest, NoPortChosenIsReportedAndTheStationPanelStaysAsItWas) {
    SetUpStation(ServerSettings(""));
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    const QString panelBefore = form.StatusPanelText(1);
    form.MenuItem("AbreComunicacao1")->trigger();

    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].caption, "Rudavi");
    EXPECT_EQ(prompts_.boxes[0].text, form.Lang().GetLangText(120, LangSection::GMss));
    EXPECT_FALSE(prompts_.boxes[0].text.isEmpty());
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.LinkControl().Timer1.isActive());
    EXPECT_FALSE(form.MenuItem("Gancho1")->isEnabled());
    EXPECT_EQ(form.StatusPanelText(1), panelBefore);
    EXPECT_NE(form.StatusPanelText(1), "R. " + stationId);

    // The start-up messages on the same settings: the same box, and the post window still shows.
    form.MenuItem("Mensagenspartida1")->trigger();
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].text, form.Lang().GetLangText(120, LangSection::GMss));
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_TRUE(form.Post()->isVisible());
}

TEST_F(LinkUpTest, StartUpMessagesListenWithoutALinkUp) {
    TMainForm& form = StartServer();
    form.MenuItem("Mensagenspartida1")->trigger();
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    EXPECT_EQ(form.LinkControl().Link()->ownAddress, kListeningAddress);
    EXPECT_TRUE(form.Post()->isVisible());
    ASSERT_TRUE(ExchangeSends(0, "PABX partiu"));
    ASSERT_TRUE(WaitForWindow([&] { return QFile::exists(Path("post.txt")); }));
    EXPECT_TRUE(exchange.Frames().empty()); // nothing was asked of the exchange
    // The main window and the post window with the exchange's start-up report, to be looked at.
    if (const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(form.grab().save(dir + QStringLiteral("/startup-messages-main.png")));
        EXPECT_TRUE(form.Post()->grab().save(dir + QStringLiteral("/startup-messages-post.png")));
    }

    // Closing the post window ends the listening: no link, the port closed, still nothing asked.
    ASSERT_EQ(form.LinkControl().Link()->onLine, 1);
    form.Post()->Button1->click();
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    // Whatever the PC wrote before its port closed has been heard.
    ASSERT_TRUE(line.HearUntilClosed(kWindowLimitMs));
    EXPECT_TRUE(exchange.Frames().empty());
}

TEST_F(LinkUpTest, BlockedInputStaysInThePortAndTheNextOpenDiscardsIt) {
    TMainForm& form = StartServer();
    form.MenuItem("Mensagenspartida1")->trigger();
    PabxLink* listening = form.LinkControl().Link();
    ASSERT_NE(listening, nullptr);
    form.State().linkInputBlocked = 1;
    // The main window's handler is told of the frame as it arrives; once told of all of it, the whole
    // frame is still in the port: nothing read it, nothing answers it.
    const QByteArray stale = AssemblePabxFrame(5, 255, Hex("01"));
    const auto handler = form.LinkControl().ComPort1.OnRxChar;
    int announced = 0;
    form.LinkControl().ComPort1.OnRxChar = [&](TCustomSerialPort& port, int count) {
        handler(port, count);
        announced = count;
    };
    exchange.SendRaw(stale);
    ASSERT_TRUE(WaitForWindow([&] {
        return announced == stale.size() && form.LinkControl().ComPort1.InputCount() == stale.size();
    })) << announced;
    form.LinkControl().ComPort1.OnRxChar = handler;
    EXPECT_TRUE(exchange.Controls().empty());

    // Opening the link takes the same link object, reopens its port empty and lets the bytes in.
    form.LinkControl().AbreComunicacao1Click();
    EXPECT_EQ(form.LinkControl().Link(), listening);
    EXPECT_EQ(form.State().linkInputBlocked, 0);
    EXPECT_TRUE(form.LinkControl().ComPort1.Connected());
    EXPECT_TRUE(form.LinkControl().Timer1.isActive());
    EXPECT_EQ(form.LinkControl().Timer1.interval(), 200);
    ASSERT_TRUE(ExchangeSends(5, Hex("02")));
    ASSERT_TRUE(line.RoundTrip(kWindowLimitMs));
    // The new frame's answer and the round trip's rejection: the stale frame went unanswered.
    EXPECT_EQ(exchange.Controls(), (std::vector<uint8_t>{kLinkAck, kLinkNak}));
}

TEST_F(LinkUpTest, TheServiceMenusFollowTheStationsRoleInTheExchange) {
    // A client station's link: no port, and its status images are drawn before it is on line.
    SetUpStation("[CFG]\nPabx=0\nrede=1\nServer=0\n");
    TMainForm& form = Start();
    form.show();
    QApplication::processEvents();
    auto* image2 = form.findChild<QLabel*>("Image2");
    form.DrawLinkStateIcon(LinkStateImage::Image2, 38); // no link: only picture 45 is drawn
    EXPECT_FALSE(image2->property("icon").isValid());
    form.DrawLinkStateIcon(LinkStateImage::Image2, 45);
    EXPECT_EQ(image2->property("icon").toInt(), 45);

    form.LinkControl().AbreComunicacao1Click();
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    PabxConfig& config = form.Config();
    config.SetNightService(0);
    for (int g = 0; g < config.TrunkGroupCount(); ++g) config.SetTrunkGroupDayAttendant(g, 250);
    config.SetTrunkGroupDayAttendant(1, 12); // slot 12 answers trunk group 1
    config.SetExtensionCode(0, 3);           // slot 3 carries the attendant's code
    config.RebuildCodeIndex();
    // The exchange is on line with its services (with the third one clear the network's services
    // would be dropped).
    form.LinkControl().Link()->serviceFlags = {1, 1, 1};
    auto wanted = [&](const char* item) { return form.MenuItem(item)->property("linkEnabled").toBool(); };
    struct Case {
        const char* name;
        uint8_t slot;
        bool attendant, operatorCode;
    } cases[] = {
        {"the attendant's code", 3, true, true},
        {"a trunk group's attendant", 12, true, false},
        {"a plain extension", 20, false, false},
    };
    for (const Case& c : cases) {
        form.UpdateMenusForLinkState();
        form.LinkControl().Link()->ownAddress = c.slot;
        form.UpdateServiceMenus();
        EXPECT_TRUE(form.Panel2()->isVisible()) << c.name;
        EXPECT_TRUE(wanted("TodosRamais1")) << c.name;
        EXPECT_TRUE(wanted("Agenda1")) << c.name;
        EXPECT_FALSE(wanted("ResetGeral1")) << c.name;
        EXPECT_EQ(wanted("LConfigurao1"), c.attendant) << c.name;
        EXPECT_EQ(wanted("Placas1"), c.attendant) << c.name;
        EXPECT_EQ(wanted("noturno1"), c.operatorCode) << c.name;
        EXPECT_EQ(wanted("desvio1"), !c.attendant) << c.name;
        EXPECT_EQ(form.State().notAttendant, c.slot == 12 ? 0 : 1) << c.name;
        EXPECT_EQ(image2->property("icon").toInt(), 38) << c.name;
    }
    // The link goes: every item of the link is wanted off again, the images hidden.
    form.UpdateMenusForLinkState();
    for (const char* item : {"TodosRamais1", "LConfigurao1", "desvio1", "RamaisporGrupo1"})
        EXPECT_FALSE(wanted(item)) << item;
    EXPECT_FALSE(form.Panel2()->isVisible());
}

TEST_F(LinkUpTest, ReceivedBytesGoToExactlyOneReader) {
    TMainForm& form = StartServer();
    RecordingReader flash, loop;
    form.LinkControl().SetFlashLoader(&flash);
    form.LinkControl().SetLoopTest(&loop);
    form.MenuItem("Mensagenspartida1")->trigger(); // a link that takes every frame
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    const QByteArray frame = AssemblePabxFrame(5, 255, Hex("01 02"));

    struct Case {
        const char* name;
        bool flashShown, loopShown;
        bool toFlash, toLoop, toLink;
    } cases[] = {
        {"firmware loader first", true, true, true, false, false},
        {"then the loop-back test", false, true, false, true, false},
        {"then the link", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        flash.shown = c.flashShown;
        loop.shown = c.loopShown;
        flash.counts.clear();
        loop.counts.clear();
        exchange.ClearRecords();
        // The readers under test leave the bytes in the port: empty it between the cases.
        form.LinkControl().ComPort1.ClearBuffer(true, false);
        exchange.SendRaw(frame);
        if (c.toLink) {
            ASSERT_TRUE(WaitForWindow([&] { return !exchange.Controls().empty(); })) << c.name;
        } else {
            // The reader has been told of the whole frame, and all of it is still in the port: the
            // handler that told it gave the bytes to no one else.
            auto told = [&](const RecordingReader& r) {
                return !r.counts.empty() && r.counts.back() == frame.size();
            };
            ASSERT_TRUE(WaitForWindow([&] {
                return (told(flash) || told(loop)) &&
                       form.LinkControl().ComPort1.InputCount() == frame.size();
            })) << c.name;
        }
        EXPECT_EQ(!flash.counts.empty(), c.toFlash) << c.name;
        EXPECT_EQ(!loop.counts.empty(), c.toLoop) << c.name;
        EXPECT_EQ(!exchange.Controls().empty(), c.toLink) << c.name;
    }
    form.LinkControl().SetFlashLoader(nullptr);
    form.LinkControl().SetLoopTest(nullptr);
}

TEST_F(LinkUpTest, ACloseAskedByAFrameRunsAfterTheFrame) {
    TMainForm& form = StartServer();
    LinkUp(form);
    exchange.ClearRecords();
    // (The exchange's answer to the closing command would come back from the closed line as an echo.)
    exchange.ScriptAnswers(11, {FakeExchange::kSilent});
    // Command 51 with 255: the exchange refuses this station; the link closes from inside the
    // receive path, so only once the frame has been handled and acknowledged.
    exchange.SendFrame(51, 255, Hex("FF"));
    ASSERT_TRUE(WaitForWindow([&] { return form.LinkControl().Link() == nullptr; }));
    // The close writes command 11 after the answer and closes the port; the far end reads the line on
    // its own time. Once it has read everything written before the close, the answer must be there,
    // ahead of the closing command.
    ASSERT_TRUE(line.HearUntilClosed(kWindowLimitMs));
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{{11, kStationSlot, {}}}));
    EXPECT_EQ(exchange.Controls(), std::vector<uint8_t>{kLinkAck});
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_FALSE(form.Panel2()->isVisible());
}

// "Abre Comunicação" on line reads the image again; an exchange that never answers leaves the window at
// 0 % until 15 s without a block end the read: the window closes, the failure is told, and the link
// stays on line with nothing left to repeat.
TEST_F(LinkUpTest, AReadAgainThatTheExchangeNeverAnswersEndsAndTheLinkStaysOnLine) {
    TMainForm& form = StartServer();
    LinkUp(form);
    auto timer = std::make_unique<ManualIntervalTimer>();
    ManualIntervalTimer& watch = *timer;
    form.Transfer().SetSilenceWatch(std::move(timer));
    exchange.ClearRecords();
    exchange.SetDefaultAnswer(FakeExchange::kSilent);

    form.MenuItem("AbreComunicacao1")->trigger();
    ASSERT_TRUE(form.LinkControl().Timer1.isActive());
    form.LinkControl().Timer1Timer();
    ASSERT_TRUE(WaitForWindow([&] { return Sent(77); }));
    TDumpE2prom* window = form.DumpE2prom();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CGauge1()->value(), 0);
    EXPECT_FALSE(window->Button1()->isEnabled());
    EXPECT_TRUE(watch.Enabled());
    EXPECT_TRUE(form.LinkControl().ComTimer().IsEnabled()); // the request is repeated while unanswered

    watch.Fire();
    QApplication::processEvents(); // the box comes from the event loop
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].text, form.Lang().GetLangText(6, LangSection::LeGrava));
    EXPECT_EQ(prompts_.boxes[0].caption, "Rudavi");
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    EXPECT_EQ(form.LinkControl().Link()->onLine, 1);
    EXPECT_EQ(form.LinkControl().Link()->ownAddress, kStationSlot);
    EXPECT_TRUE(form.LinkControl().Link()->sendQueue.empty());
    EXPECT_FALSE(form.LinkControl().ComTimer().IsEnabled());
    EXPECT_TRUE(form.LinkControl().ComPort1.Connected());
    EXPECT_TRUE(form.Panel2()->isVisible());
    EXPECT_TRUE(form.MenuItem("Gancho1")->isEnabled());
    EXPECT_EQ(form.Config().ImageBytes(), image);
}

TEST_F(LinkUpTest, TheHookKeyTakesAndReleasesTheLineOrDialsTheDialWindowsNumber) {
    TMainForm& form = StartServer();
    LinkUp(form);
    exchange.ClearRecords();
    form.MenuItem("Gancho1")->trigger();
    ASSERT_TRUE(WaitForWindow(
        [&] { return exchange.Frames().size() == 1 && form.LinkControl().Link()->sendQueue.empty(); }));
    EXPECT_EQ(form.State().hookState, 1);
    form.ConsolePart().Gancho1Click();
    ASSERT_TRUE(WaitForWindow(
        [&] { return exchange.Frames().size() == 2 && form.LinkControl().Link()->sendQueue.empty(); }));
    EXPECT_EQ(form.State().hookState, 0);

    FakeDialWindow dial;
    dial.number = "184";
    form.ConsolePart().SetDialWindow(&dial);
    form.ConsolePart().Gancho1Click();
    ASSERT_TRUE(WaitForWindow([&] { return exchange.Frames().size() == 3; }));
    form.ConsolePart().SetDialWindow(nullptr);
    const std::vector<ExchangeFrame> expected{
        {34, kStationSlot, Hex("01")}, {34, kStationSlot, Hex("00")}, {35, kStationSlot, Hex("18 4E")}};
    EXPECT_EQ(exchange.Frames(), expected);
    EXPECT_EQ(dial.dialled, 1);
    EXPECT_EQ(form.State().hookState, 0);
}

// Answers the save question only once the exchange has heard the link close (command 11): a port
// closed at once takes back, on a pseudo-terminal, what the far end has not read yet.
class LineAwarePrompts : public ScriptedPrompts {
public:
    std::function<void()> beforeQuestion;
    bool Question(const QString& text, const QString& caption) override {
        if (beforeQuestion) beforeQuestion();
        return ScriptedPrompts::Question(text, caption);
    }
};

TEST_F(LinkUpTest, QuittingClosesTheLinkAndOffersToSaveAChangedFile) {
    SetUpStation(ServerSettings(pty.SlavePath()));
    LineAwarePrompts prompts;
    form_ = std::make_unique<TMainForm>(Folder(), prompts);
    form_->Terminate = [this] { ++terminated_; };
    form_->CreateCompanionWindows();
    TMainForm& form = *form_;
    form.show();
    QApplication::processEvents();
    LinkUp(form);
    // The file last opened holds the image as it was; the one in memory has changed since.
    WriteFile("mine.e2p", image);
    form.State().cfgFileName = Path("mine.e2p");
    form.Config().Image()[100] ^= 0xFF;
    exchange.ClearRecords();
    exchange.ScriptAnswers(11, {FakeExchange::kSilent});
    bool heard = false;
    prompts.beforeQuestion = [&] { heard = WaitForWindow([&] { return Sent(11); }); };
    prompts.answers = {true};
    form.close();

    EXPECT_TRUE(heard);
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{{11, kStationSlot, {}}}));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].kind, Kind::Question);
    EXPECT_EQ(prompts.boxes[0].text, form.Lang().GetLangText(38, LangSection::GMss));
    QFile saved(Path("mine.e2p"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), form.Config().ImageBytes());
    EXPECT_TRUE(form.State().cfgFileName.isEmpty());
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(terminated_, 1);
    EXPECT_FALSE(QFile::exists(Path("pabx.e2p")));
    form_.reset(); // before the prompts it was given
}

TEST_F(LinkUpTest, TheSaveQuestionIsAskedOnlyWhenTheFileDiffers) {
    // A client station's link needs no port and no link-up to be asked.
    struct Case {
        const char* name;
        bool fileExists, changed, answer;
        bool asked, saved;
    } cases[] = {
        {"same image", true, false, false, false, false},
        {"changed, Yes", true, true, true, true, true},
        {"changed, No", true, true, false, true, false},
        {"no such file", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SetUpStation("[CFG]\nPabx=0\nrede=1\nServer=0\n");
        TMainForm& form = Start();
        form.show();
        QApplication::processEvents();
        form.LinkControl().AbreComunicacao1Click();
        ASSERT_NE(form.LinkControl().Link(), nullptr) << c.name;
        const QByteArray before = form.Config().ImageBytes();
        if (c.fileExists) WriteFile("mine.e2p", before);
        form.State().cfgFileName = Path("mine.e2p");
        if (c.changed) form.Config().Image()[200] ^= 0x0F;
        prompts_.boxes.clear();
        if (c.asked) prompts_.answers = {c.answer};
        form.LinkControl().Fecha1Click();

        EXPECT_EQ(prompts_.Count(Kind::Question), c.asked ? 1 : 0) << c.name;
        EXPECT_TRUE(prompts_.answers.empty()) << c.name;
        if (c.fileExists) {
            QFile file(Path("mine.e2p"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.saved ? form.Config().ImageBytes() : before) << c.name;
        }
        EXPECT_EQ(form.LinkControl().Link(), nullptr) << c.name;
        EXPECT_TRUE(form.State().cfgFileName.isEmpty()) << c.name;
        form_.reset();
        for (const char* name : {"mine.e2p", "Net.mdb"}) QFile::remove(Path(name));
    }
}

TEST_F(LinkUpTest, TheTrayIconFollowsTheExchangesNoticesAndGoesWithTheLink) {
    TMainForm& form = StartServer();
    auto tray = std::make_unique<RecordingTray>();
    RecordingTray& icon = *tray;
    form.TrayPart().SetTrayIcon(std::move(tray));
    EXPECT_EQ(icon.hint, "Rudavi");
    LinkUp(form);
    // A text message shows icon 29; the start-up report replaces it by 30; a second message keeps it.
    ASSERT_TRUE(ExchangeSends(39, "Mensagem"));
    EXPECT_TRUE(icon.visible);
    EXPECT_EQ(icon.index, 29);
    ASSERT_TRUE(ExchangeSends(0, "Partida"));
    EXPECT_EQ(icon.index, 30);
    ASSERT_TRUE(ExchangeSends(39, "Outra"));
    EXPECT_EQ(icon.index, 30);
    form.LinkControl().Fecha1Click();
    EXPECT_FALSE(icon.visible);
    EXPECT_EQ(form.State().trayIconShown, 0);
}

// The ring notice, the messages window and the post window have never been opened when the exchange
// first speaks to them: each shows what it was sent, and the messages closed and opened again from the
// menu still hold the exchange's text.
TEST_F(LinkUpTest, WhatTheExchangeSendsBeforeAnyNoticeWindowWasOpenedIsAllShown) {
    TMainForm& form = StartServer();
    LinkUp(form);
    const QString ring = form.Lang().GetLangText(18, LangSection::GMss) + u' ' +
                         form.Lang().GetLangText(21, LangSection::RClick);
    ASSERT_FALSE(ring.trimmed().isEmpty());
    // Event 3 (ringing) for this station, called by the operator.
    const uint8_t own = form.LinkControl().Link()->ownAddress;
    ASSERT_TRUE(ExchangeSends(32, QByteArray("\x03", 1) + char(own) + char(0xFF)));
    ASSERT_NE(form.RingForm(), nullptr);
    EXPECT_TRUE(form.RingForm()->isVisible());
    EXPECT_EQ(form.RingForm()->Label1->text(), ring);

    ASSERT_TRUE(ExchangeSends(39, "Mensagem 1\r\nMensagem 2"));
    ASSERT_NE(form.Mensagens(), nullptr);
    EXPECT_TRUE(form.Mensagens()->isVisible());
    const QStringList messages{" Mensagem 1", "Mensagem 2", ""};
    EXPECT_EQ(form.Mensagens()->Lines().Lines(), messages);
    form.Mensagens()->Button1->click();
    EXPECT_FALSE(form.Mensagens()->isVisible());
    form.MenuItem("Mensagens1")->trigger();
    EXPECT_TRUE(form.Mensagens()->isVisible());
    EXPECT_EQ(form.Mensagens()->Lines().Lines(), messages);
    auto* list = form.Mensagens()->Memo1;
    ASSERT_EQ(list->count(), messages.size());
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->text(), messages[i]) << i;

    ASSERT_TRUE(ExchangeSends(0, "Partida"));
    ASSERT_NE(form.Post(), nullptr);
    EXPECT_TRUE(form.Post()->isVisible());
    EXPECT_EQ(form.Post()->Lines().Lines(), (QStringList{" Partida", ""}));
    EXPECT_EQ(form.Post()->windowTitle(), form.Lang().GetLangText(4, LangSection::GMss));
}

TEST_F(LinkUpTest, AModemCallTakesThePortsBytesUntilTheLinkCloses) {
    TMainForm& form = StartServer();
    ModemCall call;
    call.init = "ATX3";
    call.automatic = true;
    call.number = "5551234";
    form.LinkControl().Modem().ConnectModem(call);
    ASSERT_TRUE(form.LinkControl().ModemMode());
    EXPECT_FALSE(form.MenuItem("AbreComunicacao1")->isEnabled());
    line.Detach(); // the far end is a modem now, not the exchange
    QByteArray heard;
    ASSERT_TRUE(WaitForWindow([&] { return (heard += line.TakeHeard()).contains("ATZ0\r"); }));
    // The modem's OK reaches the modem dialogue, which sends the next command.
    pty.Write("OK\r\n");
    ASSERT_TRUE(WaitForWindow([&] { return (heard += line.TakeHeard()).contains("ATE0V1\r"); }));
    EXPECT_EQ(form.LinkControl().Link(), nullptr);

    // Closing the communication over the modem starts the hang-up instead of closing the port.
    form.LinkControl().Fecha1Click();
    EXPECT_TRUE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(form.LinkControl().Modem().HangupStep, 0u);
    EXPECT_TRUE(form.LinkControl().Modem().CloseModem().Enabled());
    EXPECT_EQ(form.LinkControl().Modem().CloseModem().Interval(), 200);
}

TEST_F(LinkUpTest, OverTheModemTheIdentifiedLinkReadsTheImageWithoutTheLinkUpCommands) {
    TMainForm& form = StartServer();
    ModemCall call;
    call.init = "ATX3";
    form.LinkControl().Modem().ConnectModem(call);
    line.Detach(); // the far end is a modem until the carrier is up
    QByteArray heard;
    auto hears = [&](const QByteArray& text) {
        return WaitForWindow([&] { return (heard += line.TakeHeard()).contains(text); });
    };
    for (const char* command : {"ATZ0\r", "ATE0V1\r", "ATX3\r"}) {
        ASSERT_TRUE(hears(command)) << command;
        pty.Write("OK\r\n");
    }
    // The dial command (off hook without a number) is answered by the connection.
    ASSERT_TRUE(hears("ATD\r"));
    pty.Write("\r\nCONNECT 1200\r\n");
    ASSERT_TRUE(WaitForWindow([&] { return form.LinkControl().Modem().ModemConnectSeen == 1; }));
    pty.Write("\r\n");
    ASSERT_TRUE(WaitForWindow([&] { return form.LinkControl().Modem().ModemConnected == 1; }));

    // The exchange's identification over the line: the link comes up at 252, on line.
    heard.clear();
    pty.Write(AssemblePabxFrame(51, 0, Hex("07")));
    ASSERT_TRUE(WaitForWindow([&] { return form.LinkControl().Link() != nullptr; }));
    EXPECT_EQ(form.LinkControl().Link()->ownAddress, kClientStationAddress);
    EXPECT_EQ(form.LinkControl().Link()->onLine, 1);
    EXPECT_EQ(form.Dispatcher().command51Byte, 7u);
    EXPECT_TRUE(form.MenuItem("LConfigurao1")->property("linkEnabled").toBool());
    EXPECT_FALSE(form.MenuItem("ResetGeral1")->property("linkEnabled").toBool());
    EXPECT_FALSE(form.MenuItem("AbreComunicacao1")->isEnabled());

    // From here the exchange answers: 56, then the image read and command 70 after it.
    line.Attach(heard);
    ASSERT_TRUE(WaitForWindow([&] { return form.LinkControl().Link()->e2pBlock == kSignatureBlock; }));
    ASSERT_TRUE(ServeImage());
    ASSERT_TRUE(WaitForWindow([&] { return Sent(70) && form.LinkControl().Link()->sendQueue.empty(); }));
    const std::vector<ExchangeFrame> expected{
        {56, kClientStationAddress, {}}, {77, kClientStationAddress, {}}, {70, kClientStationAddress, {}}};
    EXPECT_EQ(exchange.Frames(), expected);
    EXPECT_EQ(form.Config().ImageBytes(), image);
    EXPECT_TRUE(form.MenuItem("Relatrios1")->property("linkEnabled").toBool());
    EXPECT_FALSE(form.LinkControl().AbreCom() && form.LinkControl().AbreCom()->isVisible());
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(LinkUpTest, TheLoopBackTestWindowTakesThePortsBytesWhileItIsShown) {
    TMainForm& form = StartServer();
    form.MenuItem("Mensagenspartida1")->trigger(); // a link that would take every frame
    TTesteLoop window(form.LinkControl().ComPort1, pty.SlavePath(), form.Lang(), prompts_, nullptr);
    LoopTestReader reader([&] { return &window; });
    form.LinkControl().SetLoopTest(&reader);
    const QByteArray frame = AssemblePabxFrame(5, 255, Hex("01 02"));

    window.show();
    exchange.SendRaw(frame);
    ASSERT_TRUE(WaitForWindow([&] { return window.Received().size() == frame.size(); }));
    EXPECT_EQ(window.Received(), frame);
    EXPECT_TRUE(exchange.Controls().empty());

    window.hide();
    exchange.SendRaw(frame);
    ASSERT_TRUE(WaitForWindow([&] { return !exchange.Controls().empty(); }));
    EXPECT_EQ(window.Received(), frame);
    form.LinkControl().SetLoopTest(nullptr);
}

} // namespace
} // namespace rudavi::test
