// ModemConnection: the exchange reached through a modem that speaks the AT command set. Starting a
// call reopens the main window's serial port at 1200 bit/s with DTR and RTS on and queues the AT
// commands that reset and set up the modem and then dial the exchange (tone or pulse, or off hook
// without a number) or make the modem answer after a number of rings. The modem's answers are parsed
// until "CONNECT" and the next line end; then the exchange's identification frame (command 51) is
// awaited for 30 s, answered with ACK or NAK, and a good one brings the link object up at address 252
// on line. One timer (the main window's CloseModem) watches for the frame and carries out the
// hang-up: "+++", "ATH0", then the port back at 38400 bit/s with DTR and RTS off; a modem that
// answers calls is armed again once a call has connected. A final answer that ends the dial (busy, no
// dial tone, no answer, no carrier) ends the call as soon as it arrives, with a box that names its
// cause, and Cancel in the dialling window ends the wait; either way the modem is hung up as a close
// does.
//
// Owned by the main window for the whole run; what it needs of the main window (the port, the link
// object, the menus, the progress window, the [Modem] settings) goes through ModemConnectionHost.
// The received-data handler hands it the port's bytes while no link object exists and ModemMode is
// set. User-interface thread.
#pragma once

#include "link/IntervalTimer.h"
#include "link/LinkNotices.h"
#include "link/LinkTexts.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

namespace rudavi {

class PabxLink;
class TCustomSerialPort;

// One modem call as the [Modem] settings describe it.
struct ModemCall {
    QString init;           // initialisation command sent after the reset ("Ini")
    bool tone = true;       // tone dialling, else pulse ("Tipo")
    bool automatic = false; // the number is dialled, else the modem just goes off hook ("Trans")
    QString number;         // "Nro"
    bool answering = false; // the modem answers incoming calls after `rings` rings ("Recep" 0)
    QString rings;          // "Rings"
};

class ModemConnectionHost {
public:
    virtual ~ModemConnectionHost() = default;
    // Set on the PC wired to the exchange: only there is anything written to the modem.
    virtual bool IsSerialMaster() const = 0;
    // The main window's serial port (ComPort1).
    virtual TCustomSerialPort& ComPort() = 0;
    // The menu item that opens the link (AbreComunicacao1).
    virtual void SetOpenLinkMenuEnabled(bool enabled) = 0;
    // The modem progress window (TOpenModem, kept as OpenModemWindow): a new one is created and
    // shown reading `text`; Close closes it when present.
    virtual void ShowModemWindow(const QString& text) = 0;
    // The same window while a call is set up or awaited, with a Cancel button that runs
    // ModemConnection::CancelDial.
    virtual void ShowDialWindow(const QString& text) = 0;
    virtual void CloseModemWindow() = 0;
    // The link object exists.
    virtual bool HasLink() const = 0;
    // Stops the link's answer timer (ComTimer), deletes the link object and clears its pointer.
    virtual void DeleteLink() = 0;
    // Lets the link take the port's received bytes from now on and creates the link object with own
    // address 252 and no greeting.
    virtual PabxLink& CreateModemLink() = 0;
    // The link over the modem is up: the menu items that read (LConfigurao1) and write
    // (Gravaconfigurao1) the configuration and open its editors (ConfiguraodoPabx1) and the tool
    // button ToolButton11 enabled, the general reset (ResetGeral1) and flash load (cargadaflash1)
    // disabled; `command51Value` stored as command 51 stores it; the progress window closed; the
    // configuration read started with its progress window shown without blocking.
    virtual void ModemLinkUp(uint8_t command51Value) = 0;
    // Closes the communication as the link-close menu item does; while ModemMode is set that runs
    // StartHangup. Called from the timer, never from inside the receive path.
    virtual void CloseCommunication() = 0;
    // Reads [Modem] after a call that connected: the call to arm again when the modem answers calls
    // ("Recep" 0), nothing otherwise.
    virtual std::optional<ModemCall> CallToArmAgain() = 0;
};

class ModemConnection {
public:
    static constexpr int kModemSpeed = 1200;
    static constexpr int kHangupStartInterval = 200;
    static constexpr int kHangupStepInterval = 1600;
    static constexpr int kIdentificationWait = 30000;
    static constexpr uint32_t kWaitingForIdentification = 90;
    // A modem answers a command at once; a dial only once the call has connected or failed, which a
    // modem gives up on by itself after its S7 time (50 to 60 s on most). Past these the modem or its
    // cable is not there: the dialogue ends and the modem is hung up.
    static constexpr int kCommandAnswerWait = 5000;
    static constexpr int kDialAnswerWait = 90000;
    static constexpr uint32_t kWaitingForModemAnswer = 91;
    // The modem gave a final answer to the dial that ends it (busy, no dial tone, no answer, no
    // carrier): the box is shown and the communication closes on the timer's next turn.
    static constexpr uint32_t kDialFailed = 92;
    // The identification frame is five bytes and its terminator; what comes before it is noise, of
    // which only this much is kept.
    static constexpr int kFrameBufferLimit = 64;
    // The longest modem answer gathered while none is recognised.
    static constexpr int kReplyLimit = 256;

