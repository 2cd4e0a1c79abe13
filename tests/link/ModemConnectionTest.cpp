// The modem dialogue against a scripted modem on a pseudo-terminal: the AT commands of each kind of
// call, the modem's answers, the exchange's identification frame accepted and refused, the 30 s watch
// and the hang-up that leaves the port at 38400 bit/s with DTR and RTS off. The CloseModem timer is
// fired by hand.
#include "link/ModemConnection.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TSerialPort.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"
#include "support/ManualIntervalTimer.h"
#include "support/PtyPair.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

using namespace rudavi;
using test::Hex;
using test::ManualIntervalTimer;
using test::ToHex;
using test::WaitUntil;

namespace {

class ModemTexts : public LinkTexts {
public:
    QString GetLangText(int number, int section) const override {
        // The silent modem's text names the command and the time.
        if (number == 18) return QStringLiteral("text %1/%2 %3 %4").arg(section).arg(number);
        return QStringLiteral("text %1/%2").arg(section).arg(number);
    }
};

class RecordingNotices : public LinkNotices {
public:
    void ShowInformation(const QString& text, const QString&, std::function<void()> closed) override {
        boxes.push_back("info " + text.toStdString());
        if (closed) closed();
    }
    void ShowError(const QString& text, const QString& caption) override {
        EXPECT_EQ(caption, "Rudavi");
        boxes.push_back("error " + text.toStdString());
    }
    void AskYesNo(const QString&, const QString&, std::function<void(bool)>) override { ADD_FAILURE(); }
    std::vector<std::string> boxes;
};

class FakeModemHost : public ModemConnectionHost {
public:
    bool IsSerialMaster() const override { return master; }
    TCustomSerialPort& ComPort() override { return port; }
    void SetOpenLinkMenuEnabled(bool enabled) override { openLinkMenu = enabled; }
    void ShowModemWindow(const QString& text) override {
        log.push_back("window " + text.toStdString());
        windowOpen = true;
    }
    void ShowDialWindow(const QString& text) override {
        log.push_back("dial window " + text.toStdString());
        windowOpen = true;
    }
    void CloseModemWindow() override {
        if (windowOpen) log.push_back("window closed");
        windowOpen = false;
    }
    bool HasLink() const override { return link != nullptr; }
    void DeleteLink() override {
        linkHost.timer.Disable();
        link.reset();
        log.push_back("link deleted");
    }
    PabxLink& CreateModemLink() override {
        linkHost.serialMaster = master;
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, &port, 252, false);
        return *link;
    }
    void ModemLinkUp(uint8_t value) override { log.push_back("link up " + std::to_string(value)); }
    void CloseCommunication() override {
        log.push_back("close communication");
        if (modem && modem->ModemMode()) modem->StartHangup();
    }
    std::optional<ModemCall> CallToArmAgain() override { return armAgain; }

    bool master = true;
    bool openLinkMenu = true;
    bool windowOpen = false;
    std::vector<std::string> log;
    TSerialPort port;
    test::FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    ModemConnection* modem = nullptr;
    std::optional<ModemCall> armAgain;
};

ModemCall Call(bool tone, bool automatic, bool answering) {
    ModemCall call;
    call.init = QStringLiteral("ATB0X3M1L3S7=200S11=100&M0&K0");
    call.tone = tone;
    call.automatic = automatic;
    call.number = QStringLiteral("0,3355*1#");
    call.answering = answering;
    call.rings = QStringLiteral("3");
    return call;
}

class ModemConnectionTest : public ::testing::Test {
protected:
    ModemConnectionTest() : modem(host, notices, texts) {
        auto owned = std::make_unique<ManualIntervalTimer>();
        timer = owned.get();
        modem.SetTimer(std::move(owned));
        host.modem = &modem;
        host.port.SetPort(pty.SlavePath());
        host.port.SetBaudRate(br38400);
        // The main window's received-data handler.
        host.port.OnRxChar = [this](TCustomSerialPort&, int count) {
            if (host.link)
                host.link->ReadLinkBytes(count);
            else if (modem.ModemMode())
                modem.Receive(count);
        };
    }
    ~ModemConnectionTest() override { host.link.reset(); }

