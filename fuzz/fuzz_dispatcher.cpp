// Arbitrary frames from the exchange through the command dispatcher and the status-event walk, on a
// patterned configuration image. Each frame has a valid length (its checksum is the receive machine's
// business, fuzzed elsewhere) and any command and data; the status commands and the commands with
// structured data are chosen more often. The first three bytes choose the station: flags (server
// station, modem, on line, pop-up, call capture, relay), the own address, the model. Call records reach
// call accounting's real decoder and line. The third byte's high bits bring in the program's own receivers
// of what the dispatcher passes on: the transfer of the configuration image (a read started, so that the
// image blocks are assembled and a whole image is taken over), the reception of voice messages for a
// client station (each packet stored, the last one commits the file and sends it on), and always the
// clock report's decoder. Bits of the third byte: 7 the image transfer, 6 a read started, 5 the voice-message
// reception, 4 the read started by the program; the model is the byte modulo 3.
#include "FuzzSupport.h"
#include "billing/CallRecordDecoder.h"
#include "billing/CallRecordLine.h"
#include "config/ConfigFiles.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/FacilityClock.h"
#include "link/E2promTransfer.h"
#include "link/E2promTransferHost.h"
#include "link/PabxCommands.h"
#include "link/PabxDispatcher.h"
#include "shell/FileDialogs.h"
#include "shell/TRecebeMensagens.h"
#include "support/LinkStates.h"
#include "support/ManualIntervalTimer.h"
#include "support/NullLinkHost.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>

using namespace rudavi;

