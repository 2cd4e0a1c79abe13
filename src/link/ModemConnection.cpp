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
    modemMode_ = 1;
    dialling_ = true;
    for (const QByteArray& command :
         {QByteArray("ATZ0"), QByteArray("ATE0V1"), call.init.toLatin1(), DialCommand(call)})
        QueueModemString(command + '\r');
}

void ModemConnection::QueueModemString(const QByteArray& text) {
    if (!host_.IsSerialMaster()) return;
    const bool wasEmpty = modemQueue_.empty();
    modemQueue_.push_back(text);
    if (wasEmpty) SendQueuedCommand();
}

void ModemConnection::SendQueuedCommand() {
    const QByteArray command = modemQueue_.front();
    WriteToModem(command);
    hangupStep_ = kWaitingForModemAnswer;
    closeModem_->SetEnabled(false);
    closeModem_->SetInterval(command.startsWith("ATD") ? kDialAnswerWait : kCommandAnswerWait);
    closeModem_->SetEnabled(true);
}

void ModemConnection::StopWaitingForAnswer() {
    if (hangupStep_ != kWaitingForModemAnswer) return;
    closeModem_->SetEnabled(false);
    hangupStep_ = 0;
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
    if (modemConnected_)
        ModemIdentify(count);
    else
        ModemDialogue(count);
}

void ModemConnection::ModemDialogue(int count) {
    QByteArray bytes;
    host_.ComPort().ReadStr(bytes, count);
    modemReply_ += bytes;
    // A modem that chatters without an answer we know does not fill the memory: only the tail can
    // still complete an answer.
    if (modemReply_.size() > kReplyLimit) modemReply_.remove(0, modemReply_.size() - kReplyLimit);

    if (modemConnectSeen_ && modemReply_.contains("\r\n")) {
        modemConnected_ = 1;
        modemWasConnected_ = 1;
        hangupStep_ = kWaitingForIdentification;
        closeModem_->SetInterval(kIdentificationWait);
        closeModem_->SetEnabled(true);
        return;
    }
    if (modemReply_.contains("OK\r\n")) {
        modemReply_.clear();
        if (!modemQueue_.empty()) modemQueue_.pop_front();
        if (!modemQueue_.empty())
            SendQueuedCommand();
        else
            StopWaitingForAnswer(); // the call is dialled, or the modem waits for a call to answer
        return;
    }
    if (modemReply_.contains("CONNECT")) {
        modemReply_.clear();
        modemConnectSeen_ = 1;
        return;
    }
    for (const DialFailure& failure : kDialFailures) {
        // Once the hang-up has begun, the modem's report of the call it abandons ends nothing more.
        if (dialling_ && modemReply_.contains(failure.answer)) {
            EndDialling(failure.answer, failure.text);
            return;
        }
    }
    if (modemReply_.contains("ERROR")) {
        modemReply_.clear();
        // The modem refused a command: said in the language of the texts, as every other box is.
        notices_.ShowError(ModemText(17), kProgramCaption);
        modemQueue_.clear();
        modemConnectSeen_ = 0;
        StopWaitingForAnswer();
        closeModem_->SetEnabled(false);
    }
}

