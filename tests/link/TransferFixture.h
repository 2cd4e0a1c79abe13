#pragma once
// The configuration image transfer on the program's real serial component: the fake exchange sits on
// the far end of a pseudo-terminal (ExchangeLine), the link and the command dispatcher are the
// program's, and the main window's forwarding of the transfer calls is done here as the main window
// does it. The window is a recording stand-in; every other call of the transfer lands in the link's
// event log.
#include "DispatcherFixture.h"
#include "config/ConfigFiles.h"
#include "config/ScriptedPrompts.h"
#include "link/E2promTransfer.h"
#include "link/TSerialPort.h"
#include "support/ExchangeLine.h"
#include "support/ImageBlocks.h"
#include "support/Wait.h"

namespace rudavi::test {

// The window as the transfer leaves it.
class RecordingDumpView : public DumpE2promView {
public:
    void SetCaption(const QString& text) override { caption = text; }
    void SetStatus(const QString& text) override { status = text; }
    void SetOkCaption(const QString& text) override { okCaption = text; }
    void SetCancelCaption(const QString& text) override { cancelCaption = text; }
    void SetOkEnabled(bool enabled) override { okEnabled = enabled; }
    void SetCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
    void FocusOk() override { okFocused = true; }
    void SetGauge(int value) override {
        gauge = value;
        gaugeMax = std::max(gaugeMax, value);
    }
    void SetAnimation(bool running) override { animation = running; }
    bool IsShown() const override { return shown; }
    void ShowModal() override {
        shown = true;
        modal = true;
        ++showings;
    }
    void ShowModeless() override {
        shown = true;
        modal = false;
        ++showings;
    }
    void HideWindow() override { shown = false; }

    QString caption, status, okCaption, cancelCaption;
    bool okEnabled = false, cancelEnabled = false, okFocused = false, animation = false, shown = false,
         modal = false;
    int gauge = 0, gaugeMax = 0, showings = 0;
};

// The main window's side of the transfer: its own calls are recorded, the replay goes to the
// dispatcher.
class RecordingTransferHost : public E2promTransferHost {
public:
    RecordingTransferHost(EventLog& log, FakeLinkHost& linkHost) : log_(log), linkHost_(linkHost) {}
    bool IsSerialMaster() const override { return linkHost_.serialMaster; }
    bool ModemMode() const override { return linkHost_.modemMode; }
    QString StationId() const override { return stationId; }
    void RestauraTela1Click() override { log_.push_back("RestauraTela1Click"); }
    void EnableReportsMenu() override { log_.push_back("EnableReportsMenu"); }
    void SendE2pToClients() override { log_.push_back("SendE2pToClients"); }
    void ReplayBilhetes(PabxLink& link) override {
        log_.push_back("ReplayBilhetes");
        dispatcher->ReplayBilhetes(link);
    }
    QString stationId;
    PabxDispatcher* dispatcher = nullptr;

private:
    EventLog& log_;
    FakeLinkHost& linkHost_;
};

// The transfer calls of the dispatcher and of the link's follow-ups reach the transfer, as the main
// window forwards them.
class ForwardingLinkServices : public RecordingLinkServices {
public:
    using RecordingLinkServices::RecordingLinkServices;
    void OnE2promDataReceived(const QByteArray& payload, bool last) override {
        transfer->OnE2promDataReceived(payload, last);
    }
    void CloseDumpWindow() override {
        RecordingLinkServices::CloseDumpWindow();
        transfer->CloseDumpWindow();
    }
    void SetDumpStartedAutomatically() override { transfer->SetDumpStartedAutomatically(); }
    bool StartE2promRead() override { return transfer->StartE2promRead(); }
    void OnE2promBlockAcked(bool advance, bool finish) override {
        transfer->OnE2promBlockAcked(advance, finish);
    }
    void OnE2promWriteDone() override {
        RecordingLinkServices::OnE2promWriteDone();
        transfer->OnE2promWriteDone();
    }
    bool OnTransferReady() override { return transfer->OnTransferReady(); }
    E2promTransfer* transfer = nullptr;
};

// The transfer as the main window makes it, with the forwarding services pointed at it.
inline std::unique_ptr<E2promTransfer>
MakeForwardedTransfer(E2promTransferHost& transferHost, ForwardingLinkServices& services, FakeLinkHost& host,
                      Prompts& prompts, PabxConfig& config, ConfigFiles& files, TransferFlags& flags) {
    auto transfer = std::make_unique<E2promTransfer>(E2promTransferServices{
        .host = transferHost,
        .shell = services,
        .views = services,
        .network = host.network,
        .notices = services,
        .prompts = prompts,
        .texts = services,
        .config = config,
        .files = files,
        .flags = flags,
    });
    services.transfer = transfer.get();
    return transfer;
}

// An image the exchange holds: model 130, current layout, extension slot s numbered by code s + 10,
// with a few bytes of its own at the end so that taking it over shows.
inline QByteArray ExchangeImage() {
    PabxConfig exchange;
    PlainImage(exchange);
    exchange.Image()[layout::kLayoutMarker] = layout::kCurrentLayout;
    QByteArray image = exchange.ImageBytes();
    image[7296] = char(0xA5);
    image[7311] = char(0x5A);
    return image;
}

struct TransferFixture {
    FakeLinkHost host;
    ExchangeLine line;
    FakeExchange& exchange = line.exchange;
    TSerialPort port;
    PabxConfig config;
    StateTables tables;
    TransferFlags flags;
    QTemporaryDir dir;
    ForwardingLinkServices services{host.log, config};
    ScriptedPrompts prompts;
    ConfigFiles files{config, prompts, [](int number, const char* section) {
                          return QString::fromLatin1(section) + QString::number(number);
                      }};
    RecordingTransferHost transferHost{host.log, host};
    RecordingDumpView view;
    std::unique_ptr<PabxDispatcher> dispatcher;
    std::unique_ptr<E2promTransfer> transfer;
    std::unique_ptr<PabxLink> link;