namespace {

class NullServices : public ShellServices,
                     public ConsoleViews,
                     public ConsoleDialogs,
                     public ImageTransfer,
                     public VoiceMessageTransfers,
                     public CallAccounting,
                     public LinkNotices,
                     public LinkTexts {
public:
    PabxLink* CurrentLink() override { return link; }
    void ShowPostReport(const QByteArray& t) override { Check(t); }
    void ShowPostWindow() override {}
    void ShowPabxMessage(const QByteArray& t) override { Check(t); }
    void SetTrayIconState(int icon, bool) override { CheckRange(icon, 0, 45); }
    void ShowRingWindow(const QString&) override {}
    void CloseRingWindow() override {}
    void ShowRingBalloon(const QString&) override {}
    bool PopUpCheck() const override { return popUp; }
    void SetHookState(uint8_t state) override { CheckRange(state, 0, 1); }
    void DrawLinkStateIcon(LinkStateImage, int icon) override { CheckRange(icon, 38, 43); }
    void HideLinkStateIcon(LinkStateImage) override {}
    void UpdateMenusForLinkState() override {}
    void UpdateServiceMenus() override {}
    void CloseOpenLinkWindow() override {}
    void ShowOpenLinkWindow() override {}
    void CloseCommunication(int) override {}
    void CloseModemWindow() override {}
    void EnableTimer1() override {}
    void RedrawExtension(int code) override { CheckRange(code, 0, 200); }
    void RedrawTrunk(int trunk) override { CheckRange(trunk, 0, 63); }
    void RefreshQueue() override {}
    void RefreshHuntGroupBoards() override {}
    void RefreshHuntGroupBoard(int group) override { CheckRange(group, 0, 14); }
    void SaveAllWindowPositions(bool) override {}
    void DrawBoardsPicture() override {}
    // The clock report's decoder (the facilities window's): a time for a whole report, never an invalid one.
    void OnFacilityData(const QByteArray& d) override {
        Check(d);
        static const QDateTime now(QDate(2009, 3, 28), QTime(23, 59));
        const std::optional<QDateTime> time = ExchangeClockTime(d, now);
        if (time && !time->isValid()) abort();
    }
    void OnCellDetails(const QByteArray& d) override { Check(d); }
    void CheckFacilityButton(FacilityButton) override {}
    void SetWakeUpKind(int index) override { CheckRange(index, 0, 3); }
    void SetWakeUpTime(const QString&) override {}
    void SetTransferText(const QString&) override {}
    void ShowPasswordResult(uint8_t) override {}
    void ShowFacilityResult(uint8_t, uint32_t) override {}
    void SendHookOff(uint8_t) override {}
    void OnMensagemReply(uint8_t) override {}
    void OnMsgSaudReply(uint8_t) override {}
    void StopResetTimer1() override {}
    void StopResetTimer2() override {}
    void CloseResetWindow() override {}
    // The transfer calls go to the image transfer, as the main window forwards them, when one is made.
    void OnE2promDataReceived(const QByteArray& p, bool last) override {
        if (p.size() > 246) abort(); // at most the frame's data after the 3-byte header
        if (!transfer) return;
        transfer->OnE2promDataReceived(p, last);
        if (transfer->BufferCursor() < 0 || transfer->BufferCursor() > transfer->imageSize) abort();
    }
    void CloseDumpWindow() override {
        if (transfer) transfer->CloseDumpWindow();
    }
    void SetDumpStartedAutomatically() override {
        if (transfer) transfer->SetDumpStartedAutomatically();
    }
    bool StartE2promRead() override { return transfer && transfer->StartE2promRead(); }
    void OnE2promBlockAcked(bool advance, bool finish) override {
        if (transfer) transfer->OnE2promBlockAcked(advance, finish);
    }
    bool OnTransferReady() override { return transfer && transfer->OnTransferReady(); }
    void OnE2promWriteDone() override {
        if (transfer) transfer->OnE2promWriteDone();
    }
    void OnMessageSendingReady() override {}
    void OnMessagePacket(const QByteArray& d) override {
        // Only whole 131-byte voice-message blocks reach the window.
        if (d.size() != 131) abort();
        Check(d);
        if (voice) voice->OnMessagePacket(d);
    }
    void OnMessageUploadDone() override {
        if (voice) voice->OnMessageUploadDone();
    }
    void FinishMessageSending() override {}
    void SendNextMessageBlock() override {}
    bool SaveCfgFile(const QString&) override { return false; }
    // Call accounting's own decoder and line: a record either decodes into a call of a real date and
    // minute, or is refused as one that cannot be (too short, a date or duration that does not exist).
    CallRecordOutcome OnCallRecord(PabxLink&, const QByteArray& r) override {
        Check(r);
        try {
            const TConvBilhete record = DecodeCallRecord(r, *config, QStringLiteral("Vigia"));
            if (r.size() < kCallRecordSize || !record.DATA.isValid() || !record.DURACAO.isValid()) abort();
            if (FormatCallRecordLine(record, false).size() < 45) abort();
        } catch (const CallRecordError&) {
        }
        return CallRecordOutcome::Taken;
    }
    // Boxes are answered at once, alternately Yes and No.
    void ShowInformation(const QString&, const QString&, std::function<void()> closed) override {
        if (closed) closed();
    }
    void ShowError(const QString&, const QString&) override {}
    void AskYesNo(const QString&, const QString&, std::function<void(bool)> answered) override {
        answered(yes = !yes);
    }
    QString GetLangText(int number, int) const override { return QString::number(number); }

    static void Check(const QByteArray& d) {
        if (d.size() > 249) abort();
    }
    static void CheckRange(int v, int low, int high) {
        if (v < low || v > high) abort();
    }
    PabxLink* link = nullptr;
    const PabxConfig* config = nullptr;
    E2promTransfer* transfer = nullptr;
    TRecebeMensagens* voice = nullptr;
    bool popUp = false;
    bool yes = false;
};

class Answers : public Prompts {
public:
    void Information(const QString&, const QString&) override {}
    void Warning(const QString&, const QString&) override {}
    void Error(const QString&, const QString&) override {}
    bool Question(const QString&, const QString&) override { return yes = !yes; }
    bool yes = false;
};

// The main window's side of the image transfer; the replay of held records goes to the dispatcher.
class TransferHost : public E2promTransferHost {
public:
    TransferHost(const test::NullLinkHost& host, PabxDispatcher& dispatcher)
        : host_(host), dispatcher_(dispatcher) {}
    bool IsSerialMaster() const override { return host_.master; }
    bool ModemMode() const override { return host_.modem; }
    QString StationId() const override { return QStringLiteral("201"); }
    void RestauraTela1Click() override {}
    void EnableReportsMenu() override {}
    void SendE2pToClients() override {}
    void ReplayBilhetes(PabxLink& link) override { dispatcher_.ReplayBilhetes(link); }

private:
    const test::NullLinkHost& host_;
    PabxDispatcher& dispatcher_;
};

// The reception of voice messages as the server station runs it for a client station: made once (a
// window), on services of its own, into the target's folder.
struct VoiceReception {
    class NoDialogs : public FileDialogs {
    public:
        QString OpenFileName(const QString&, const QString&, const QString&) override { abort(); }
        QString SaveFileName(const QString&, const QString&, const QString&, const QString&, bool) override {
            abort();
        }
    };
    VoiceReception()
        : folder(fuzz::FuzzFolder(QStringLiteral("fuzz_dispatcher"))),
          window(VoiceMessageServices{.shell = shell,
                                      .host = host,
                                      .flags = flags,
                                      .texts = shell,
                                      .prompts = prompts,
                                      .files = dialogs,
                                      .programDir = folder,
                                      .config = config}) {
        window.forNetworkClient = true;
    }
    QString folder;
    NullServices shell;
    test::NullLinkHost host;
    TransferFlags flags;
    Answers prompts;
    NoDialogs dialogs;
    // A model 130's message list.
    PabxConfig config = [] {
        PabxConfig c;
        c.SetModelLimits(130);
        return c;
    }();
    TRecebeMensagens window;
};

VoiceReception& Voice() {
    // The window wants the widgets' application; it is never shown.
    static int argc = 1;
    static char name[] = "fuzz_dispatcher";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    static VoiceReception reception;
    return reception;
}

// Byte i of the image holds (7i + 3) mod 256: slots, groups, trunks and boards all get varied values.
const PabxConfig& PatternedConfig(int model) {
    static PabxConfig configs[3];
    static bool made = false;
    if (!made) {
        QByteArray bytes(7312, '\0');
        for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((7 * i + 3) % 256);
        const int models[3] = {72, 130, 200};
        for (int m = 0; m < 3; ++m) {
            configs[m].SetModelLimits(models[m]);
            configs[m].SetImageBytes(bytes);
            configs[m].RebuildCodeIndex();
        }
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        made = true;
    }
    return configs[model % 3];
}

constexpr uint8_t kFavoured[] = {
    kCmdStatusList,      kCmdStatusEvent,         kCmdStatusList,       kCmdStatusEvent,
    kCmdImageReadBlock,  kCmdIdentification,      kCmdCallRecord,       kCmdMemoryDump,
    kCmdDigitalTrunkLog, kCmdPostReport,          kCmdTextMessage,      kCmdVoiceMessagePacket,
    kCmdResetProgress,   kCmdModemIdentification, kCmdBoardTypes,       kCmdTransferReady,
    kCmdFacilityData,    kCmdCellDetails,         kCmdDigitalTrunkTrace};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    PabxConfig config = PatternedConfig(data[2]);
    StateTables tables;
    TransferFlags transferFlags;
    transferFlags.billingCapture = (flags >> 4) & 1;
    transferFlags.msgRelayActive = (flags >> 5) & 1;
    transferFlags.msgOwner = data[1] ^ 1;
    NullServices services;
    services.popUp = flags & 8;
    services.config = &config;
    test::NullLinkHost host;
    host.master = flags & 1;
    host.modem = flags & 2;
    host.extensions = config.ExtensionCount();
    test::SinkPort port;
    const TransferServices transfers{services, services};
    PabxDispatcher dispatcher(config, tables, transferFlags,
                              {services, services, services, transfers, services, services, services},
                              QStringLiteral("/nonexistent/rudavi-fuzz"));
    PabxLink link(host, dispatcher, transfers, &port, data[1], false);
    (flags & 4) ? link.GoOnLine() : link.GoOffLine();
    link.ExpectFacilityReply(flags >> 5);
    if (flags & 0x40)
        test::ExpectImageBlock(link, kSignatureBlock);
    else
        test::ExpectImageBlock(link, 0);
    services.link = &link;
    if (flags & 0x80) dispatcher.Status().InitStateTablesFromImage(link, true);

