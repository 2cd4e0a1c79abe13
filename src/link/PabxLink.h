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
#include <initializer_list>

namespace rudavi {

// Link addresses of the PC before the link-up gives it its extension slot.
constexpr uint8_t kServerStationAddress = 253;
constexpr uint8_t kClientStationAddress = 252;
constexpr uint8_t kListeningAddress = 250;
// The image read expects the signature block next.
constexpr uint32_t kSignatureBlock = 255;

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

    // Receive state machine.
    uint8_t rxState = 0;
    uint8_t rxLength = 0;
    uint8_t rxCommand = 0;
    uint8_t rxAddress = 0;
    QByteArray rxData;
    uint8_t rxSum = 0;
    // When the last bytes came (the host's clock): a frame the exchange began and left unfinished for
    // longer than the reply time is noise or a cut line, and is not glued onto the next frame.
    int64_t rxLastBytesMs = 0;

    uint32_t e2pBlock = 0;
    uint8_t ownAddress;
    std::array<uint8_t, 6> familyFlags{};
    std::array<uint8_t, 3> serviceFlags{};
    uint8_t onLine = 0;
    uint8_t configCurrent = 1;
    uint8_t askingReload = 0;
    uint32_t variant = 0;
    uint32_t FacilityReplyTag = 0;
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
    uint32_t relayedAnswersDue = 0;
    static constexpr uint32_t kMostRelayedAnswersDue = 64;

    // The payload of the last call record taken, so that a repeated record is not stored twice.
    QByteArray LastBilhete;

    // The line has failed (`osError`: an I/O error on a read or a write, a hang-up, the device gone):
    // nothing is written to it again, and the host is told, once.
    void LineFailed(int osError);
    bool LineHasFailed() const { return lineFailed_; }

private:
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
bool SendPabxCommand(PabxLink& link, uint8_t command, const QByteArray& data, uint8_t address);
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
