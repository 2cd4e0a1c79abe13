#include "link/ModemConnection.h"

#include "link/ESerialPort.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/TCustomSerialPort.h"
#include "settings/ProgramName.h"

#include <QLoggingCategory>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcModem, "rudavi.link.modem")

// Language section of the modem dialogue's texts.
constexpr int kLangModem = 33;
// The exchange identifies itself over the modem with command 51; its data byte is below 32.
constexpr uint8_t kIdentificationLimit = 32;

// The modem's final answers to a dial that did not connect, each with the text that names its cause
// and what to do.
struct DialFailure {
    const char* answer;
    int text;
};
constexpr DialFailure kDialFailures[] = {
    {"BUSY", 19},         // the exchange's line is busy
    {"NO DIALTONE", 20},  // no dial tone on the modem's line
    {"NO DIAL TONE", 20}, // the same, as some modems spell it
    {"NO ANSWER", 21},    // the call rang out unanswered
    {"NO CARRIER", 22},   // the far modem did not complete the connection
};

} // namespace

ModemConnection::ModemConnection(ModemConnectionHost& host, LinkNotices& notices, const LinkTexts& texts)
    : host_(host), notices_(notices), texts_(texts) {
    SetTimer(std::make_unique<QtIntervalTimer>(kHangupStartInterval));
}

ModemConnection::~ModemConnection() = default;

void ModemConnection::SetTimer(std::unique_ptr<IntervalTimer> timer) {
    closeModem_ = std::move(timer);
    closeModem_->SetEnabled(false);
    closeModem_->SetInterval(kHangupStartInterval);
    closeModem_->OnTimer = [this] { CloseModemTimer(); };
}

QString ModemConnection::ModemText(int number) const {
    // lang-texts: Modem 14..23
    return texts_.GetLangText(number, kLangModem);
}

QByteArray ModemConnection::DialCommand(const ModemCall& call) {
    QByteArray command("AT");
    if (call.answering)
        command += "S0=" + call.rings.toLatin1();
    else if (!call.automatic)
        command += "D";
    else
        command += (call.tone ? "DT" : "DP") + call.number.toLatin1();
    return command;
}

void ModemConnection::ConnectModem(const ModemCall& call) {
    host_.SetOpenLinkMenuEnabled(false);
    TCustomSerialPort& port = host_.ComPort();
    try {
        if (port.Connected()) port.Close();
        port.SetBaudRate(br1200);
        port.FlowControl().SetControlDTR(dtrEnable);
        port.FlowControl().SetControlRTS(rtsEnable);
        port.Open();
    } catch (const ESerialPort&) {
        // No call was started: the link can still be opened from the menu.
        host_.SetOpenLinkMenuEnabled(true);
        throw;
    }
    ModemMode = 1;
    dialling_ = true;
    for (const QByteArray& command :
         {QByteArray("ATZ0"), QByteArray("ATE0V1"), call.init.toLatin1(), DialCommand(call)})
        QueueModemString(command + '\r');
}

void ModemConnection::QueueModemString(const QByteArray& text) {
    if (!host_.IsSerialMaster()) return;
    const bool wasEmpty = ModemQueue.empty();
    ModemQueue.push_back(text);
    if (wasEmpty) SendQueuedCommand();
}

void ModemConnection::SendQueuedCommand() {
    const QByteArray command = ModemQueue.front();
    WriteToModem(command);
    HangupStep = kWaitingForModemAnswer;
    closeModem_->SetEnabled(false);
    closeModem_->SetInterval(command.startsWith("ATD") ? kDialAnswerWait : kCommandAnswerWait);
    closeModem_->SetEnabled(true);
}

void ModemConnection::StopWaitingForAnswer() {
    if (HangupStep != kWaitingForModemAnswer) return;
    closeModem_->SetEnabled(false);
    HangupStep = 0;
    closeModem_->SetInterval(kHangupStartInterval);
}

void ModemConnection::WriteToModem(const QByteArray& text) {
    TCustomSerialPort& port = host_.ComPort();
    if (!port.Connected()) return;
    try {
        port.WriteStr(text);
    } catch (const ESerialPort& error) {
        qCWarning(lcModem).noquote() << "Writing to the modem failed:" << error.Message();
    }
}

void ModemConnection::SendControl(uint8_t code) {
    if (!host_.IsSerialMaster()) return;
    WriteToModem(LinkControlFrame(code));
}

