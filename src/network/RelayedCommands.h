#pragma once
// The exchange link shared fairly among the consoles whose commands the server station relays.
//
// The link carries one frame at a time, each answered before the next goes out (a few tens of
// milliseconds, 1500 ms when the exchange does not answer). A console that sends commands faster than
// that would otherwise fill the send queue, and every other console's command would wait behind all of
// them. So each console may have only a few relayed commands waiting, and the waiting commands of the
// consoles are taken in turn: a console's k-th waiting command goes after the k-th of every other
// console, so one console delays another by at most one frame per console. This station's own commands
// (the operator's, the transfers', the link-up's) are neither limited nor refused, and each keeps its
// place in that order: it takes the turn after those begun ahead of it, and no console's command of that
// turn or a later one goes before it.
//
// Used by the network's relay of exchange commands; works on the link object's send queue. UI thread.
#include <QByteArray>
#include <cstdint>

namespace rudavi {

class PabxLink;

// Relayed commands a console may have waiting on the link; one more is refused.
constexpr int kMaxWaitingRelayedCommands = 16;

enum class RelayOutcome {
    Queued,    // in the send queue (or dropped as the queue drops the address of every station)
    Refused,   // the console has as many waiting as it may: refused as a busy exchange refuses
    NotFramed, // the command or its data cannot be framed; nothing queued (the caller logs it)
};

// Queues `command` with `data` for `address` (255: this station's own address), sent for console
// `relayedFor` (its station, or kRemoteLinkCommand), in its turn among the consoles' waiting commands.
RelayOutcome QueueRelayedCommand(PabxLink& link, uint8_t command, const QByteArray& data, uint8_t address,
                                 int16_t relayedFor);

// The commands waiting on the link for console `relayedFor`, the one on the wire included.
int WaitingRelayedCommands(const PabxLink& link, int16_t relayedFor);

} // namespace rudavi
