#pragma once
// The dispatcher and the status events on a link to the fake exchange, with every window, transfer,
// box and call-accounting call recorded in the link's event log: "RedrawExtension 15",
// "CheckFacilityButton RBausente", "error GMss9 | Rudavi". Language texts read as their section and
// number ("GMss18"). Files go to a temporary program folder per test.
#include "config/PabxConfig.h"
#include "link/PabxDispatcher.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "settings/AtomicFileWriter.h"
#include "support/Bytes.h"
#include "support/FakeExchange.h"
#include "support/LinkTestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace rudavi::test {

// Converts a QString to std::string so it can be appended to log lines.
inline std::string Str(const QString& s) {
    return s.toStdString();
}

// One object answers for all seven interfaces, so every service call, whichever interface it came
// through, lands in one ordered log.
class RecordingLinkServices : public ShellServices,
                              public ConsoleViews,
                              public ConsoleDialogs,
                              public RecordingTransfers,
                              public CallAccounting,
                              public LinkNotices,
                              public LinkTexts {
public:
    // The log and the config are held by reference and must outlive this object.
    // RecordingTransfers writes to the same log, so transfer calls interleave in true order with
    // the others.
    RecordingLinkServices(EventLog& log, PabxConfig& config)
        : RecordingTransfers(log), log_(log), config_(config) {}

    // Every slot of the bundle refers to this same object.
    LinkServices Bundle() { return {*this, *this, *this, *this, *this, *this, *this}; }

    // ShellServices
    PabxLink* CurrentLink() override { return currentLink; }
    void ShowPostReport(const QByteArray& text) override { Log("ShowPostReport " + ToHex(text)); }
    void ShowPostWindow() override { Log("ShowPostWindow"); }
    void ShowPabxMessage(const QByteArray& text) override { Log("ShowPabxMessage " + ToHex(text)); }
    void SetTrayIconState(int icon, bool replace) override {
        Log("SetTrayIconState " + std::to_string(icon) + (replace ? " replace" : " keep"));
    }
    void ShowRingWindow(const QString& text) override { Log("ShowRingWindow " + Str(text)); }
    void CloseRingWindow() override { Log("CloseRingWindow"); }
    void ShowRingBalloon(const QString& text) override { Log("ShowRingBalloon " + Str(text)); }
    // Not logged: it only reports the popUp switch.
    bool PopUpCheck() const override { return popUp; }
    void SetHookState(uint8_t state) override { Log("SetHookState " + std::to_string(state)); }
    void DrawLinkStateIcon(LinkStateImage image, int icon) override {
        Log(std::string("DrawLinkStateIcon ") + LinkStateImageName(image) + " " + std::to_string(icon));
    }
    void HideLinkStateIcon(LinkStateImage image) override {
        Log(std::string("HideLinkStateIcon ") + LinkStateImageName(image));
    }
    void UpdateMenusForLinkState() override { Log("UpdateMenusForLinkState"); }
    void UpdateServiceMenus() override { Log("UpdateServiceMenus"); }
    void CloseOpenLinkWindow() override { Log("CloseOpenLinkWindow"); }
    void ShowOpenLinkWindow() override { Log("ShowOpenLinkWindow"); }
    void CloseCommunication(int flag) override { Log("CloseCommunication " + std::to_string(flag)); }
    void CloseModemWindow() override { Log("CloseModemWindow"); }
    void EnableTimer1() override { Log("EnableTimer1"); }

    // ConsoleViews
    void RedrawExtension(int code) override { Log("RedrawExtension " + std::to_string(code)); }
    void RedrawTrunk(int trunk) override { Log("RedrawTrunk " + std::to_string(trunk)); }
    void RefreshQueue() override { Log("RefreshQueue"); }
    void RefreshHuntGroupBoards() override { Log("RefreshHuntGroupBoards"); }
    void RefreshHuntGroupBoard(int group) override { Log("RefreshHuntGroupBoard " + std::to_string(group)); }
    void SaveAllWindowPositions(bool rebuildBoards) override {
        Log(std::string("SaveAllWindowPositions ") + (rebuildBoards ? "1" : "0"));
    }
    void DrawBoardsPicture() override { Log("DrawBoardsPicture"); }

    // ConsoleDialogs
    void OnFacilityData(const QByteArray& data) override {
        // Throws before logging, so a test can check what the caller does with the exception and
        // that no OnFacilityData line appears.
        if (throwOnFacilityData) throw std::runtime_error("invalid date");
        Log("OnFacilityData " + ToHex(data));
    }
    void OnCellDetails(const QByteArray& data) override { Log("OnCellDetails " + ToHex(data)); }
    void CheckFacilityButton(FacilityButton button) override {
        Log(std::string("CheckFacilityButton ") + FacilityButtonName(button));
    }
    void SetWakeUpKind(int index) override { Log("SetWakeUpKind " + std::to_string(index)); }
    void SetWakeUpTime(const QString& text) override { Log("SetWakeUpTime " + Str(text)); }
    void SetTransferText(const QString& text) override { Log("SetTransferText " + Str(text)); }
    void ShowPasswordResult(uint8_t result) override { Log("ShowPasswordResult " + std::to_string(result)); }
    void ShowFacilityResult(uint8_t result, uint32_t tag) override {
        Log("ShowFacilityResult " + std::to_string(result) + " tag " + std::to_string(tag));
    }
    void SendHookOff(uint8_t result) override { Log("SendHookOff " + std::to_string(result)); }
    void OnMensagemReply(uint8_t result) override { Log("OnMensagemReply " + std::to_string(result)); }
    void OnMsgSaudReply(uint8_t result) override { Log("OnMsgSaudReply " + std::to_string(result)); }
    void StopResetTimer1() override { Log("StopResetTimer1"); }
    void StopResetTimer2() override { Log("StopResetTimer2"); }
    void CloseResetWindow() override { Log("CloseResetWindow"); }

    // ImageTransfer: recorded (RecordingTransfers); the file writer writes the image.
    bool SaveCfgFile(const QString& path) override {
        // The save is recorded first, so the log shows the attempt even when failSave makes it
        // return false without writing anything.
        RecordingTransfers::SaveCfgFile(path);
        if (failSave) return false;
        // Writes the config's whole current image to the path in one piece.
        return AtomicFileWriter::WriteWhole(path, config_.ImageBytes());
    }

    // CallAccounting
    CallRecordOutcome OnCallRecord(PabxLink&, const QByteArray& record) override {
        Log("OnCallRecord " + ToHex(record));
        // One switch decides the answer for every record; each record is still logged either way.
        return callRecordsSafe ? CallRecordOutcome::Taken : CallRecordOutcome::Refused;
    }

    // LinkNotices: boxes are recorded; their continuations wait for the test to answer.
    void ShowInformation(const QString& text, const QString& caption, std::function<void()> closed) override {
        Log("info " + Str(text) + " | " + Str(caption));
        // An empty continuation is not kept. A test simulates closing the box by calling the
        // stored entries itself.
        if (closed) pendingClosed.push_back(std::move(closed));
    }
    void ShowError(const QString& text, const QString& caption) override {
        Log("error " + Str(text) + " | " + Str(caption));
    }
    void AskYesNo(const QString& text, const QString& caption, std::function<void(bool)> answered) override {
        Log("ask " + Str(text) + " | " + Str(caption));
        // Unlike ShowInformation, the continuation is stored unconditionally; the test answers by
        // calling it with true or false.
        pendingQuestions.push_back(std::move(answered));
    }

    // LinkTexts
    QString GetLangText(int number, int section) const override {
        // An unknown section still yields text, for example number 18 becomes "?18", so a wrong
        // section shows in the log rather than failing.
        const char* name = section == kLangGMss      ? "GMss"
                           : section == kLangLeGrava ? "LeGrava"
                           : section == kLangRClick  ? "RClick"
                                                     : "?";
        return QString::fromLatin1(name) + QString::number(number);
    }

    // Stays null until the fixture has put its link on line.
    PabxLink* currentLink = nullptr;
    bool popUp = true;
    // When set, SaveCfgFile still logs the save but writes nothing and returns false.
    bool failSave = false;
    bool throwOnFacilityData = false;
    bool callRecordsSafe = true; // what call accounting answers for each record
    std::vector<std::function<void()>> pendingClosed;
    std::vector<std::function<void(bool)>> pendingQuestions;

private:
    // Appends in call order; tests compare against this sequence.
    void Log(std::string event) { log_.push_back(std::move(event)); }
    EventLog& log_;
    PabxConfig& config_;
};