void ModemConnection::ModemIdentify(int count) {
    TCustomSerialPort& port = host_.ComPort();
    // Noise before the frame is kept only as far as the frame could still end in it.
    const auto keep = [this](uint8_t byte) {
        modemFrameBuffer_.append(static_cast<char>(byte));
        if (modemFrameBuffer_.size() > kFrameBufferLimit)
            modemFrameBuffer_.remove(0, modemFrameBuffer_.size() - kFrameBufferLimit);
    };
    for (int i = 0; i < count; ++i) {
        uint8_t byte = 0;
        if (port.Read(&byte, 1) != 1) return;
        if (byte != kFrameEnd || modemFrameBuffer_.size() <= 4) {
            keep(byte);
            continue;
        }
        // The five bytes before the terminator: length, command, address, data and checksum.
        const QByteArray frame = modemFrameBuffer_.right(5);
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
        hangupStep_ = 0;
        closeModem_->SetInterval(kHangupStartInterval);
        modemConnected_ = 0;
        modemFrameBuffer_.clear();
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
    modemConnected_ = 0;
    modemFrameBuffer_.clear();
    modemReply_.clear();
    hangupStep_ = 0;
    closeModem_->SetInterval(kHangupStartInterval);
    closeModem_->SetEnabled(true);
    host_.CloseModemWindow();
}

void ModemConnection::EndDialling(const char* answer, int text) {
    const QByteArray command = modemQueue_.empty() ? QByteArray() : modemQueue_.front().trimmed();
    modemReply_.clear();
    modemQueue_.clear();
    modemConnectSeen_ = 0;
    dialling_ = false;
    StopWaitingForAnswer();
    qCWarning(lcModem).noquote() << "the modem answered" << answer << "to" << command;
    host_.CloseModemWindow();
    notices_.ShowError(ModemText(text), kProgramCaption);
    // The communication closes on the timer's next turn, outside the receive path, and hangs the
    // modem up as after a command it did not answer.
    hangupStep_ = kDialFailed;
    closeModem_->SetEnabled(false);
    closeModem_->SetInterval(0);
    closeModem_->SetEnabled(true);
}

void ModemConnection::CancelDial() {
    if (!modemMode_) return;
    qCInfo(lcModem) << "the user cancelled the modem call";
    closeModem_->SetEnabled(false);
    hangupStep_ = 0;
    closeModem_->SetInterval(kHangupStartInterval);
    modemQueue_.clear();
    modemReply_.clear();
    modemConnectSeen_ = 0;
    dialling_ = false;
    // Cancelled by the user: an answering modem is not armed again after the hang-up.
    modemWasConnected_ = 0;
    host_.CloseModemWindow();
    notices_.ShowInformation(ModemText(23), kProgramCaption);
    host_.CloseCommunication();
}

void ModemConnection::Reset() {
    dialling_ = false;
    closeModem_->SetEnabled(false);
    closeModem_->SetInterval(kHangupStartInterval);
    modemQueue_.clear();
    modemReply_.clear();
    modemConnectSeen_ = 0;
    hangupStep_ = 0;
    modemMode_ = 0;
    modemWasConnected_ = 0;
    modemConnected_ = 0;
    modemFrameBuffer_.clear();
}

void ModemConnection::CloseModemTimer() {
    switch (hangupStep_) {
    case 0:
        closeModem_->SetInterval(kHangupStepInterval);
        host_.ShowModemWindow(ModemText(15));
        modemConnectSeen_ = 0;
        if (host_.HasLink()) host_.DeleteLink();
        // The escape to command mode wants a pause on either side, which the steps' interval gives.
        WriteToModem("+++");
        hangupStep_ = 1;
        break;
    case 1:
        modemMode_ = 0;
        WriteToModem("ATH0\r");
        hangupStep_ = 2;
        break;
    case 2: {
        TCustomSerialPort& port = host_.ComPort();
        port.Close();
        port.SetBaudRate(br38400);
        port.FlowControl().SetControlDTR(dtrDisable);
        port.FlowControl().SetControlRTS(rtsDisable);
        host_.SetOpenLinkMenuEnabled(true);
        modemQueue_.clear();
        modemReply_.clear();
        modemConnectSeen_ = 0;
        hangupStep_ = 0;
        closeModem_->SetEnabled(false);
        host_.CloseModemWindow();
        if (modemWasConnected_) {
            if (const std::optional<ModemCall> call = host_.CallToArmAgain()) {
                try {
                    ConnectModem(*call);
                    host_.ShowDialWindow(ModemText(14));
                } catch (const ESerialPort& error) {
                    notices_.ShowError(error.Message(), kProgramCaption);
                }
            }
        }
        modemWasConnected_ = 0;
        break;
    }
    case kWaitingForIdentification:
        closeModem_->SetEnabled(false);
        hangupStep_ = 0;
        closeModem_->SetInterval(kHangupStartInterval);
        host_.CloseModemWindow();
        notices_.ShowError(ModemText(16), kProgramCaption);
        host_.CloseCommunication();
        break;
    case kDialFailed:
        closeModem_->SetEnabled(false);
        hangupStep_ = 0;
        closeModem_->SetInterval(kHangupStartInterval);
        host_.CloseCommunication();
        break;
    case kWaitingForModemAnswer: {
        const QByteArray command = modemQueue_.empty() ? QByteArray() : modemQueue_.front().trimmed();
        const int waited = closeModem_->Interval() / 1000;
        StopWaitingForAnswer();
        modemQueue_.clear();
        qCWarning(lcModem).noquote() << "the modem did not answer" << command << "within" << waited << "s";
        host_.CloseModemWindow();
        notices_.ShowError(ModemText(18).arg(QString::fromLatin1(command)).arg(waited), kProgramCaption);
        host_.CloseCommunication();
        break;
    }
    default:
        hangupStep_ = 0;
        modemMode_ = 0;
        host_.CloseCommunication();
        break;
    }
}

} // namespace rudavi
