#pragma once
// The link object: the one way the program talks to the exchange while the link is open. It assembles
// the frames the exchange sends byte by byte, answers each, hands the good ones to its frame sink (the
// dispatcher) and, on the server station, passes them on to the client stations; it keeps the send
// queue, of which only the head is ever on the wire, and hands the answers to transfer commands to the
// transfers.
//
// What the link owns, only the link changes: every field is private, and what others may do to the
// link's state is one of the operations below (the exchange's identification, its board types, a
// relayed command's place in the queue, the last call record taken). The fields keep the names of the
// exchange's vocabulary, as their accessors do.
//
// Owned by the main window from link open to link close. Runs on the UI thread only: the serial port's
// event thread hands received bytes over to the UI thread before they reach it.
#include "link/LinkHost.h"
#include "link/LinkPort.h"
#include "link/PabxFrameSink.h"
#include "link/PeerEventLog.h"
#include "link/TransferServices.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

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
    // emptied; `OnLine` then says whether it is open. With `sendHello` command 10 is queued. `sink`
    // and `transfers` outlive the link.
    PabxLink(LinkHost& host, PabxFrameSink& sink, TransferServices transfers, LinkPort* port,
             uint8_t ownAddress, bool sendHello);
    PabxLink(const PabxLink&) = delete;
    PabxLink& operator=(const PabxLink&) = delete;

    // ---- what the link works with
    // Which link object this is, for the whole run: an answer due on a link closed since is never sent
    // on the one that replaced it, wherever it was allocated.
    uint64_t Serial() const { return serial_; }
    LinkHost& Host() const { return host_; }
    LinkPort* Port() const { return port_; }

    // ---- the receive side
    // Reads `count` bytes from the port and gives each to the receive machine.
    void ReadLinkBytes(int count);
    void ReceiveLinkByte(uint8_t byte);
    // The bytes that complete the frame being received, as far as its bytes so far tell; 2 (an answer,
    // the shortest frame) between frames.
    int LinkBytesToFrameEnd() const;
    // A console station: a command (or an answer code) the server station relays from the exchange.
    void FeedLinkString(const QByteArray& text);
    // Writes an answer code and the terminator.
    void SendLinkControl(uint8_t code);
    // Where the receive machine stands in the frame being received. A whole frame is handed to the
    // frame sink as a value; its bytes are not read back off the link.
    LinkRxState RxState() const { return rxState_; }
    uint8_t RxLength() const { return rxLength_; }

    // ---- the send side
    // Queues a command (server station) or sends it to the server station (client station). Returns
    // false, and logs, when the data cannot be framed; nothing is then queued or sent. `answered`, when
    // given, is told of the exchange's answer to this command; `relayedFor` is the console station a
    // relayed command came from (kRemoteLinkCommand for the remote-link peer).
    bool SendPabxCommand(uint8_t command, const QByteArray& data, uint8_t address,
                         AnswerHandler answered = {}, int16_t relayedFor = kOwnCommand);
    // A relayed command queued at place `at` of the send queue (1 at least: the head is on the wire),
    // after the commands that go before it in the consoles' turns. The data must be framable.
    void InsertIntoSendQueue(size_t at, PabxQueueEntry entry);
    // Writes the head's frame (server station, port open) and returns the milliseconds it needs to
    // leave the line; 0 when nothing was written.
    int TransmitQueueHead();
    // Removes the head; the next one goes out at once unless answers to copies of the removed one are
    // due.
    void PopSendQueue();
    // Takes every queued entry of these commands out of the queue, for a transfer that was given up.
    // One on the wire stops being repeated at each time-out, and what was queued after it goes out.
    void WithdrawCommands(std::initializer_list<uint8_t> commands);
    // Likewise for the entries of one command with exactly these data: a request whose answer is no
    // longer waited for.
    void WithdrawQueuedCommand(uint8_t command, const QByteArray& data);
    // `code` is 0xFB, 0xFC or 0xFD from the exchange (or relayed by the server), or 0 from the reply
    // timer. An answer with nothing outstanding is logged and ignored; the timer runs only while
    // something is.
    //
    // A refused frame is sent again, without end: at once for the first kRefusalsRepeatedAtOnce
    // refusals (noise on the line, an exchange busy for a moment), then only when the reply timer ends
    // a pause of kRefusedRepeatPauseMs after each refusal, so that an exchange that refuses everything
    // gets a few copies a second instead of as many as the line carries. From that pause on, or from
    // the first reply window that passed without an answer, the command is held: the host is told
    // (OnCommandHeld) until it is answered or withdrawn (OnCommandReleased).
    void OnLinkAckNak(uint8_t code);
    static constexpr uint32_t kRefusalsRepeatedAtOnce = 3;
    static constexpr int kRefusedRepeatPauseMs = 300;
    // Writes one raw byte (server station, port open).
    void WriteByteToPabx(uint8_t byte);
    // The queue, its head on the wire; the head's command and data when the last answer or time-out
    // was handled.
    const std::deque<PabxQueueEntry>& SendQueue() const { return sendQueue_; }
    uint8_t LastCommand() const { return lastCommand_; }
    // Copies of the head written to the line and not answered yet. The reply timer repeats a frame
    // whose answer may only be late (the exchange busy, a slow line), so more than one copy can be
    // answered.
    uint32_t HeadCopiesUnanswered() const { return headCopiesUnanswered_; }
    // Answers still due to the other copies of the frame just answered. Until they have come, or one
    // reply window has passed, the next head waits: an answer that can belong to an earlier frame is
    // never taken for the next one's.
    uint32_t LateAnswersDue() const { return lateAnswersDue_; }
    // Refusals of the head since it went out first, and whether the exchange holds it (see
    // OnLinkAckNak).
    uint32_t HeadRefusals() const { return headRefusals_; }
    bool HeadHeld() const { return headHeld_; }
    // Client station: commands sent through the server station whose answer the server relays back
    // (its ACK or END for the station's frame) are counted, so that such an answer is taken as the one
    // this station asked for, not a stray; the count is bounded, since the server answers some commands
    // itself and drops others.
    static constexpr size_t kMostRelayedAnswersDue = 64;

    // ---- the configuration image read
    // The block the image read expects next; kSignatureBlock right after the exchange took command 77.
    uint32_t E2pBlock() const { return e2pBlock_; }
    // The exchange took the read request (command 77): its signature block comes next.
    void ExpectSignatureBlock() { e2pBlock_ = kSignatureBlock; }
    // The block expected was taken: the signature block is followed by block 0, a block by the next.
    void ImageBlockTaken() { e2pBlock_ = e2pBlock_ == kSignatureBlock ? 0 : e2pBlock_ + 1; }

    // ---- what the exchange said of itself
    // Identification flags (command 57): [0] the carrier lock, [1..4] the carrier variants (only ever
    // set), [5] the family without the lock.
    const std::array<uint8_t, 6>& FamilyFlags() const { return familyFlags_; }
    // The exchange's carrier family, from its identification or, on a console station, from its
    // server station: the lock set or cleared, and the flag `family` (1..5; 0 none) set.
    void TakeCarrierFamily(bool locked, int family);
    // Set together when the exchange identifies itself; the third one enables the attendant's facility
    // keys.
    const std::array<uint8_t, 3>& ServiceFlags() const { return serviceFlags_; }
    // The variant code 1..5 of the identification (other values as they came); 0 before it.
    uint32_t Variant() const { return variant_; }
    // The identification's end (command 57): the services on, the variant kept, on line.
    void TakeIdentification(uint32_t variant) {
        serviceFlags_.fill(1);
        variant_ = variant;
        onLine_ = 1;
    }
    // The board type of each board slot (command 71); 255 = none.
    const std::array<uint8_t, 16>& BoardTypes() const { return boardTypes_; }
    // The exchange's (or the server station's) table of board types: taken when it holds exactly one
    // byte per slot; false, and nothing changed, otherwise.
    bool TakeBoardTypes(const QByteArray& types);

    // ---- the link's state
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
        serviceFlags_.fill(1);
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
    const uint64_t serial_;
    bool PortWritable() const;
    // A write that timed out leaves the frame at the head of the queue: the reply timer sends it again.
    // Any other failure of the device is the line's end. True when the bytes were handed to the port.
    bool WriteToPort(const QByteArray& bytes);
    // Puts the head on the line and starts its reply window once it has left.
    void SendQueueHead();
    // The line time of a queued frame, for the window in which answers to its copies may still come.
    int FrameLineTime(const PabxQueueEntry& entry) const;
    void TakeLateAnswer(uint8_t code);
    // The head is held (`refused`: the exchange's last word was a refusal): the host hears of it when
    // the hold begins and when what it is told changes.
    void HoldHead(bool refused);
    // The queue behind a held head changed: the host hears the new count.
    void QueueChangedBehindHold();
    // The head (of `command`) left the queue: a hold ends, and the next head starts with no refusals.
    void ReleaseHead(uint8_t command);
    void AppendDataByte(uint8_t b);
    void HandleGoodFrame();
    void RunFollowUp(uint8_t code, bool ownCommand);
    template <typename Given> void WithdrawEntries(Given given);

    LinkHost& host_;
    PabxFrameSink& sink_;
    TransferServices transfers_;
    LinkPort* port_;

    // Receive state machine (see LinkRxState).
    LinkRxState rxState_ = LinkRxState::Idle;
    uint8_t rxLength_ = 0;
    uint8_t rxCommand_ = 0;
    uint8_t rxAddress_ = 0;
    QByteArray rxData_;
    uint8_t rxSum_ = 0;
    // When the last bytes came (the host's clock): a frame the exchange began and left unfinished for
    // longer than the reply time is noise or a cut line, and is not glued onto the next frame.
    int64_t rxLastBytesMs_ = 0;

    uint32_t e2pBlock_ = 0;
    std::array<uint8_t, 6> familyFlags_{};
    std::array<uint8_t, 3> serviceFlags_{};
    uint32_t variant_ = 0;
    std::array<uint8_t, 16> boardTypes_;

    // Send queue: entries are appended at the back; the front is the head on the wire.
    std::deque<PabxQueueEntry> sendQueue_;
    uint8_t lastCommand_ = 0;
    QByteArray lastData_;
    uint32_t headCopiesUnanswered_ = 0;
    uint32_t lateAnswersDue_ = 0;
    // The head's refusals, the copies of it written, whether the reply timer runs a pause before the
    // next copy, and what the host was last told of a hold (headHeld_: one is on).
    uint32_t headRefusals_ = 0;
    uint32_t headCopiesSent_ = 0;
    bool repeatPaused_ = false;
    bool headHeld_ = false;
    HeldCommand heldReported_;
    // The handler of each command relayed through the server station, in the order they went (null:
    // nobody waits for its answer).
    std::deque<AnswerHandler> relayedAnswersDue_;

    uint8_t ownAddress_;
    uint8_t onLine_ = 0;
    uint32_t facilityReplyTag_ = 0;
    uint8_t configCurrent_ = 1;
    uint8_t askingReload_ = 0;
    bool lineFailed_ = false;
    // The frames dropped, a few lines a minute whatever comes on the line.
    DroppedFrameLog droppedFrames_{lcLink()};
};

// The one entry point for every subsystem: does nothing without a link object.
bool SendToPabx(PabxLink* link, uint8_t command, const QByteArray& data);

} // namespace rudavi
