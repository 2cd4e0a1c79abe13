// Arbitrary frames from the exchange through the command dispatcher and the status-event walk, on a
// patterned configuration image. Each frame has a valid length (its checksum is the receive machine's
// business, fuzzed elsewhere) and any command and data; the status commands and the commands with
// structured data are chosen more often. The first three bytes choose the station: flags (server
// station, modem, on line, pop-up, call capture, relay), the own address, the model. Call records reach
// call accounting's real decoder and line.
#include "billing/CallRecordDecoder.h"
#include "billing/CallRecordLine.h"
#include "config/PabxConfig.h"
#include "link/PabxCommands.h"
#include "link/PabxDispatcher.h"
#include "support/NullLinkHost.h"

#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    void OnFacilityData(const QByteArray& d) override { Check(d); }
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
    void OnE2promDataReceived(const QByteArray& p, bool) override {
        if (p.size() > 246) abort(); // at most the frame's data after the 3-byte header
    }
    void CloseDumpWindow() override {}
    void SetDumpStartedAutomatically() override {}
    bool StartE2promRead() override { return false; }
    void OnE2promBlockAcked(bool, bool) override {}
    bool OnTransferReady() override { return false; }
    void OnMessageSendingReady() override {}
    void OnE2promWriteDone() override {}
    void OnMessagePacket(const QByteArray& d) override {
        // Only whole 131-byte voice-message blocks reach the window.
        if (d.size() != 131) abort();
        Check(d);
    }
    void OnMessageUploadDone() override {}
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
    bool popUp = false;
    bool yes = false;
};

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
    TransferFlags transfer;
    transfer.billingCapture = (flags >> 4) & 1;
    transfer.msgRelayActive = (flags >> 5) & 1;
    transfer.msgOwner = data[1] ^ 1;
    NullServices services;
    services.popUp = flags & 8;
    services.config = &config;
    test::NullLinkHost host;
    host.master = flags & 1;
    host.modem = flags & 2;
    host.extensions = config.ExtensionCount();
    test::SinkPort port;
    const TransferServices transfers{services, services};
    PabxDispatcher dispatcher(config, tables, transfer,
                              {services, services, services, transfers, services, services, services},
                              QStringLiteral("/nonexistent/rudavi-fuzz"));
    PabxLink link(host, dispatcher, transfers, &port, data[1], false);
    link.onLine = (flags & 4) ? 1 : 0;
    link.FacilityReplyTag = flags >> 5;
    link.e2pBlock = (flags & 0x40) ? kSignatureBlock : 0;
    services.link = &link;
    if (flags & 0x80) dispatcher.Status().InitStateTablesFromImage(link, true);

    // Frames: [command selector][length][data ...], the length cut to what remains and to 249.
    size_t at = 3;
    while (at + 2 <= size) {
        const uint8_t selector = data[at];
        const uint8_t command = selector < 0x80 ? kFavoured[selector % sizeof kFavoured] : selector % 78;
        const size_t length = std::min<size_t>({data[at + 1], size - at - 2, 249});
        link.rxCommand = command;
        link.rxAddress = (selector & 0x40) ? link.ownAddress : 255;
        link.rxData =
            QByteArray(reinterpret_cast<const char*>(data + at + 2), static_cast<qsizetype>(length));
        link.rxLength = static_cast<uint8_t>(length);
        dispatcher.DispatchPabxMessage(link);
        at += 2 + length;

        if (tables.ringingTrunk != 255 && tables.ringingTrunk >= StateTables::kTrunks) abort();
        if (link.sendQueue.size() > 2 * size) abort();
    }
    dispatcher.ReplayBilhetes(link);
    if (!dispatcher.PendingBilhetes.empty()) abort();
    return 0;
}