void ModemConnection::Receive(int count) {
    if (ModemConnected)
        ModemIdentify(count);
    else
        ModemDialogue(count);
}

void ModemConnection::ModemDialogue(int count) {
    QByteArray bytes;
    host_.ComPort().ReadStr(bytes, count);
    ModemReply += bytes;
    // A modem that chatters without an answer we know does not fill the memory: only the tail can
    // still complete an answer.
    if (ModemReply.size() > kReplyLimit) ModemReply.remove(0, ModemReply.size() - kReplyLimit);

    if (ModemConnectSeen && ModemReply.contains("\r\n")) {
        ModemConnected = 1;
        ModemWasConnected = 1;
        HangupStep = kWaitingForIdentification;
        closeModem_->SetInterval(kIdentificationWait);
        closeModem_->SetEnabled(true);
        return;
    }
    if (ModemReply.contains("OK\r\n")) {
        ModemReply.clear();
        if (!ModemQueue.empty()) ModemQueue.pop_front();
        if (!ModemQueue.empty())
            SendQueuedCommand();
        else
            StopWaitingForAnswer(); // the call is dialled, or the modem waits for a call to answer
        return;
    }
    if (ModemReply.contains("CONNECT")) {
        ModemReply.clear();
        ModemConnectSeen = 1;
        return;
    }
    for (const DialFailure& failure : kDialFailures) {
        // Once the hang-up has begun, the modem's report of the call it abandons ends nothing more.
        if (dialling_ && ModemReply.contains(failure.answer)) {
            EndDialling(failure.answer, failure.text);
            return;
        }
    }
    if (ModemReply.contains("ERROR")) {
        ModemReply.clear();
        // The modem refused a command: said in the language of the texts, as every other box is.
        notices_.ShowError(ModemText(17), kProgramCaption);
        ModemQueue.clear();
        ModemConnectSeen = 0;
        StopWaitingForAnswer();
        closeModem_->SetEnabled(false);
    }
}

void ModemConnection::ModemIdentify(int count) {
    TCustomSerialPort& port = host_.ComPort();
    // Noise before the frame is kept only as far as the frame could still end in it.
    const auto keep = [this](uint8_t byte) {
        ModemFrameBuffer.append(static_cast<char>(byte));
        if (ModemFrameBuffer.size() > kFrameBufferLimit)
            ModemFrameBuffer.remove(0, ModemFrameBuffer.size() - kFrameBufferLimit);
    };
    for (int i = 0; i < count; ++i) {
        uint8_t byte = 0;
        if (port.Read(&byte, 1) != 1) return;
        if (byte != kFrameEnd || ModemFrameBuffer.size() <= 4) {
            keep(byte);
            continue;
        }
        // The five bytes before the terminator: length, command, address, data and checksum.
        const QByteArray frame = ModemFrameBuffer.right(5);
        const uint8_t length = static_cast<uint8_t>(frame.at(0));
        const uint8_t command = static_cast<uint8_t>(frame.at(1));
        const uint8_t data = static_cast<uint8_t>(frame.at(3));
        if (length != 1 || command != kCmdModemIdentification || data >= kIdentificationLimit) {
            // A refused frame's terminator is noise too: a line that sends terminators again and again
            // does not fill the memory.
            keep(byte);
            return;
        }
        if (FrameChecksum(frame) != 0) {
            // The exchange repeats a frame it did not see acknowledged.
            SendControl(kLinkNak);
            return;
        }
        closeModem_->SetEnabled(false);
        HangupStep = 0;
        closeModem_->SetInterval(kHangupStartInterval);
        ModemConnected = 0;
        ModemFrameBuffer.clear();
        SendControl(kLinkAck);
        PabxLink& link = host_.CreateModemLink();
        link.GoOnLine();
        SendToPabx(&link, kCmdIdentify, {});
        host_.ModemLinkUp(data);
        // Bytes of this batch after the frame are the link's, not noise before an identification.
        const int rest = count - i - 1;
        if (rest > 0) link.ReadLinkBytes(rest);
        return;
    }
}

void ModemConnection::StartHangup() {
    dialling_ = false;
    ModemConnected = 0;
    ModemFrameBuffer.clear();
    ModemReply.clear();
    HangupStep = 0;
    closeModem_->SetInterval(kHangupStartInterval);
    closeModem_->SetEnabled(true);
    host_.CloseModemWindow();
}

