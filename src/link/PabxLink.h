#pragma once
// The link object: the one way the program talks to the exchange while the link is open. It assembles
// the frames the exchange sends byte by byte, answers each, hands the good ones to its frame sink (the
// dispatcher) and, on the server station, passes them on to the client stations; it keeps the send
// queue, of which only the head is ever on the wire, and hands the answers to transfer commands to the
// transfers.
//
// Owned by the main window from link open to link close. Runs on the UI thread only: the serial port's
// event thread hands received bytes over to the UI thread before they reach it.
#include "link/LinkHost.h"
#include "link/LinkPort.h"
#include "link/PabxFrameSink.h"
#include "link/TransferServices.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>

namespace rudavi {

// Link addresses of the PC before the link-up gives it its extension slot.
constexpr uint8_t kServerStationAddress = 253;
constexpr uint8_t kClientStationAddress = 252;
constexpr uint8_t kListeningAddress = 250;
// The image read expects the signature block next.
constexpr uint32_t kSignatureBlock = 255;

// What the sender of a command is told once the exchange has answered it: 0xFB (taken) or 0xFD (refused).
// A command withdrawn from the queue, or lost with the link, is never answered: its sender's own bound
// ends the wait.
using AnswerHandler = std::function<void(uint8_t code)>;

// Who a queued command was sent for, besides its address.
constexpr int16_t kOwnCommand = -1;         // this station's own (the operator, the transfers, ...)
constexpr int16_t kRemoteLinkCommand = 256; // relayed for the remote-link peer
// One queued command.
struct PabxQueueEntry {
    uint8_t command = 0;
    QByteArray data;
    uint8_t address = 0;
    // The console station (0..255) a relayed command came from, kRemoteLinkCommand, or kOwnCommand.
    int16_t relayedFor = kOwnCommand;
    // Told of the exchange's answer (none: nobody waits for it).
    AnswerHandler answered;
};

// Where the receive machine stands in a frame: [length][command][address][data][checksum][FE], or an
// answer [code][FE].
enum class LinkRxState : uint8_t {
    Idle,     // between frames: the next byte is a length or an answer code
    Length,   // the length (or code) taken: a command, or FE after an answer
    Command,  // the command taken: its address byte (or its first data byte when it has none)
    Data,     // data bytes until the length is reached
    Checksum, // the data complete: the checksum byte
    End,      // the checksum taken: the terminator FE
};

class PabxLink {
public:
    // On the server station an unopened port is opened here (its exception reaches the caller) and
    // emptied; `onLine` then says whether it is open. With `sendHello` command 10 is queued. `sink`
    // and `transfers` outlive the link.
    PabxLink(LinkHost& host, PabxFrameSink& sink, TransferServices transfers, LinkPort* port,
             uint8_t ownAddress, bool sendHello);
    PabxLink(const PabxLink&) = delete;
    PabxLink& operator=(const PabxLink&) = delete;

    LinkHost& host;
    PabxFrameSink& sink;
    TransferServices transfers;
    LinkPort* port;

    // Receive state machine (see LinkRxState).
    LinkRxState rxState = LinkRxState::Idle;
    uint8_t rxLength = 0;
    uint8_t rxCommand = 0;
    uint8_t rxAddress = 0;
    QByteArray rxData;
    uint8_t rxSum = 0;
    // When the last bytes came (the host's clock): a frame the exchange began and left unfinished for
    // longer than the reply time is noise or a cut line, and is not glued onto the next frame.
    int64_t rxLastBytesMs = 0;

    uint32_t e2pBlock = 0;
    std::array<uint8_t, 6> familyFlags{};
    std::array<uint8_t, 3> serviceFlags{};
    uint32_t variant = 0;
    std::array<uint8_t, 16> boardTypes;

    // Send queue: entries are appended at the back; the front is the head on the wire.
    std::deque<PabxQueueEntry> sendQueue;
    uint8_t lastCommand = 0;
    QByteArray lastData;
    // Copies of the head written to the line and not answered yet. The reply timer repeats a frame
    // whose answer may only be late (the exchange busy, a slow line), so more than one copy can be
    // answered.
    uint32_t headCopiesUnanswered = 0;
    // Answers still due to the other copies of the frame just answered. Until they have come, or one
    // reply window has passed, the next head waits: an answer that can belong to an earlier frame is
    // never taken for the next one's.
    uint32_t lateAnswersDue = 0;
    // Client station: commands sent through the server station whose answer the server relays back
    // (its ACK or END for the station's frame). Such an answer is the one this station asked for, not a
    // stray; the count is bounded, since the server answers some commands itself and drops others.
    // The handler of each such command, in the order they went (null: nobody waits for its answer).
    std::deque<AnswerHandler> relayedAnswersDue;
    static constexpr size_t kMostRelayedAnswersDue = 64;