    ModemConnection(ModemConnectionHost& host, LinkNotices& notices, const LinkTexts& texts);
    ~ModemConnection();
    ModemConnection(const ModemConnection&) = delete;
    ModemConnection& operator=(const ModemConnection&) = delete;

    // Replaces the CloseModem timer (tests).
    void SetTimer(std::unique_ptr<IntervalTimer> timer);
    IntervalTimer& CloseModem() { return *closeModem_; }

    // The AT command of the call's last step: "ATS0=" and the rings when answering, else "ATD" when
    // manual, else "ATDP" or "ATDT" and the number. Without the carriage return.
    static QByteArray DialCommand(const ModemCall& call);

    // Starts a call: the open-link menu item disabled, the port reopened at 1200 bit/s with DTR and
    // RTS on, ModemMode set, and "ATZ0", "ATE0V1", the initialisation and the dial command queued.
    // A port that cannot be opened raises ESerialPort with the menu item enabled again.
    void ConnectModem(const ModemCall& call);
    // Appends an AT command to the queue and, when the queue was empty, writes it. Only on the
    // station wired to the exchange.
    void QueueModemString(const QByteArray& text);
    // The received-data handler's entry: the identification reader once connected, else the AT
    // answer parser.
    void Receive(int count);
    void ModemDialogue(int count);
    void ModemIdentify(int count);
    void CloseModemTimer();
    // Cancel in the dialling window: the wait for the modem or the exchange ends at once, a box says
    // nothing more was done, and the modem is hung up as after a failed dialling.
    void CancelDial();
    // Closing the communication during a modem call: the hang-up starts at its first step.
    void StartHangup();
    // Closing the communication of a direct link: the AT queue emptied and every modem field back
    // to its start value (ModemMode cleared); the timer stopped.
    void Reset();

    // State, as the main window and the link read it.
    const QByteArray& ModemReply() const { return modemReply_; } // answer text since the last one recognised
    // AT commands; the front was sent and is not answered yet.
    const std::deque<QByteArray>& ModemQueue() const { return modemQueue_; }
    uint8_t ModemConnectSeen() const { return modemConnectSeen_; } // "CONNECT" has been received
    // 0, 1, 2 hang-up; 90 waiting for the identification frame; 91 waiting for the modem's answer to
    // a command; 92 the dial failed, the communication closes next.
    uint32_t HangupStep() const { return hangupStep_; }
    uint8_t ModemMode() const { return modemMode_; }                 // a modem call is active
    uint8_t ModemWasConnected() const { return modemWasConnected_; } // this call reached the connected state
    uint8_t ModemConnected() const {
        return modemConnected_;
    } // the carrier is up; bytes go to the identification reader
    const QByteArray& ModemFrameBuffer() const {
        return modemFrameBuffer_;
    } // bytes received since the connection
    // The exchange's answers come on the line from now on, not through the modem dialogue (a general
    // reset started while a modem call was set up).
    void LeaveModemMode() { modemMode_ = 0; }

private:
    // A control frame (code and terminator) in one write. Only on the station wired to the exchange.
    void SendControl(uint8_t code);
    void WriteToModem(const QByteArray& text);
    // Writes the command at the head of the queue and waits for its answer within its bound.
    void SendQueuedCommand();
    // The answer came, or the dialogue ended: the timer is the hang-up's again.
    void StopWaitingForAnswer();
    // The modem's final `answer` ended the dial: the box of language text `text`, and the
    // communication closed from the timer.
    void EndDialling(const char* answer, int text);
    QString ModemText(int number) const;

    ModemConnectionHost& host_;
    LinkNotices& notices_;
    const LinkTexts& texts_;
    std::unique_ptr<IntervalTimer> closeModem_;
    // From the start of a call until it connects, fails or is hung up: a final answer of the modem
    // ends the dialling.
    bool dialling_ = false;
    // The dialogue with the modem (see the accessors): the answer gathered, the commands waiting, the
    // hang-up's step.
    QByteArray modemReply_;
    std::deque<QByteArray> modemQueue_;
    uint32_t hangupStep_{0};
    // The call: set up, "CONNECT" seen, connected once.
    uint8_t modemMode_{0};
    uint8_t modemConnectSeen_{0};
    uint8_t modemWasConnected_{0};
    // Once connected: the carrier is up, and the identification frame is gathered.
    uint8_t modemConnected_{0};
    QByteArray modemFrameBuffer_;
};

} // namespace rudavi