    // What the PC wrote to the modem: `count` bytes, the event loop running meanwhile.
    QByteArray Sent(int count) {
        WaitUntil([&] {
            sent_ += pty.ReadAvailable();
            return sent_.size() >= count;
        });
        const QByteArray bytes = sent_.left(count);
        sent_.remove(0, bytes.size());
        return bytes;
    }
    // Nothing more was written.
    bool NothingMoreSent() {
        RunEvents();
        sent_ += pty.ReadAvailable();
        return sent_.isEmpty();
    }
    // The modem answers; the event loop runs until `done`.
    template <typename Done> void Answer(const QByteArray& bytes, Done done) {
        pty.Write(bytes);
        ASSERT_TRUE(WaitUntil(done)) << bytes.toStdString();
    }
    // Every queued command answered with OK, as the modem answers a good one.
    void AnswerOk(const std::vector<QByteArray>& commands) {
        for (const QByteArray& command : commands) {
            ASSERT_EQ(Sent(command.size()), command);
            const size_t queued = modem.ModemQueue().size();
            Answer("\r\nOK\r\n", [&] { return modem.ModemQueue().size() == queued - 1; });
        }
    }
    // A call dialled and connected, waiting for the identification frame.
    void Connect() {
        modem.ConnectModem(Call(true, true, false));
        AnswerOk({"ATZ0\r", "ATE0V1\r", "ATB0X3M1L3S7=200S11=100&M0&K0\r"});
        ASSERT_EQ(Sent(14), "ATDT0,3355*1#\r");
        Answer("\r\nCONNECT 1200\r\n", [&] { return modem.ModemConnectSeen() == 1; });
        EXPECT_EQ(modem.ModemConnected(), 0); // the line end of CONNECT itself does not count
        EXPECT_TRUE(modem.ModemReply().isEmpty());
        Answer("\r\n", [&] { return modem.ModemConnected() == 1; });
    }
    void RunEvents() { test::RunEventLoopFor(30); }

    test::PtyPair pty;
    ModemTexts texts;
    RecordingNotices notices;
    FakeModemHost host;
    ModemConnection modem;
    ManualIntervalTimer* timer = nullptr;

private:
    QByteArray sent_;
};

TEST(ModemDialCommandTest, TheLastCommandFollowsTheKindOfCall) {
    struct Case {
        const char* name;
        ModemCall call;
        const char* command;
    };
    const Case cases[] = {
        {"tone", Call(true, true, false), "ATDT0,3355*1#"},
        {"pulse", Call(false, true, false), "ATDP0,3355*1#"},
        {"manual", Call(true, false, false), "ATD"},
        {"answering", Call(true, true, true), "ATS0=3"},
    };
    for (const Case& c : cases) EXPECT_EQ(ModemConnection::DialCommand(c.call), c.command) << c.name;
}