// Model 130 with extension slot s numbered by code s + 10, no hunt groups, no trunk groups, no trunk
// enabled; an 8-trunk board in slot 0 and a 4-trunk board in slot 1 (12 trunks).
inline void PlainImage(PabxConfig& config, int model = 130) {
    // Model limits are set first: ExtensionCount below depends on them.
    config.SetModelLimits(model);
    // Starts from an image of 7312 zero bytes, so every field not set below reads as zero.
    config.SetImageBytes(QByteArray(7312, '\0'));
    // All 168 slots are cleared and put in group 15 first, so slots past the model's
    // ExtensionCount keep no code.
    for (int s = 0; s < 168; ++s) {
        config.ClearExtensionCode(s);
        config.SetExtensionGroup(s, 15);
    }
    // Slot s gets code s + 10: slot 0 is code 10 and slot 7 is code 17.
    for (int s = 0; s < config.ExtensionCount(); ++s) config.SetExtensionCode(s + 10, s);
    // Each of the 64 trunks is disabled and given associated group 15.
    for (int t = 0; t < 64; ++t) {
        config.SetTrunkEnabled(t, 0);
        config.SetTrunkAssociatedGroup(t, 15);
    }
    // Each of the 11 trunk groups gets 255 as both its day and its night attendant.
    for (int g = 0; g < 11; ++g) {
        config.SetTrunkGroupDayAttendant(g, 255);
        config.SetTrunkGroupNightAttendant(g, 255);
    }
    config.SetBoardType(0, 2);
    config.SetBoardType(1, 3);
    // Rebuilt last, after every code is set, so lookups by code see the final plan.
    config.RebuildCodeIndex();
}