    // The image transfer, a read started when asked; its deferred steps run after each frame, as the
    // event loop would run them.
    Answers prompts;
    ConfigFiles files(config, prompts, [](int number, const char*) { return QString::number(number); });
    TransferHost transferHost(host, dispatcher);
    std::unique_ptr<E2promTransfer> transfer;
    std::deque<std::function<void()>> deferred;
    if (data[2] & 0x80) {
        transfer = std::make_unique<E2promTransfer>(E2promTransferServices{.host = transferHost,
                                                                           .shell = services,
                                                                           .views = services,
                                                                           .network = host.network,
                                                                           .notices = services,
                                                                           .prompts = prompts,
                                                                           .texts = services,
                                                                           .config = config,
                                                                           .files = files,
                                                                           .flags = transferFlags});
        transfer->SetSilenceWatch(std::make_unique<test::ManualIntervalTimer>());
        transfer->Defer = [&deferred](std::function<void()> call) { deferred.push_back(std::move(call)); };
        services.transfer = transfer.get();
        // Started by the program (the link-up's read): the whole image is then taken over at once.
        if (data[2] & 0x10) transfer->SetDumpStartedAutomatically();
        if (data[2] & 0x40) transfer->StartE2promRead();
    }
    // The voice-message reception for a client station.
    VoiceReception* voice = nullptr;
    if (data[2] & 0x20) {
        voice = &Voice();
        voice->shell.link = &link;
        voice->window.FormShow();
        services.voice = &voice->window;
    }

    // Frames: [command selector][length][data ...], the length cut to what remains and to 249.
    size_t at = 3;
    while (at + 2 <= size) {
        const uint8_t selector = data[at];
        const uint8_t command = selector < 0x80 ? kFavoured[selector % sizeof kFavoured] : selector % 78;
        const size_t length = std::min<size_t>({data[at + 1], size - at - 2, 249});
        dispatcher.DispatchPabxMessage(
            link, ReceivedFrame{command, (selector & 0x40) ? link.OwnAddress() : uint8_t{255},
                                QByteArray(reinterpret_cast<const char*>(data + at + 2),
                                           static_cast<qsizetype>(length))});
        at += 2 + length;

        if (tables.ringingTrunk != 255 && tables.ringingTrunk >= StateTables::kTrunks) abort();
        if (link.SendQueue().size() > 2 * size + 4) abort();
        while (!deferred.empty()) {
            const std::function<void()> call = std::move(deferred.front());
            deferred.pop_front();
            call();
        }
    }
    dispatcher.ReplayBilhetes(link);
    if (!dispatcher.PendingBilhetes().empty()) abort();
    if (voice) {
        // A reception left running is ended as the exchange ends it; nothing of it stays.
        voice->window.OnMessageUploadDone();
        voice->shell.link = nullptr;
        fuzz::EmptyFolder(voice->folder);
    }
    return 0;
}