void ModemConnection::EndDialling(const char* answer, int text) {
    const QByteArray command = ModemQueue.empty() ? QByteArray() : ModemQueue.front().trimmed();
    ModemReply.clear();
    ModemQueue.clear();
    ModemConnectSeen = 0;
    dialling_ = false;
    StopWaitingForAnswer();
    qCWarning(lcModem).noquote() << "the modem answered" << answer << "to" << command;
    host_.CloseModemWindow();
    notices_.ShowError(ModemText(text), kProgramCaption);
    // The communication closes on the timer's next turn, outside the receive path, and hangs the
    // modem up as after a command it did not answer.
    HangupStep = kDialFailed;
    closeModem_->SetEnabled(false);
    closeModem_->SetInterval(0);
    closeModem_->SetEnabled(true);
}

void ModemConnection::CancelDial() {
    if (!ModemMode) return;
    qCInfo(lcModem) << "the user cancelled the modem call";
    closeModem_->SetEnabled(false);
    HangupStep = 0;
    closeModem_->SetInterval(kHangupStartInterval);
    ModemQueue.clear();
    ModemReply.clear();
    ModemConnectSeen = 0;
    dialling_ = false;
    // Cancelled by the user: an answering modem is not armed again after the hang-up.
    ModemWasConnected = 0;
    host_.CloseModemWindow();
    notices_.ShowInformation(ModemText(23), kProgramCaption);
    host_.CloseCommunication();
}

void ModemConnection::Reset() {
    dialling_ = false;
    closeModem_->SetEnabled(false);
    closeModem_->SetInterval(kHangupStartInterval);
    ModemQueue.clear();
    ModemReply.clear();
    ModemConnectSeen = 0;
    HangupStep = 0;
    ModemMode = 0;
    ModemWasConnected = 0;
    ModemConnected = 0;
    ModemFrameBuffer.clear();
}

void ModemConnection::CloseModemTimer() {
    switch (HangupStep) {
    case 0:
        closeModem_->SetInterval(kHangupStepInterval);
        host_.ShowModemWindow(ModemText(15));
        ModemConnectSeen = 0;
        if (host_.HasLink()) host_.DeleteLink();
        // The escape to command mode wants a pause on either side, which the steps' interval gives.
        WriteToModem("+++");
        HangupStep = 1;
        break;
    case 1:
        ModemMode = 0;
        WriteToModem("ATH0\r");
        HangupStep = 2;
        break;
    case 2: {
        TCustomSerialPort& port = host_.ComPort();
        port.Close();
        port.SetBaudRate(br38400);
        port.FlowControl().SetControlDTR(dtrDisable);
        port.FlowControl().SetControlRTS(rtsDisable);
        host_.SetOpenLinkMenuEnabled(true);
        ModemQueue.clear();
        ModemReply.clear();
        ModemConnectSeen = 0;
        HangupStep = 0;
        closeModem_->SetEnabled(false);
        host_.CloseModemWindow();
        if (ModemWasConnected) {
            if (const std::optional<ModemCall> call = host_.CallToArmAgain()) {
                try {
                    ConnectModem(*call);
                    host_.ShowDialWindow(ModemText(14));
                } catch (const ESerialPort& error) {
                    notices_.ShowError(error.Message(), kProgramCaption);
                }
            }
        }
        ModemWasConnected = 0;
        break;
    }
    case kWaitingForIdentification:
        closeModem_->SetEnabled(false);
        HangupStep = 0;
        closeModem_->SetInterval(kHangupStartInterval);
        host_.CloseModemWindow();
        notices_.ShowError(ModemText(16), kProgramCaption);
        host_.CloseCommunication();
        break;
    case kDialFailed:
        closeModem_->SetEnabled(false);
        HangupStep = 0;
        closeModem_->SetInterval(kHangupStartInterval);
        host_.CloseCommunication();
        break;
    case kWaitingForModemAnswer: {
        const QByteArray command = ModemQueue.empty() ? QByteArray() : ModemQueue.front().trimmed();
        const int waited = closeModem_->Interval() / 1000;
        StopWaitingForAnswer();
        ModemQueue.clear();
        qCWarning(lcModem).noquote() << "the modem did not answer" << command << "within" << waited << "s";
        host_.CloseModemWindow();
        notices_.ShowError(ModemText(18).arg(QString::fromLatin1(command)).arg(waited), kProgramCaption);
        host_.CloseCommunication();
        break;
    }
    default:
        HangupStep = 0;
        ModemMode = 0;
        host_.CloseCommunication();
        break;
    }
}

} // namespace rudavi
