#include "network/RelayedCommands.h"

#include "link/ConsoleNetwork.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"

#include <algorithm>
#include <array>

namespace rudavi {

namespace {
// One counter per console station and one for the remote-link peer.
using TurnCounts = std::array<int, kRemoteLinkCommand + 1>;
} // namespace

int WaitingRelayedCommands(const PabxLink& link, int16_t relayedFor) {
    int waiting = 0;
    for (const PabxQueueEntry& entry : link.SendQueue())
        if (entry.relayedFor == relayedFor) ++waiting;
    return waiting;
}

RelayOutcome QueueRelayedCommand(PabxLink& link, uint8_t command, const QByteArray& data, uint8_t address,
                                 int16_t relayedFor) {
    if (relayedFor < 0 || relayedFor > kRemoteLinkCommand) relayedFor = kRemoteLinkCommand;
    // Refused here, before the link, which would log every one: what a console sends is logged by the
    // network's counter of its PC.
    if (!PabxFrameFits(command, data)) return RelayOutcome::NotFramed;
    const auto& queue = link.SendQueue();
    if (queue.empty() || !link.Host().IsSerialMaster()) {
        // Nothing waits: it goes on the wire at once, as any command.
        if (!link.SendPabxCommand(command, data, address, {}, relayedFor)) return RelayOutcome::NotFramed;
        return RelayOutcome::Queued;
    }
    // The queue never holds a command for every station at once (SendPabxCommand drops it likewise).
    if (address == kAllStations) return RelayOutcome::Queued;
    const int turn = WaitingRelayedCommands(link, relayedFor);
    if (turn >= kMaxWaitingRelayedCommands) return RelayOutcome::Refused;
    // After every console's command of this turn or an earlier one. This station's own command belongs
    // to the turn after the last one begun ahead of it and keeps that place: a console's command of
    // that turn or a later one never goes before it, one of the turns ahead of it may, as it would have
    // had it come sooner. The head, on the wire, is always before.
    TurnCounts seen{};
    int turnsAhead = 0; // turns begun by the consoles' commands so far
    size_t at = 1;
    for (size_t i = 0; i < queue.size(); ++i) {
        const PabxQueueEntry& entry = queue[i];
        const bool relayed = entry.relayedFor >= 0 && entry.relayedFor <= kRemoteLinkCommand;
        const int entryTurn = relayed ? seen[entry.relayedFor]++ : turnsAhead;
        if (relayed) turnsAhead = std::max(turnsAhead, entryTurn + 1);
        if (entryTurn <= turn) at = i + 1;
    }
    link.InsertIntoSendQueue(
        at, PabxQueueEntry{
                command, data, address == kBroadcastAddress ? link.OwnAddress() : address, relayedFor, {}});
    return RelayOutcome::Queued;
}

} // namespace rudavi