    // The payload of the last call record taken, so that a repeated record is not stored twice.
    QByteArray LastBilhete;

    // ---- the link's state, changed only through these operations
    // The address the link-up gave this station (its extension slot), or the one a server station or
    // the remote-link peer uses.
    uint8_t OwnAddress() const { return ownAddress_; }
    void TakeOwnAddress(uint8_t address) { ownAddress_ = address; }
    // The link is on line: the server station's port is open, or the exchange (or the server station)
    // has identified itself. 1 on line, 0 off.
    uint8_t OnLine() const { return onLine_; }
    void GoOnLine() { onLine_ = 1; }
    void GoOffLine() { onLine_ = 0; }
    // A console station registered with its server station: the address the server gave it, the
    // exchange's services taken as the server has them, on line.
    void GoOnLineThroughServer(uint8_t address) {
        ownAddress_ = address;
        serviceFlags.fill(1);
        onLine_ = 1;
    }
    // The dialog that waits for the result of a facility command (status event 31), by its tag; 0 when
    // none waits. A new expectation replaces the old one: the exchange answers one command at a time.
    uint32_t FacilityReplyTag() const { return facilityReplyTag_; }
    void ExpectFacilityReply(uint32_t tag) { facilityReplyTag_ = tag; }
    // The dialog that expected `tag` no longer waits (its answer came, its wait ended, it closed).
    void EndFacilityReply(uint32_t tag) {
        if (facilityReplyTag_ == tag) facilityReplyTag_ = 0;
    }
    void ForgetFacilityReply() { facilityReplyTag_ = 0; }
    // The working image is the exchange's (1), or has been changed since it was read or written (0).
    uint8_t ConfigCurrent() const { return configCurrent_; }
    void MarkImageStale() { configCurrent_ = 0; }
    void MarkImageCurrent() { configCurrent_ = 1; }
    // The operator is being asked whether to read the changed image again (1).
    uint8_t AskingReload() const { return askingReload_; }
    void ReloadQuestionAsked() { askingReload_ = 1; }
    void ReloadQuestionAnswered() { askingReload_ = 0; }

    // The line has failed (`osError`: an I/O error on a read or a write, a hang-up, the device gone):
    // nothing is written to it again, and the host is told, once.
    void LineFailed(int osError);
    bool LineHasFailed() const { return lineFailed_; }

private:
    uint8_t ownAddress_;
    uint8_t onLine_ = 0;
    uint32_t facilityReplyTag_ = 0;
    uint8_t configCurrent_ = 1;
    uint8_t askingReload_ = 0;
    bool lineFailed_ = false;
};

// Receive side.
void ReadLinkBytes(PabxLink& link, int count);
void ReceiveLinkByte(PabxLink& link, uint8_t byte);
// The bytes that complete the frame being received, as far as its bytes so far tell; 2 (an answer, the
// shortest frame) between frames.
int LinkBytesToFrameEnd(const PabxLink& link);
void FeedLinkString(PabxLink& link, const QByteArray& text);
void SendLinkControl(PabxLink& link, uint8_t code);

// Send side.
// Queues a command (server station) or sends it to the server station (client station). Returns false,
// and logs, when the data cannot be framed; nothing is then queued or sent.
// `answered`, when given, is told of the exchange's answer to this command.
bool SendPabxCommand(PabxLink& link, uint8_t command, const QByteArray& data, uint8_t address,
                     AnswerHandler answered = {});
// The one entry point for every subsystem: does nothing without a link object.
bool SendToPabx(PabxLink* link, uint8_t command, const QByteArray& data);
// Writes the head's frame (server station, port open) and returns the milliseconds it needs to leave
// the line; 0 when nothing was written.
int TransmitQueueHead(PabxLink& link);
// Removes the head; the next one goes out at once unless answers to copies of the removed one are due.
void PopSendQueue(PabxLink& link);
// Takes every queued entry of these commands out of the queue, for a transfer that was given up. One on
// the wire stops being repeated at each time-out, and what was queued after it goes out.
void WithdrawCommands(PabxLink& link, std::initializer_list<uint8_t> commands);
// Likewise for the entries of one command with exactly these data: a request whose answer is no longer
// waited for.
void WithdrawQueuedCommand(PabxLink& link, uint8_t command, const QByteArray& data);
// `code` is 0xFB, 0xFC or 0xFD from the exchange (or relayed by the server), or 0 from the reply timer.
// An answer with nothing outstanding is logged and ignored; the timer runs only while something is.
void OnLinkAckNak(PabxLink& link, uint8_t code);
void WriteByteToPabx(PabxLink& link, uint8_t byte);

} // namespace rudavi