TEST_F(ModemConnectionTest, EachKindOfCallSendsItsCommandsOneAnswerAtATime) {
    struct Case {
        const char* name;
        ModemCall call;
        QByteArray last;
    };
    const Case cases[] = {
        {"tone", Call(true, true, false), "ATDT0,3355*1#\r"},
        {"pulse", Call(false, true, false), "ATDP0,3355*1#\r"},
        {"manual", Call(false, false, false), "ATD\r"},
        {"answering", Call(true, true, true), "ATS0=3\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modem.ConnectModem(c.call);
        EXPECT_FALSE(host.openLinkMenu);
        EXPECT_EQ(modem.ModemMode(), 1);
        EXPECT_TRUE(host.port.Connected());
        EXPECT_EQ(pty.SlaveSpeed(), 1200);
        EXPECT_EQ(host.port.FlowControl().ControlDTR(), dtrEnable);
        EXPECT_EQ(host.port.FlowControl().ControlRTS(), rtsEnable);
        ASSERT_EQ(Sent(5), "ATZ0\r");
        EXPECT_TRUE(NothingMoreSent()); // the next command waits for the answer
        const size_t queued = modem.ModemQueue().size();
        Answer("\r\nOK\r\n", [&] { return modem.ModemQueue().size() == queued - 1; });
        AnswerOk({"ATE0V1\r", "ATB0X3M1L3S7=200S11=100&M0&K0\r", c.last});
        EXPECT_TRUE(modem.ModemQueue().empty());
        host.port.Close();
        modem.LeaveModemMode();
    }
}

TEST_F(ModemConnectionTest, AnAnswerMayArriveInPiecesAndOkWinsOverError) {
    modem.ConnectModem(Call(true, false, false));
    ASSERT_EQ(Sent(5), "ATZ0\r");
    Answer("\r\nO", [&] { return modem.ModemReply() == "\r\nO"; });
    Answer("K\r\n", [&] { return modem.ModemQueue().size() == 3; });
    ASSERT_EQ(Sent(7), "ATE0V1\r");
    Answer("ERROR\r\nOK\r\n", [&] { return modem.ModemQueue().size() == 2; });
    EXPECT_TRUE(notices.boxes.empty());
}

TEST_F(ModemConnectionTest, AnErrorEndsTheCommandQueue) {
    modem.ConnectModem(Call(true, true, false));
    AnswerOk({"ATZ0\r", "ATE0V1\r"});
    ASSERT_EQ(Sent(30), "ATB0X3M1L3S7=200S11=100&M0&K0\r");
    Answer("\r\nERROR\r\n", [&] { return !notices.boxes.empty(); });
    EXPECT_EQ(notices.boxes, (std::vector<std::string>{"error text 33/17"}));
    EXPECT_TRUE(modem.ModemQueue().empty());
    EXPECT_EQ(modem.ModemConnectSeen(), 0);
    EXPECT_FALSE(timer->enabled);
    EXPECT_TRUE(NothingMoreSent());  // the dial command is never sent
    EXPECT_EQ(modem.ModemMode(), 1); // until the communication is closed
    EXPECT_TRUE(host.port.Connected());
}

// A modem that does not answer (switched off, its cable out) ends the dialogue within the bound of the
// command it was given: a few seconds for a command, longer for the dial, which the modem itself gives
// up after its S7 time. One box names the command and the time, and the modem is hung up as at the
// user's close; an answering modem that has taken its last command waits for calls without a bound.
TEST_F(ModemConnectionTest, AModemThatDoesNotAnswerEndsTheDialogueWithinItsBound) {
    struct Row {
        const char* name;
        std::vector<QByteArray> answered;
        QByteArray unanswered;
        int boundMs;
    };
    const Row rows[] = {
        {"the reset", {}, "ATZ0\r", ModemConnection::kCommandAnswerWait},
        {"the dial",
         {"ATZ0\r", "ATE0V1\r", "ATB0X3M1L3S7=200S11=100&M0&K0\r"},
         "ATDT0,3355*1#\r",
         ModemConnection::kDialAnswerWait},
    };
    EXPECT_EQ(ModemConnection::kCommandAnswerWait, 5000);
    EXPECT_EQ(ModemConnection::kDialAnswerWait, 90000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        notices.boxes.clear();
        host.log.clear();
        host.armAgain = std::nullopt;
        modem.ConnectModem(Call(true, true, false));
        AnswerOk(row.answered);
        ASSERT_EQ(Sent(row.unanswered.size()), row.unanswered);
        EXPECT_EQ(modem.HangupStep(), ModemConnection::kWaitingForModemAnswer);
        EXPECT_TRUE(timer->enabled);
        EXPECT_EQ(timer->interval, row.boundMs);

        timer->Fire();
        const std::string box = "error text 33/18 " + row.unanswered.trimmed().toStdString() + " " +
                                std::to_string(row.boundMs / 1000);
        EXPECT_EQ(notices.boxes, (std::vector<std::string>{box}));
        EXPECT_EQ(host.log.front(), "close communication");
        EXPECT_TRUE(modem.ModemQueue().empty());
        // The hang-up follows, and the port is free again.
        for (int tick = 0; tick < 3; ++tick) timer->Fire();
        EXPECT_EQ(Sent(3), "+++");
        EXPECT_EQ(Sent(5), "ATH0\r");
        EXPECT_EQ(modem.ModemMode(), 0);
        EXPECT_FALSE(host.port.Connected());
        EXPECT_TRUE(host.openLinkMenu);
        EXPECT_FALSE(timer->enabled);
        EXPECT_EQ(notices.boxes.size(), 1u);
    }
    // Armed to answer: once its last command is taken the modem waits for a call as long as it takes.
    modem.ConnectModem(Call(true, true, true));
    AnswerOk({"ATZ0\r", "ATE0V1\r", "ATB0X3M1L3S7=200S11=100&M0&K0\r", "ATS0=3\r"});
    EXPECT_FALSE(timer->enabled);
    EXPECT_EQ(modem.HangupStep(), 0u);
}

// Each final answer of a modem that will not connect ends the dialling as soon as it arrives, with a box
// that names its cause; the communication closes on the timer's next turn (outside the receive path)
// and the modem is hung up, the port free again, and nothing is taken as connected.
TEST_F(ModemConnectionTest, EveryFinalAnswerToTheDialEndsTheDiallingAtOnceWithItsCause) {
    struct Row {
        const char* answer;
        const char* box;
    };
    const Row rows[] = {
        {"BUSY", "error text 33/19"},         {"NO DIALTONE", "error text 33/20"},
        {"NO DIAL TONE", "error text 33/20"}, {"NO ANSWER", "error text 33/21"},
        {"NO CARRIER", "error text 33/22"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        notices.boxes.clear();
        host.log.clear();
        host.armAgain = Call(true, true, true);
        modem.ConnectModem(Call(true, true, false));
        host.ShowDialWindow(QStringLiteral("dial"));
        AnswerOk({"ATZ0\r", "ATE0V1\r", "ATB0X3M1L3S7=200S11=100&M0&K0\r"});
        ASSERT_EQ(Sent(14), "ATDT0,3355*1#\r");
        Answer("\r\n" + QByteArray(row.answer) + "\r\n", [&] { return !notices.boxes.empty(); });

        EXPECT_EQ(notices.boxes, (std::vector<std::string>{row.box}));
        EXPECT_FALSE(host.windowOpen);
        EXPECT_TRUE(modem.ModemQueue().empty());
        EXPECT_EQ(modem.ModemConnectSeen(), 0);
        EXPECT_EQ(modem.ModemConnected(), 0);
        EXPECT_NE(modem.HangupStep(), ModemConnection::kWaitingForModemAnswer); // the dial's bound is over
        EXPECT_TRUE(timer->enabled);
        EXPECT_EQ(timer->interval, 0);
        timer->Fire();
        EXPECT_EQ(host.log.back(), "close communication");
        for (int tick = 0; tick < 3; ++tick) timer->Fire();
        EXPECT_EQ(Sent(3), "+++");
        EXPECT_EQ(Sent(5), "ATH0\r");
        EXPECT_EQ(modem.ModemMode(), 0);
        EXPECT_FALSE(host.port.Connected());
        EXPECT_EQ(host.port.BaudRate(), br38400);
        EXPECT_TRUE(host.openLinkMenu);
        EXPECT_FALSE(timer->enabled);
        EXPECT_EQ(host.link, nullptr);
        EXPECT_FALSE(host.windowOpen); // not armed again: the call never connected
        EXPECT_EQ(notices.boxes.size(), 1u);
        EXPECT_TRUE(NothingMoreSent());
    }
}

// Cancel in the dialling window ends the wait at once, while the modem dials or after it connected and
// the exchange has not identified itself: one box says nothing more was done, the modem is hung up as
// after a failed dialling, and an answering modem is not armed again.
TEST_F(ModemConnectionTest, CancelEndsTheWaitAtOnce) {
    struct Row {
        const char* name;
        bool connected;
    };
    const Row rows[] = {{"while dialling", false}, {"waiting for the identification", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        notices.boxes.clear();
        host.log.clear();
        host.armAgain = Call(true, true, true);
        if (row.connected) {
            Connect();
        } else {
            modem.ConnectModem(Call(true, true, false));
            AnswerOk({"ATZ0\r", "ATE0V1\r", "ATB0X3M1L3S7=200S11=100&M0&K0\r"});
            ASSERT_EQ(Sent(14), "ATDT0,3355*1#\r");
        }
        host.ShowDialWindow(QStringLiteral("dial"));

        modem.CancelDial();
        EXPECT_EQ(notices.boxes, (std::vector<std::string>{"info text 33/23"}));
        EXPECT_EQ(host.log.back(), "close communication");
        EXPECT_FALSE(host.windowOpen);
        EXPECT_TRUE(modem.ModemQueue().empty());
        EXPECT_EQ(modem.ModemConnected(), 0);
        timer->Fire();
        EXPECT_EQ(Sent(3), "+++");
        // The modem reports the call it abandons: the hang-up goes on without a second box.
        Answer("\r\nNO CARRIER\r\n", [&] { return modem.ModemReply().contains("NO CARRIER"); });
        timer->Fire();
        EXPECT_EQ(Sent(5), "ATH0\r");
        timer->Fire();
        EXPECT_EQ(modem.ModemMode(), 0);
        EXPECT_FALSE(host.port.Connected());
        EXPECT_TRUE(host.openLinkMenu);
        EXPECT_FALSE(timer->enabled);
        EXPECT_FALSE(host.windowOpen); // not armed again
        EXPECT_EQ(notices.boxes.size(), 1u);
        EXPECT_TRUE(NothingMoreSent());
    }
}

TEST_F(ModemConnectionTest, AGoodIdentificationFrameBringsTheLinkUp) {
    Connect();
    EXPECT_EQ(modem.HangupStep(), ModemConnection::kWaitingForIdentification);
    EXPECT_TRUE(timer->enabled);
    EXPECT_EQ(timer->interval, 30000);

    // Noise on the line, a frame of another command, then the identification frame and the first
    // bytes of the link behind it.
    Answer(Hex("12 FE 00") + AssemblePabxFrame(52, 0, Hex("05")),
           [&] { return modem.ModemFrameBuffer().size() >= 9; });
    EXPECT_TRUE(NothingMoreSent()); // not ours: no answer
    Answer(AssemblePabxFrame(51, 0, Hex("07")) + Hex("FB FE"), [&] { return host.link != nullptr; });

    EXPECT_EQ(ToHex(Sent(2)), "FB FE");
    EXPECT_EQ(ToHex(Sent(5)), ToHex(AssemblePabxFrame(56, 252, {})));
    EXPECT_EQ(host.link->OwnAddress(), 252);
    EXPECT_EQ(host.link->OnLine(), 1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"link up 7"}));
    EXPECT_FALSE(timer->enabled);
    EXPECT_EQ(timer->interval, 200);
    EXPECT_EQ(modem.HangupStep(), 0u);
    EXPECT_EQ(modem.ModemConnected(), 0);
    EXPECT_TRUE(modem.ModemFrameBuffer().isEmpty());
    // The ACK that followed the frame reached the link: command 56 is answered.
    EXPECT_TRUE(WaitUntil([&] { return host.link->SendQueue().empty(); }));
}

TEST_F(ModemConnectionTest, ABadChecksumIsRefusedAndTheRepeatedFrameAccepted) {
    Connect();
    QByteArray bad = AssemblePabxFrame(51, 0, Hex("07"));
    bad[4] = static_cast<char>(bad[4] + 1);
    pty.Write(bad);
    EXPECT_EQ(ToHex(Sent(2)), "FC FE");
    EXPECT_EQ(host.link, nullptr);
    EXPECT_EQ(modem.ModemConnected(), 1);
    Answer(AssemblePabxFrame(51, 0, Hex("03")), [&] { return host.link != nullptr; });
    EXPECT_EQ(ToHex(Sent(2)), "FB FE");
    EXPECT_EQ(host.log, (std::vector<std::string>{"link up 3"}));
}

TEST_F(ModemConnectionTest, TheFrameBufferIsBounded) {
    Connect();
    Answer(QByteArray(5000, '\x11'),
           [&] { return modem.ModemFrameBuffer().size() == ModemConnection::kFrameBufferLimit; });
    RunEvents();
    EXPECT_EQ(modem.ModemFrameBuffer().size(), ModemConnection::kFrameBufferLimit);
    Answer(AssemblePabxFrame(51, 0, Hex("01")), [&] { return host.link != nullptr; });
}

// Noise that ends in the frame terminator again and again: each refused frame's terminator is kept as
// noise too, and the buffer still keeps only its last bytes.
TEST_F(ModemConnectionTest, RefusedFramesDoNotGrowTheFrameBuffer) {
    Connect();
    Answer(QByteArray(ModemConnection::kFrameBufferLimit, '\x11'),
           [&] { return modem.ModemFrameBuffer().size() == ModemConnection::kFrameBufferLimit; });
    for (int i = 1; i <= 20; ++i) {
        // A noise byte, then a terminator that ends a frame that is refused and stops the read.
        const QByteArray noise = QByteArray(1, char(i)) + '\xFE';
        Answer(noise, [&] { return modem.ModemFrameBuffer().endsWith(noise); });
        EXPECT_LE(modem.ModemFrameBuffer().size(), ModemConnection::kFrameBufferLimit) << i;
    }
    Answer(AssemblePabxFrame(51, 0, Hex("01")), [&] { return host.link != nullptr; });
}

TEST_F(ModemConnectionTest, WithoutAnIdentificationIn30SecondsTheModemHangsUp) {
    Connect();
    host.armAgain = std::nullopt;
    timer->Fire(); // the 30 s have passed
    EXPECT_EQ(notices.boxes, (std::vector<std::string>{"error text 33/16"}));
    EXPECT_EQ(host.log.at(0), "close communication");
    EXPECT_TRUE(timer->enabled);
    EXPECT_EQ(timer->interval, 200);

    timer->Fire();
    EXPECT_EQ(host.log.back(), "window text 33/15");
    EXPECT_EQ(timer->interval, 1600);
    EXPECT_EQ(Sent(3), "+++");
    timer->Fire();
    EXPECT_EQ(modem.ModemMode(), 0);
    EXPECT_EQ(Sent(5), "ATH0\r");
    timer->Fire();
    EXPECT_FALSE(host.port.Connected());
    EXPECT_EQ(host.port.BaudRate(), br38400);
    EXPECT_EQ(host.port.FlowControl().ControlDTR(), dtrDisable);
    EXPECT_EQ(host.port.FlowControl().ControlRTS(), rtsDisable);
    EXPECT_TRUE(host.openLinkMenu);
    EXPECT_FALSE(timer->enabled);
    EXPECT_EQ(modem.HangupStep(), 0u);
    EXPECT_EQ(modem.ModemWasConnected(), 0);
    EXPECT_EQ(host.log.back(), "window closed");
    EXPECT_TRUE(modem.ModemQueue().empty());
}

TEST_F(ModemConnectionTest, AnAnsweringModemIsArmedAgainAfterACallThatConnected) {
    Connect();
    Answer(AssemblePabxFrame(51, 0, Hex("07")), [&] { return host.link != nullptr; });
    ASSERT_EQ(ToHex(Sent(7)), "FB FE 00 38 FC CC FE"); // ACK, command 56
    host.armAgain = Call(true, true, true);
    // The link is closed from the menu: the hang-up removes the link object.
    host.CloseCommunication();
    timer->Fire();
    EXPECT_EQ(host.link, nullptr);
    EXPECT_EQ(Sent(3), "+++");
    timer->Fire();
    EXPECT_EQ(Sent(5), "ATH0\r");
    timer->Fire();
    // Armed again at once: the port back at 1200 bit/s and the reset on its way.
    EXPECT_EQ(modem.ModemMode(), 1);
    EXPECT_TRUE(host.port.Connected());
    EXPECT_EQ(pty.SlaveSpeed(), 1200);
    EXPECT_EQ(Sent(5), "ATZ0\r");
    EXPECT_EQ(host.log.back(), "dial window text 33/14"); // with its Cancel
    EXPECT_EQ(modem.ModemWasConnected(), 0);
    EXPECT_FALSE(host.openLinkMenu);
}

TEST_F(ModemConnectionTest, AModemThatDoesNotAnswerIsNotArmedAgain) {
    Connect();
    host.armAgain = std::nullopt;
    host.CloseCommunication();
    for (int tick = 0; tick < 3; ++tick) timer->Fire();
    EXPECT_EQ(modem.ModemMode(), 0);
    EXPECT_FALSE(host.port.Connected());
    EXPECT_TRUE(host.openLinkMenu);
}

TEST_F(ModemConnectionTest, ResetReturnsEveryFieldToItsStartValue) {
    Connect();
    // Bytes after the connection, and a command queued.
    Answer("xy", [&] { return modem.ModemFrameBuffer() == "xy"; });
    modem.QueueModemString("AT\r");
    ASSERT_FALSE(modem.ModemQueue().empty());
    modem.Reset();
    EXPECT_EQ(modem.ModemMode(), 0);
    EXPECT_EQ(modem.ModemConnected(), 0);
    EXPECT_EQ(modem.ModemConnectSeen(), 0);
    EXPECT_EQ(modem.ModemWasConnected(), 0);
    EXPECT_EQ(modem.HangupStep(), 0u);
    EXPECT_TRUE(modem.ModemQueue().empty());
    EXPECT_TRUE(modem.ModemReply().isEmpty());
    EXPECT_TRUE(modem.ModemFrameBuffer().isEmpty());
    EXPECT_FALSE(timer->enabled);
    EXPECT_EQ(timer->interval, 200);
}

TEST_F(ModemConnectionTest, AClientStationWritesNothingToTheModem) {
    host.master = false;
    modem.ConnectModem(Call(true, true, false));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(modem.ModemQueue().empty());
}

TEST_F(ModemConnectionTest, APortThatCannotBeOpenedStartsNoCall) {
    host.port.SetPort(QStringLiteral("/dev/ttyRudaviMissing7"));
    EXPECT_THROW(modem.ConnectModem(Call(true, true, false)), ESerialPort);
    EXPECT_EQ(modem.ModemMode(), 0);
    EXPECT_TRUE(host.openLinkMenu);
}

} // namespace
