// The link's control on the program's real serial component, without the main window: the fake
// exchange sits on the far end of a pseudo-terminal named in the station's settings, the port's event
// thread announces what arrives, and the control opens the link, routes the received bytes, runs the
// link-up from the configuration read to the exchange on line, closes the link again and runs the
// modem dialogue. What the window does around the link is recorded by the harness.
#include "LinkControlHarness.h"
#include "link/ESerialPort.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "shell/LoopTestReader.h"
#include "shell/PortReaders.h"
#include "shell/TOpenModem.h"
#include "shell/TTesteLoop.h"
#include "support/Bytes.h"
#include "support/GrabbedBoxes.h"
#include "support/LinkStates.h"
#include "support/ManualIntervalTimer.h"
#include "support/PtyPair.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <sys/file.h>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;
constexpr uint8_t kStationSlot = LinkControlHarness::kStationSlot;
constexpr int kLimitMs = LinkControlHarness::kLimitMs;

// A port reader that stands for the firmware loader or the loop-back test window.
struct RecordingReader : PortByteReader {
    bool TakesPortBytes() const override { return shown; }
    void ReadPortBytes(int count) override { counts.push_back(count); }
    bool shown = false;
    std::vector<int> counts;
};

class LinkControlTest : public ::testing::Test {
protected:
    bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done, kLimitMs); }

    LinkControlHarness h;
    MainWindowLinkControl& control = h.Control();
    FakeExchange& exchange = h.exchange;
};

TEST_F(LinkControlTest, TheExchangesLineIsSetOnThePortOfTheSettingsAndTheTimersWait) {
    EXPECT_EQ(control.Timer1.interval(), 200);
    EXPECT_FALSE(control.Timer1.isActive());
    EXPECT_FALSE(control.ComTimer().IsEnabled());

    // The exchange's line: 38400 bit/s, 8 data bits, no parity, one stop bit, no flow control, DTR
    // and RTS off, on the port of the settings ("COM1" when none is named), closed.
    h.UsePort(StationSettings().SerialPort);
    const TSerialPort& port = control.ComPort1;
    EXPECT_EQ(port.Port(), "COM1");
    EXPECT_EQ(port.BaudRate(), br38400);
    EXPECT_EQ(port.DataBits(), dbEight);
    EXPECT_EQ(port.Parity().Bits(), prNone);
    EXPECT_EQ(port.StopBits(), sbOneStopBit);
    EXPECT_EQ(port.FlowControl().ControlDTR(), dtrDisable);
    EXPECT_EQ(port.FlowControl().ControlRTS(), rtsDisable);
    EXPECT_FALSE(port.FlowControl().OutCTSFlow());
    EXPECT_FALSE(port.FlowControl().OutDSRFlow());
    EXPECT_FALSE(port.FlowControl().XonXoffOut());
    EXPECT_FALSE(port.FlowControl().XonXoffIn());
    EXPECT_FALSE(port.Connected());
}