    TransferFixture() {
        // The PC's image numbers its extensions differently from the exchange's (code s + 20).
        PlainImage(config);
        config.Image()[layout::kLayoutMarker] = layout::kCurrentLayout;
        for (int s = 0; s < config.ExtensionCount(); ++s) config.SetExtensionCode(s + 20, s);
        config.RebuildCodeIndex();

        dispatcher = std::make_unique<PabxDispatcher>(config, tables, flags, services.Bundle(), dir.path());
        transfer = MakeForwardedTransfer(transferHost, services, host, prompts, config, files, flags);
        transfer->SetView(&view);
        transferHost.dispatcher = dispatcher.get();

        // The main window's port and its received-data handler.
        LinkPort& side = line.WirePort(port, link);
        host.extensionCount = config.ExtensionCount();
        link = std::make_unique<PabxLink>(host, *dispatcher, services, &side, kServerStationAddress, false);
        services.currentLink = link.get();
    }
    ~TransferFixture() {
        services.currentLink = nullptr;
        link.reset();
        port.Close();
    }

    // The reply timer's tick, as the main window's ComTimer handler runs it.
    void FireComTimer() {
        ASSERT_TRUE(host.timer.enabled);
        host.timer.Disable();
        link->OnLinkAckNak(0);
    }
    size_t FramesOf(uint8_t command) const { return line.FramesOf(command); }
    // Everything the PC has sent so far has been heard (ExchangeLine::RoundTrip).
    bool RoundTrip() { return line.RoundTrip(); }
    bool ExchangeSends(uint8_t command, const QByteArray& data) { return line.ExchangeSends(command, data); }
    bool ServeImage(const QByteArray& image) { return line.ServeImage(image); }
    EventLog TakeLog() { return std::exchange(host.log, {}); }
    bool Logged(const std::string& event) const {
        return std::find(host.log.begin(), host.log.end(), event) != host.log.end();
    }
};

} // namespace rudavi::test