// Member order matters. Services is built after config, which it references. The link is destroyed
// before the dispatcher it refers to, being declared after it.
struct DispatcherFixture {
    FakeLinkHost host;
    FakeExchange exchange;
    ExchangePort port{host.log, exchange};
    PabxConfig config;
    StateTables tables;
    TransferFlags flags;
    QTemporaryDir dir;
    RecordingLinkServices services{host.log, config};
    std::unique_ptr<PabxDispatcher> dispatcher;
    std::unique_ptr<PabxLink> link;

    // The dispatcher writes its image files through `steps`, which outlive the fixture.
    explicit DispatcherFixture(uint8_t ownAddress = kServerStationAddress,
                               FileSteps& steps = RealFileSteps()) {
        // The plan must be in place before the dispatcher is built on this config.
        PlainImage(config);
        dispatcher =
            std::make_unique<PabxDispatcher>(config, tables, flags, services.Bundle(), dir.path(), steps);
        // The port is marked open before the link is created and brought on line.
        port.open = true;
        // As the main window wires it: good frames go to the dispatcher, the follow-ups of answered
        // transfer commands to the transfers.
        link = std::make_unique<PabxLink>(host, *dispatcher, services, &port, ownAddress, false);
        link->GoOnLine();
        // Registered only after GoOnLine, so CurrentLink is null during going on line.
        services.currentLink = link.get();
    }

    StatusEvents& Status() { return dispatcher->Status(); }

    // A frame as the link hands it to the dispatcher.
    void Dispatch(uint8_t command, const QByteArray& data, uint8_t address = kBroadcastAddress) {
        // Skips the receive machine entirely. Without an address argument, the frame arrives as a
        // broadcast.
        dispatcher->DispatchPabxMessage(*link, ReceivedFrame{command, address, data});
    }
    void Dispatch(uint8_t command, const char* hex, uint8_t address = kBroadcastAddress) {
        // Same as above, with the data given as hex text.
        Dispatch(command, Hex(hex), address);
    }
    // Bytes from the line through the receive machine.
    void Feed(const QByteArray& bytes) {
        // Bytes go one at a time and in order, as the receive machine would get them from the
        // line.
        for (char c : bytes) link->ReceiveLinkByte(static_cast<uint8_t>(c));
    }
    // Asks the link to read exactly as many bytes as the port's input holds now.
    void Pump() { link->ReadLinkBytes(static_cast<int>(port.input.size())); }

    // Returns the log and leaves it empty, so later checks see only later events.
    EventLog TakeLog() { return std::exchange(host.log, {}); }
    QByteArray FileBytes(const QString& name) const {
        QFile file(QDir(dir.path()).filePath(name));
        // A missing or unreadable file yields an empty array, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool FileExists(const QString& name) const { return QFile::exists(QDir(dir.path()).filePath(name)); }

    const ExtensionState& Ext(int code) const {
        // The table is indexed directly by the argument; under PlainImage, slot 7 carries code 17.
        return tables.ExtensionStateTable[static_cast<size_t>(code)];
    }
    // The trunk's raw 32-bit state word, not decoded.
    uint32_t Trunk(int t) const { return tables.TrunkStateTable[static_cast<size_t>(t)]; }
};

} // namespace rudavi::test
