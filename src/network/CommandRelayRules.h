#pragma once
// Which exchange commands the server station carries to the exchange for a peer, and for which peer.
//
// Some of the PC's commands open work on the line that only the server's own paths follow: the write of
// the configuration image (14, then the blocks 16, each sent when the last was taken), the reading of it
// (77, then the exchange's blocks 13, which only the server takes), the fetching and sending of the voice
// messages (17, 19, 20), the state list whose acknowledgement rebuilds the server's own tables (28), the
// identification and board types of the link-up (56, 70), the call-record output on which the server's
// capture and its tariff programs depend (25), and the release of every station, whose end has the
// server send a leave for each of the 201 addresses (69). The server runs them itself, with its busy
// flags, when a console asks by the message made for it: the image upload, the voice-file messages, the
// state request, leaving. The same command from a peer, beside those paths, would have the exchange
// answer the server's own transfer, or start one the server does not know of.
//
// So the relay asks one table: a command is carried for a peer only when its row says so, and a command
// without a row (one no station of this system sends, or one the exchange sends) is carried for nobody.
// A console may have relayed what it sends for its own work, as its station: the greeting after its
// registration, the attendant's keys, line and dialling, the facilities and the clock, the attendant
// queue, a cell's details, recording and the headset. The remote-link peer works the exchange as this
// station, and of those not the greeting (this station's link is greeted already) nor what works this
// station's attendant position: its line, dialling, queue, cell details and recording. The console
// registered for every message (an observer on the server PC) asks only for the state list. The image
// read is answered for any of them with the image the server holds: the exchange's blocks that would
// answer a peer's read are taken by the server's own, and a station other than the server drops them.
//
// Used by the network's relay of exchange commands (NetMessageHandlers). UI thread.
#include <QString>
#include <cstdint>

namespace rudavi {

// Who sends a relay.
enum class RelaySender : uint8_t {
    Console,     // a console registered for its extension: the command goes as its station
    AllMessages, // the console registered for every message: as this station
    RemotePeer,  // the remote-link peer: as this station
};

// What the server does with a peer's command.
enum class RelayAnswer : uint8_t {
    Refused,         // not carried: answered with the end code, as an exchange refusing it answers
    Relayed,         // queued on the link in the peer's turn (RelayedCommands)
    ImageFromServer, // the image read: the server answers with the image it holds
};

// The table itself, one row per command that a station of this system sends to the exchange, is in
// CommandRelayRules.cpp.

// What the server does with `command` from `sender`: Refused when the command has no row.
RelayAnswer RelayAnswerFor(uint8_t command, RelaySender sender);
// Why `command` is refused, for the log: "command 14 (the start of an image write) refused: ...".
QString RelayRefusalText(uint8_t command);

} // namespace rudavi
