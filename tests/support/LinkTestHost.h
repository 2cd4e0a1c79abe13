#pragma once
// The link's surroundings for tests: a host that records every call into one ordered event log, a
// reply timer fired by hand, a recording console network, a recording frame sink and transfers, and an
// in-process port wired to the fake exchange. Events read like "write FB FE", "net 2 to 17: FB",
// "dispatch 5 @3: 01 02", "OnE2promBlockAcked next".
#include "link/ConsoleNetwork.h"
#include "link/LinkHost.h"
#include "link/LinkPort.h"
#include "link/PabxFrameSink.h"
#include "link/PabxLink.h"
#include "link/ReplyTimer.h"
#include "link/TransferServices.h"
#include "support/Bytes.h"
#include "support/FakeExchange.h"

#include <QFileInfo>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rudavi::test {

using EventLog = std::vector<std::string>;

// The reply timer, fired by the test. It keeps the line time of the window last started, and counts
// the starts, so that a test can tell a window restarted from one left running; a pause before a
// refused frame goes out again is kept and counted apart. A test that keeps time itself (a paced line)
// hears of every start, pause and stop.
class ManualReplyTimer : public ReplyTimer {
public:
    void EnableAfter(int ms) override {
        enabled = true;
        lineMs = ms;
        ++starts;
        if (onEnable) onEnable(ms);
    }
    void EnablePause(int ms) override {
        enabled = true;
        pauseMs = ms;
        ++pauses;
        if (onPause) onPause(ms);
    }
    void Disable() override {
        enabled = false;
        if (onDisable) onDisable();
    }
    bool IsEnabled() const override { return enabled; }
    bool enabled = false;
    int lineMs = 0;
    int starts = 0;
    int pauseMs = 0;
    int pauses = 0;
    std::function<void(int lineMs)> onEnable;
    std::function<void(int ms)> onPause;
    std::function<void()> onDisable;
};

class RecordingNetwork : public ConsoleNetwork {
public:
    explicit RecordingNetwork(EventLog& log) : log_(log) {}
    void SendToNetwork(const QByteArray& text, uint8_t type, uint8_t station) override {
        log_.push_back("net " + std::to_string(type) + " to " + std::to_string(station) + ": " + ToHex(text));
    }
    void BroadcastToNetworkClients(const QByteArray& text, uint8_t type) override {
        log_.push_back("net " + std::to_string(type) + " to all: " + ToHex(text));
    }
    bool IsRemoteLinkConnected() const override { return remoteLinkConnected; }
    void SendToRequestingClient(const QByteArray& text, uint8_t type) override {
        if (hasRequestingClient)
            log_.push_back("net " + std::to_string(type) + " to requester: " + text.toStdString());
    }
    void SendRawToRequestingClient(const QByteArray& bytes) override {
        if (hasRequestingClient) log_.push_back("raw to requester: " + ToHex(bytes));
    }
    bool remoteLinkConnected = false;
    bool hasRequestingClient = false;

private:
    EventLog& log_;
};

// The frames the link hands on, and the link-up's end.
class RecordingFrameSink : public PabxFrameSink {
public:
    explicit RecordingFrameSink(EventLog& log) : log_(log) {}
    void DispatchPabxMessage(PabxLink&, const ReceivedFrame& frame) override {
        log_.push_back("dispatch " + std::to_string(frame.command) + " @" + std::to_string(frame.address) +
                       ": " + ToHex(frame.data));
    }
    void InitStateTablesFromImage(PabxLink&, bool redraw) override {
        log_.push_back(std::string("init state tables") + (redraw ? " redraw" : ""));
    }

private:
    EventLog& log_;
};