TEST_F(LinkControlTest, TheServerStationComesOnLineWithTheExchangesImageByteForByte) {
    QFile stale(h.folder.FilePath("pabx.e2p")); // last run's working copy
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    h.OpenAndReadImage();

    EXPECT_FALSE(QFile::exists(h.folder.FilePath("pabx.e2p")));
    EXPECT_TRUE(control.ComPort1.Connected());
    EXPECT_EQ(h.chrome.stationPanels, true);
    // The image read asked with the server station's address, the rest with the console's extension
    // slot; 56 follows the acknowledgement of 10, after 70 and 28 already queued.
    const std::vector<ExchangeFrame> expected{
        {77, kServerStationAddress, {}}, {10, kStationSlot, {}}, {70, kStationSlot, {}},
        {28, kStationSlot, {}},          {56, kStationSlot, {}},
    };
    EXPECT_EQ(exchange.Frames(), expected);
    // The signature block and the 58 image blocks were each acknowledged, nothing rejected.
    EXPECT_EQ(exchange.Controls(), std::vector<uint8_t>(59, kLinkAck));
    EXPECT_EQ(h.config.ImageBytes(), h.image);
    EXPECT_EQ(h.Link()->OwnAddress(), kStationSlot);
    EXPECT_EQ(h.flags.billingCapture, 1);
    ASSERT_NE(control.AbreCom(), nullptr);
    EXPECT_TRUE(control.AbreCom()->isVisible());
    EXPECT_EQ(control.AbreCom()->Label1->text(), h.lang.GetLangText(8, LangSection::GMss));
    EXPECT_EQ(h.Link()->OnLine(), 1); // the port is open
    EXPECT_FALSE(h.Logged("chrome UpdateServiceMenus"));

    // The exchange identifies itself: on line, the wait window closes and the link-up finishes.
    IdentifyAtLinkUp(control, h.line);
    EXPECT_EQ(h.Link()->ServiceFlags(), (std::array<uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(h.Link()->Variant(), 1u);
    EXPECT_EQ(h.Link()->ConfigCurrent(), 1);
    // The service menus set, then the window's views shown again, redrawn on the server station.
    const EventLog log = h.TakeLog();
    const auto menus = std::find(log.begin(), log.end(), "chrome UpdateServiceMenus");
    EXPECT_NE(menus, log.end());
    EXPECT_NE(std::find(menus, log.end(), "showViewsAtLinkUp redraw"), log.end());
    // Nothing more: no call records asked.
    ASSERT_TRUE(h.line.RoundTrip(kLimitMs));
    EXPECT_EQ(exchange.Frames(), expected);
    EXPECT_EQ(h.prompts.boxes.size(), 0u);
}

TEST_F(LinkControlTest, CancellingTheWaitWindowClosesTheLinkAtOnce) {
    h.OpenAndReadImage();
    ASSERT_TRUE(control.AbreCom()->isVisible());
    exchange.ClearRecords();
    h.TakeLog();
    control.AbreCom()->Button1->click();
    EXPECT_EQ(h.Link(), nullptr);
    EXPECT_FALSE(control.ComPort1.Connected());
    EXPECT_FALSE(control.AbreCom()->isVisible());
    // No transfer of the console network survives the close, the network database and the
    // billing-client service close; the window's views close and its menus are those of a closed link.
    for (const char* event :
         {"network ForgetTransfers", "sockets CloseBillingServer", "network CloseNetworkDatabase"})
        EXPECT_TRUE(h.Logged(event)) << event;
    EXPECT_TRUE(h.Logged("closeWindows"));
    EXPECT_EQ(h.chrome.stationPanels, false);
    EXPECT_TRUE(h.chrome.Wanted("AbreComunicacao1"));
}

// A port that cannot be opened, or none chosen ("[Serial] Port=" empty): the box says why (for no port,
// that none was chosen, not a system error about a port without a name), no link is made, the menus
// are those of a closed link and the station's panel stays as it was.
TEST_F(LinkControlTest, APortThatCannotBeOpenedOrNoneChosenIsReportedAndNoLinkIsMade) {
    // A port held by another program: the lock every serial program takes.
    PtyPair held;
    const int holder = held.OpenSlave();
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    QFile notATerminal(h.dir.path() + "/not-a-tty");
    ASSERT_TRUE(notATerminal.open(QIODevice::WriteOnly));
    notATerminal.close();
    struct Case {
        const char* name;
        QString port;
        QString text; // empty: the port's own message, which names it
        int advice;   // the text of GMss that says what to do; 0: none beside the port's own
    } cases[] = {
        {"no such port", h.dir.path() + "/no-such-tty", {}, 141},
        {"not a serial port", notATerminal.fileName(), {}, 141},
        {"held by another program", held.SlavePath(), {}, 142},
        {"no port chosen", "", h.lang.GetLangText(120, LangSection::GMss), 0},
    };
    for (const Case& c : cases) {
        h.prompts.boxes.clear();
        h.TakeLog();
        h.UsePort(c.port);
        control.AbreComunicacao1Click();

        ASSERT_EQ(h.prompts.boxes.size(), 1u) << c.name;
        EXPECT_EQ(h.prompts.boxes[0].kind, Kind::Error) << c.name;
        EXPECT_EQ(h.prompts.boxes[0].caption, "Rudavi") << c.name;
        if (c.text.isEmpty()) {
            EXPECT_TRUE(h.prompts.boxes[0].text.contains(QFileInfo(c.port).fileName()))
                << h.prompts.boxes[0].text.toStdString();
            // Then what the user can do.
            const QString advice = h.lang.GetLangText(c.advice, LangSection::GMss);
            EXPECT_FALSE(advice.isEmpty()) << c.name;
            EXPECT_TRUE(h.prompts.boxes[0].text.endsWith("\n\n" + advice))
                << h.prompts.boxes[0].text.toStdString();
        } else {
            EXPECT_FALSE(c.text.isEmpty()) << c.name;
            EXPECT_EQ(h.prompts.boxes[0].text, c.text) << c.name;
        }
        EXPECT_EQ(h.Link(), nullptr) << c.name;
        EXPECT_FALSE(control.Timer1.isActive()) << c.name;
        EXPECT_FALSE(control.ComTimer().IsEnabled()) << c.name;
        EXPECT_TRUE(h.Logged("chrome UpdateMenusForLinkState")) << c.name;
        EXPECT_FALSE(h.Logged("chrome UpdateServiceMenus")) << c.name;
        // No extension shown for a closed link.
        EXPECT_FALSE(h.chrome.stationPanels.has_value()) << c.name;
    }
}

TEST_F(LinkControlTest, BlockedInputStaysInThePortAndTheNextOpenDiscardsIt) {
    PabxLink* listening = &h.Listen();
    h.state.linkInputBlocked = 1;
    // The control's handler is told of the frame as it arrives; once told of all of it, the whole
    // frame is still in the port: nothing read it, nothing answers it.
    const QByteArray stale = AssemblePabxFrame(5, 255, Hex("01"));
    const auto handler = control.ComPort1.OnRxChar;
    int announced = 0;
    control.ComPort1.OnRxChar = [&](TCustomSerialPort& port, int count) {
        handler(port, count);
        announced = count;
    };
    exchange.SendRaw(stale);
    ASSERT_TRUE(WaitFor([&] {
        return announced == stale.size() && control.ComPort1.InputCount() == stale.size();
    })) << announced;
    control.ComPort1.OnRxChar = handler;
    EXPECT_TRUE(exchange.Controls().empty());

    // Opening the link takes the same link object, reopens its port empty and lets the bytes in.
    control.AbreComunicacao1Click();
    EXPECT_EQ(h.Link(), listening);
    EXPECT_EQ(h.state.linkInputBlocked, 0);
    EXPECT_TRUE(control.ComPort1.Connected());
    EXPECT_TRUE(control.Timer1.isActive());
    EXPECT_EQ(control.Timer1.interval(), 200);
    ASSERT_TRUE(h.ExchangeSends(5, Hex("02")));
    ASSERT_TRUE(h.line.RoundTrip(kLimitMs));
    // The new frame's answer and the round trip's rejection: the stale frame went unanswered.
    EXPECT_EQ(exchange.Controls(), (std::vector<uint8_t>{kLinkAck, kLinkNak}));
}

TEST_F(LinkControlTest, ReceivedBytesGoToExactlyOneReader) {
    RecordingReader flash, loop;
    control.SetFlashLoader(&flash);
    control.SetLoopTest(&loop);
    h.Listen(); // a link that takes every frame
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
        control.ComPort1.ClearBuffer(true, false);
        exchange.SendRaw(frame);
        if (c.toLink) {
            ASSERT_TRUE(WaitFor([&] { return !exchange.Controls().empty(); })) << c.name;
        } else {
            // The reader has been told of the whole frame, and all of it is still in the port: the
            // handler that told it gave the bytes to no one else.
            auto told = [&](const RecordingReader& r) {
                return !r.counts.empty() && r.counts.back() == frame.size();
            };
            ASSERT_TRUE(WaitFor([&] {
                return (told(flash) || told(loop)) && control.ComPort1.InputCount() == frame.size();
            })) << c.name;
        }
        EXPECT_EQ(!flash.counts.empty(), c.toFlash) << c.name;
        EXPECT_EQ(!loop.counts.empty(), c.toLoop) << c.name;
        EXPECT_EQ(!exchange.Controls().empty(), c.toLink) << c.name;
    }
    control.SetFlashLoader(nullptr);
    control.SetLoopTest(nullptr);
}

TEST_F(LinkControlTest, ACloseAskedByAFrameRunsAfterTheFrame) {
    h.LinkUp();
    exchange.ClearRecords();
    h.TakeLog();
    // (The exchange's answer to the closing command would come back from the closed line as an echo.)
    exchange.ScriptAnswers(11, {FakeExchange::kSilent});
    // Command 51 with 255: the exchange refuses this station; the link closes from inside the
    // receive path, so only once the frame has been handled and acknowledged.
    exchange.SendFrame(51, 255, Hex("FF"));
    ASSERT_TRUE(WaitFor([&] { return h.Link() == nullptr; }));
    // The close writes command 11 after the answer and closes the port; the far end reads the line on
    // its own time. Once it has read everything written before the close, the answer must be there,
    // ahead of the closing command.
    ASSERT_TRUE(h.line.HearUntilClosed(kLimitMs));
    EXPECT_EQ(exchange.Frames(), (std::vector<ExchangeFrame>{{11, kStationSlot, {}}}));
    EXPECT_EQ(exchange.Controls(), std::vector<uint8_t>{kLinkAck});
    EXPECT_FALSE(control.ComPort1.Connected());
    EXPECT_TRUE(h.Logged("closeWindows"));
    EXPECT_EQ(h.chrome.stationPanels, false);
}

// "Abre Comunicação" on line reads the image again; an exchange that never answers leaves the window at
// 0 % until 15 s without a block end the read: the window closes, the failure is told, and the link
// stays on line with nothing left to repeat.
TEST_F(LinkControlTest, AReadAgainThatTheExchangeNeverAnswersEndsAndTheLinkStaysOnLine) {
    h.LinkUp();
    auto timer = std::make_unique<ManualIntervalTimer>();
    ManualIntervalTimer& watch = *timer;
    h.transfer->SetSilenceWatch(std::move(timer));
    exchange.ClearRecords();
    exchange.SetDefaultAnswer(FakeExchange::kSilent);
    h.TakeLog();

    control.AbreComunicacao1Click();
    ASSERT_TRUE(control.Timer1.isActive());
    control.Timer1Timer();
    ASSERT_TRUE(WaitFor([&] { return h.Sent(77); }));
    EXPECT_TRUE(h.view.shown);
    EXPECT_EQ(h.view.gauge, 0);
    EXPECT_FALSE(h.view.okEnabled);
    EXPECT_TRUE(watch.Enabled());
    EXPECT_TRUE(control.ComTimer().IsEnabled()); // the request is repeated while unanswered

    watch.Fire();
    QApplication::processEvents(); // the box comes from the event loop
    EXPECT_FALSE(h.view.shown);
    // The box names the silence and what to do; the link is not the read's to close.
    const std::string failure = "error " +
                                h.lang.GetLangText(36, LangSection::LeGrava).arg(15).toStdString() + " | " +
                                h.lang.GetLangText(6, LangSection::LeGrava).toStdString();
    EXPECT_TRUE(h.Logged(failure)) << failure;
    ASSERT_NE(h.Link(), nullptr);
    EXPECT_EQ(h.Link()->OnLine(), 1);
    EXPECT_EQ(h.Link()->OwnAddress(), kStationSlot);
    EXPECT_TRUE(h.Link()->SendQueue().empty());
    EXPECT_FALSE(control.ComTimer().IsEnabled());
    EXPECT_TRUE(control.ComPort1.Connected());
    // The menus stay those of the link that is up.
    EXPECT_FALSE(h.Logged("chrome UpdateMenusForLinkState"));
    EXPECT_FALSE(h.Logged("closeWindows"));
    EXPECT_EQ(h.config.ImageBytes(), h.image);
}

TEST_F(LinkControlTest, AModemCallTakesThePortsBytesUntilTheLinkCloses) {
    ModemCall call;
    call.init = "ATX3";
    call.automatic = true;
    call.number = "5551234";
    control.Modem().ConnectModem(call);
    ASSERT_TRUE(control.ModemMode());
    EXPECT_TRUE(h.chrome.Asked("AbreComunicacao1"));
    EXPECT_FALSE(h.chrome.Wanted("AbreComunicacao1"));
    h.line.Detach(); // the far end is a modem now, not the exchange
    QByteArray heard;
    ASSERT_TRUE(WaitFor([&] { return (heard += h.line.TakeHeard()).contains("ATZ0\r"); }));
    // The modem's OK reaches the modem dialogue, which sends the next command.
    h.pty.Write("OK\r\n");
    ASSERT_TRUE(WaitFor([&] { return (heard += h.line.TakeHeard()).contains("ATE0V1\r"); }));
    EXPECT_EQ(h.Link(), nullptr);

    // Closing the communication over the modem starts the hang-up instead of closing the port.
    control.Fecha1Click();
    EXPECT_TRUE(control.ComPort1.Connected());
    EXPECT_EQ(control.Modem().HangupStep(), 0u);
    EXPECT_TRUE(control.Modem().CloseModem().Enabled());
    EXPECT_EQ(control.Modem().CloseModem().Interval(), 200);
}

// The dialling window carries Cancel, which ends the wait at once; a busy line ends the dialling as soon
// as the modem says so. Either way the window closes, one box names what happened, and the modem is
// hung up with the port free again. RUDAVI_GRAB_DIR=<folder> keeps the pictures of the window and the
// box.
TEST_F(LinkControlTest, TheDiallingWindowCancelsAndABusyLineEndsTheDialling) {
    auto owned = std::make_unique<ManualIntervalTimer>();
    ManualIntervalTimer& timer = *owned;
    control.Modem().SetTimer(std::move(owned));
    h.line.Detach(); // the far end is a modem
    const BoxGrabber grabber("ModemDial");
    enum class End { Cancel, Busy };
    for (const End end : {End::Cancel, End::Busy}) {
        SCOPED_TRACE(end == End::Cancel ? "cancel" : "busy");
        h.prompts.boxes.clear();
        ModemCall call;
        call.init = "ATX3";
        call.automatic = true;
        call.number = "33334444";
        control.Modem().ConnectModem(call);
        control.ShowDialWindow(h.lang.GetLangText(14, LangSection::Modem));
        QByteArray heard;
        auto hears = [&](const QByteArray& text) {
            return WaitFor([&] { return (heard += h.line.TakeHeard()).contains(text); });
        };
        for (const char* command : {"ATZ0\r", "ATE0V1\r", "ATX3\r"}) {
            ASSERT_TRUE(hears(command)) << command;
            h.pty.Write("OK\r\n");
        }
        ASSERT_TRUE(hears("ATDT33334444\r"));

        QPointer<TOpenModem> window = control.OpenModemWindow;
        ASSERT_FALSE(window.isNull());
        ASSERT_NE(window->Button1, nullptr);
        EXPECT_EQ(window->Button1->text(), QStringLiteral("&Cancelar"));
        EXPECT_TRUE(window->Button1->isVisible());
        EXPECT_GE(window->Panel1->width(), window->Panel1->sizeHint().width()) << "the text is not cut";
        EXPECT_GE(window->Button1->width(), window->Button1->sizeHint().width());
        EXPECT_TRUE(window->rect().contains(window->Button1->geometry()));
        std::string box;
        if (end == End::Cancel) {
            grabber.Grab(*window, "dialling");
            window->Button1->click();
            box = h.lang.GetLangText(23, LangSection::Modem).toStdString();
        } else {
            h.pty.Write("\r\nBUSY\r\n");
            ASSERT_TRUE(WaitFor([&] { return timer.enabled && timer.interval == 0; }));
            timer.Fire(); // the communication closes on the timer's next turn
            box = h.lang.GetLangText(19, LangSection::Modem).toStdString();
        }
        ASSERT_TRUE(WaitFor([&] { return window.isNull(); })) << "the dialling window stays open";
        ASSERT_TRUE(RunQueuedCalls()); // the box comes from the event loop
        ASSERT_EQ(h.prompts.boxes.size(), 1u);
        EXPECT_EQ(h.prompts.boxes[0].kind, end == End::Cancel ? Kind::Information : Kind::Error);
        EXPECT_EQ(h.prompts.boxes[0].text.toStdString(), box);
        grabber.Grab(h.prompts.boxes[0], end == End::Cancel ? "cancelled" : "busy");

        // The hang-up: "+++", "ATH0", then the port closed and the link can be opened again.
        EXPECT_EQ(control.Modem().HangupStep(), 0u);
        EXPECT_TRUE(timer.enabled);
        timer.Fire();
        ASSERT_TRUE(hears("+++"));
        timer.Fire();
        ASSERT_TRUE(hears("ATH0\r"));
        timer.Fire();
        EXPECT_FALSE(control.ModemMode());
        EXPECT_FALSE(control.ComPort1.Connected());
        EXPECT_EQ(h.Link(), nullptr);
        EXPECT_TRUE(h.chrome.Wanted("AbreComunicacao1"));
        EXPECT_TRUE(WaitFor([&] { return control.OpenModemWindow.isNull(); }));
        EXPECT_EQ(h.prompts.boxes.size(), 1u);
    }
}

TEST_F(LinkControlTest, OverTheModemTheIdentifiedLinkReadsTheImageWithoutTheLinkUpCommands) {
    ModemCall call;
    call.init = "ATX3";
    control.Modem().ConnectModem(call);
    h.line.Detach(); // the far end is a modem until the carrier is up
    QByteArray heard;
    auto hears = [&](const QByteArray& text) {
        return WaitFor([&] { return (heard += h.line.TakeHeard()).contains(text); });
    };
    for (const char* command : {"ATZ0\r", "ATE0V1\r", "ATX3\r"}) {
        ASSERT_TRUE(hears(command)) << command;
        h.pty.Write("OK\r\n");
    }
    // The dial command (off hook without a number) is answered by the connection.
    ASSERT_TRUE(hears("ATD\r"));
    h.pty.Write("\r\nCONNECT 1200\r\n");
    ASSERT_TRUE(WaitFor([&] { return control.Modem().ModemConnectSeen() == 1; }));
    h.pty.Write("\r\n");
    ASSERT_TRUE(WaitFor([&] { return control.Modem().ModemConnected() == 1; }));

    // The exchange's identification over the line: the link comes up at 252, on line.
    heard.clear();
    h.pty.Write(AssemblePabxFrame(51, 0, Hex("07")));
    ASSERT_TRUE(WaitFor([&] { return h.Link() != nullptr; }));
    EXPECT_EQ(h.Link()->OwnAddress(), kClientStationAddress);
    EXPECT_EQ(h.Link()->OnLine(), 1);
    EXPECT_EQ(h.dispatcher->Command51Byte(), 7u);
    EXPECT_TRUE(h.chrome.Wanted("LConfigurao1"));
    EXPECT_TRUE(h.chrome.Asked("ResetGeral1"));
    EXPECT_FALSE(h.chrome.Wanted("ResetGeral1"));
    EXPECT_FALSE(h.chrome.Wanted("AbreComunicacao1"));

    // From here the exchange answers: 56, then the image read and command 70 after it.
    h.line.Attach(heard);
    ASSERT_TRUE(WaitFor([&] { return h.Link()->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(h.line.ServeImage(h.image, kLimitMs));
    ASSERT_TRUE(WaitFor([&] { return h.Sent(70) && h.Link()->SendQueue().empty(); }));
    const std::vector<ExchangeFrame> expected{
        {56, kClientStationAddress, {}}, {77, kClientStationAddress, {}}, {70, kClientStationAddress, {}}};
    EXPECT_EQ(exchange.Frames(), expected);
    EXPECT_EQ(h.config.ImageBytes(), h.image);
    EXPECT_TRUE(h.Logged("EnableReportsMenu"));
    EXPECT_FALSE(control.AbreCom() && control.AbreCom()->isVisible());
    EXPECT_TRUE(h.prompts.boxes.empty());
}

TEST_F(LinkControlTest, TheLoopBackTestWindowTakesThePortsBytesWhileItIsShown) {
    h.Listen(); // a link that would take every frame
    TTesteLoop window(control.ComPort1, h.pty.SlavePath(), h.lang, h.prompts, nullptr);
    LoopTestReader reader([&] { return &window; });
    control.SetLoopTest(&reader);
    const QByteArray frame = AssemblePabxFrame(5, 255, Hex("01 02"));

    window.show();
    exchange.SendRaw(frame);
    ASSERT_TRUE(WaitFor([&] { return window.Received().size() == frame.size(); }));
    EXPECT_EQ(window.Received(), frame);
    EXPECT_TRUE(exchange.Controls().empty());

    window.hide();
    exchange.SendRaw(frame);
    ASSERT_TRUE(WaitFor([&] { return !exchange.Controls().empty(); }));
    EXPECT_EQ(window.Received(), frame);
    control.SetLoopTest(nullptr);
}

// The line goes away under a link that is up (a USB adapter pulled out: the far end of the
// pseudo-terminal closed; the port hangs up and every write fails with EIO). The link ends once: one
// log line, one box naming the port and the system's reason, the same close as "Fecha Comunicação",
// and nothing written to the dead line. Once the device is back under the same name, "Abre Comunicação"
// opens it again.
TEST_F(LinkControlTest, ALineThatFailsEndsTheLinkOnceAndOpensAgainWhenTheDeviceIsBack) {
    const QString portName = h.dir.path() + "/ttyPABX";
    ASSERT_TRUE(QFile::link(h.line.PortPath(), portName));
    h.UsePort(portName);
    h.LinkUp();
    h.TakeLog();
    h.prompts.boxes.clear();

    static std::vector<QString>* warnings = nullptr;
    std::vector<QString> lines;
    warnings = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (warnings && type >= QtWarningMsg) warnings->push_back(text);
        });
    h.line.Detach(); // nobody answers on the far end any more
    h.pty.CloseMaster();
    // A command sent before the hang-up is seen fails on the line: the same failure, told once.
    SendToPabx(h.Link(), kCmdIdentify, {});
    EXPECT_TRUE(h.prompts.boxes.empty()); // never from inside the send or the receive path
    const bool closed = WaitFor([&] { return h.Link() == nullptr; });
    // The reply timer's repeats and the close's own command find nothing to write to.
    RunEventLoopFor(50);
    ASSERT_TRUE(RunQueuedCalls());
    qInstallMessageHandler(previous);
    warnings = nullptr;
    ASSERT_TRUE(closed);

    ASSERT_EQ(lines.size(), 1u) << lines.back().toStdString();
    EXPECT_TRUE(lines[0].contains(portName)) << lines[0].toStdString();
    ASSERT_EQ(h.prompts.boxes.size(), 1u);
    EXPECT_EQ(h.prompts.boxes[0].kind, Kind::Error);
    EXPECT_EQ(h.prompts.boxes[0].caption, "Rudavi");
    const QString reason = ESerialPort::SystemReason(EIO);
    EXPECT_EQ(h.prompts.boxes[0].text, h.lang.GetLangText(121, LangSection::GMss).arg(portName, reason));
    EXPECT_TRUE(h.prompts.boxes[0].text.contains("Abre Comunicação"));
    // Closed as the user closes it: reconnection stopped, the network's transfers and database, the
    // billing service, the window's views, the station's panels, the menus of a closed link.
    for (const char* event : {"sockets StopReconnecting", "network ForgetTransfers",
                              "sockets CloseBillingServer", "network CloseNetworkDatabase", "closeWindows"})
        EXPECT_TRUE(h.Logged(event)) << event;
    EXPECT_EQ(h.chrome.stationPanels, false);
    EXPECT_TRUE(h.chrome.Wanted("AbreComunicacao1"));
    EXPECT_FALSE(control.ComPort1.Connected());
    EXPECT_FALSE(control.ComTimer().IsEnabled());
    // The console stations are told the link is down, as at the user's close: the leave to them all.
    const std::string leave =
        "net " + std::to_string(kNetMsgPabxCommand) + " to " + std::to_string(kAllStations) + ": ";
    EXPECT_EQ(std::count_if(h.host.log.begin(), h.host.log.end(),
                            [&](const std::string& event) { return event.rfind(leave, 0) == 0; }),
              1);

    // The adapter is plugged in again: the same port name, a new device behind it.
    ExchangeLine again;
    ASSERT_TRUE(QFile::remove(portName));
    ASSERT_TRUE(QFile::link(again.PortPath(), portName));
    h.prompts.boxes.clear();
    control.AbreComunicacao1Click();
    ASSERT_NE(h.Link(), nullptr);
    EXPECT_TRUE(control.ComPort1.Connected());
    EXPECT_TRUE(h.prompts.boxes.empty());
    ASSERT_TRUE(WaitFor([&] { return again.FramesOf(77) > 0; })); // the link-up's image read
    EXPECT_FALSE(h.Link()->LineHasFailed());
}

TEST_F(LinkControlTest, CheckLinkOnlineTestsTheFacilityFlagAndQueuesItsBox) {
    EXPECT_FALSE(control.CheckLinkOnline());
    PabxLink& link = h.Listen();
    link.GoOnLine();
    EXPECT_FALSE(control.CheckLinkOnline());
    // Queued: the check runs also inside a network handler.
    EXPECT_TRUE(h.prompts.boxes.empty());
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_EQ(h.prompts.boxes.size(), 2u);
    EXPECT_EQ(h.prompts.boxes[0].text, h.lang.GetLangText(65, LangSection::GMss));
    EXPECT_EQ(h.prompts.boxes[0].kind, Kind::Error);
    h.prompts.boxes.clear();
    Identified(link);
    EXPECT_TRUE(control.CheckLinkOnline());
    ASSERT_TRUE(RunQueuedCalls());
    EXPECT_TRUE(h.prompts.boxes.empty());
}

} // namespace
} // namespace rudavi::test