// Every transfer call, by its name: "OnE2promBlockAcked next", "OnMessagePacket 01 02". It stands for
// both halves of the transfers: a command 15 is the image transfer's.
class RecordingTransfers : public ImageTransfer, public VoiceMessageTransfers {
public:
    explicit RecordingTransfers(EventLog& log) : log_(log) {}
    operator TransferServices() { return {*this, *this}; }
    void OnE2promDataReceived(const QByteArray& payload, bool last) override {
        log_.push_back("OnE2promDataReceived " + ToHex(payload) + (last ? " last" : ""));
    }
    void CloseDumpWindow() override { log_.push_back("CloseDumpWindow"); }
    void SetDumpStartedAutomatically() override { log_.push_back("SetDumpStartedAutomatically"); }
    bool StartE2promRead() override {
        log_.push_back("StartE2promRead");
        return true;
    }
    void OnE2promBlockAcked(bool advance, bool finish) override {
        log_.push_back(std::string("OnE2promBlockAcked") + (advance ? " next" : "") +
                       (finish ? " finish" : "") + (!advance && !finish ? " first" : ""));
    }
    void OnE2promWriteDone() override { log_.push_back("OnE2promWriteDone"); }
    bool OnTransferReady() override {
        log_.push_back("OnTransferReady");
        return true;
    }
    void OnMessageSendingReady() override { log_.push_back("OnMessageSendingReady"); }
    void OnMessagePacket(const QByteArray& data) override {
        log_.push_back("OnMessagePacket " + ToHex(data));
    }
    void OnMessageUploadDone() override { log_.push_back("OnMessageUploadDone"); }
    void FinishMessageSending() override { log_.push_back("FinishMessageSending"); }
    void SendNextMessageBlock() override { log_.push_back("SendNextMessageBlock"); }
    bool SaveCfgFile(const QString& path) override {
        log_.push_back("SaveCfgFile " + QFileInfo(path).fileName().toStdString());
        return false;
    }

private:
    EventLog& log_;
};

// The PC's side of an in-process line: what the link writes reaches the exchange, what the exchange
// sends waits in `input` until the link reads it.
class ExchangePort : public LinkPort {
public:
    ExchangePort(EventLog& log, FakeExchange& exchange) : log_(log), exchange_(exchange) {
        exchange_.SetSink([this](const QByteArray& bytes) { input.append(bytes); });
    }
    bool IsOpen() const override { return open; }
    void Open() override {
        if (failOpen) throw std::runtime_error("cannot open");
        open = true;
        log_.push_back("open");
    }
    void ClearBuffers() override {
        input.clear();
        log_.push_back("clear");
    }
    int ReadBytes(uint8_t* buffer, int count) override {
        const int n = std::min<int>(count, static_cast<int>(input.size()));
        std::copy_n(input.constData(), n, reinterpret_cast<char*>(buffer));
        input.remove(0, n);
        return n;
    }
    void WriteBytes(const QByteArray& bytes) override {
        if (failWrites) throw std::runtime_error("line down");
        log_.push_back("write " + ToHex(bytes));
        exchange_.Receive(bytes);
    }
    int LineTimeMs(int bytes) const override { return bytes * lineMsPerByte; }
    void ExpectBytes(int count) override { expected = count; }
    QByteArray input;
    // What the link last said it waits for (-1: nothing yet).
    int expected = -1;
    int lineMsPerByte = 0;
    bool open = false;
    bool failOpen = false;
    bool failWrites = false;

private:
    EventLog& log_;
    FakeExchange& exchange_;
};

class FakeLinkHost : public LinkHost {
public:
    FakeLinkHost() : network(log) {}
    bool IsSerialMaster() const override { return serialMaster; }
    int ExtensionCount() const override { return extensionCount; }
    bool ModemMode() const override { return modemMode; }
    ReplyTimer& ComTimer() override { return timer; }
    ConsoleNetwork& Network() override { return network; }
    // The clock stands still unless a test moves it.
    int64_t NowMs() const override { return nowMs; }
    // What the link says of a command the exchange is not taking is kept apart from the event log.
    void OnCommandHeld(const HeldCommand& command) override {
        held = command;
        ++holdReports;
    }
    void OnCommandReleased() override {
        held.reset();
        ++releases;
    }

    EventLog log;
    // The command held now (none: the queue moves), and how often the link told of a hold and its end.
    std::optional<HeldCommand> held;
    int holdReports = 0;
    int releases = 0;
    ManualReplyTimer timer;
    int64_t nowMs = 0;
    RecordingNetwork network;
    // A link's sink and transfers for tests without a dispatcher, recording into the same log.
    RecordingFrameSink frames{log};
    RecordingTransfers transfers{log};
    bool serialMaster = true;
    int extensionCount = 72;
    bool modemMode = false;
};

} // namespace rudavi::test
