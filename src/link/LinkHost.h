#pragma once
// What the link object needs of its owner (the main window): the station's role, the exchange model,
// the reply timer and the network, and whom it tells that the exchange is not taking a command. What
// the link receives goes to its frame sink (PabxFrameSink) and the follow-ups of answered transfer
// commands to the transfers (TransferServices), not through here. The main window implements it; tests
// implement it with a recording fake.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace rudavi {

class ConsoleNetwork;
class ReplyTimer;

// The command at the head of the send queue while the exchange is not taking it: refused beyond the
// repeats sent at once, or left unanswered for a whole reply window. The link goes on repeating it
// until the exchange answers, and everything queued waits behind it; closing the link ends it.
struct HeldCommand {
    uint8_t command = 0;
    // The first data byte (a facility command's sub-code names the facility); -1 without data. The
    // rest is not handed on: some commands carry the operator's passwords.
    int firstDataByte = -1;
    // The exchange's last word on it was a refusal (NAK); false: it said nothing.
    bool refused = false;
    // Commands queued behind it.
    size_t waiting = 0;
    bool operator==(const HeldCommand&) const = default;
};

class LinkHost {
public:
    virtual ~LinkHost() = default;

    // Set on the PC wired to the exchange; clear on a network client station.
    virtual bool IsSerialMaster() const = 0;
    // The model's extension count: the highest address a frame from the exchange may carry.
    virtual int ExtensionCount() const = 0;
    // Set while the link runs over a modem line.
    virtual bool ModemMode() const = 0;
    virtual ReplyTimer& ComTimer() = 0;
    virtual ConsoleNetwork& Network() = 0;
    // The line to the exchange has failed (`osError`: an I/O error on a read or a write, a hang-up, the
    // device gone). Called once per link object, possibly from inside the byte-receive path or from a
    // send: the host ends the link from the event loop, never under its caller. A host that owns no
    // line (a listening test, a fuzz target) has nothing to end.
    virtual void OnLineFailed(int osError) { (void)osError; }
    // The exchange is not taking the command at the head of the queue (HeldCommand): told when that
    // begins and whenever what `held` says changes (another command queued behind it, a refusal turned
    // to silence). Called from inside the byte-receive path or the reply timer's tick: nothing here
    // opens a modal box.
    virtual void OnCommandHeld(const HeldCommand& held) { (void)held; }
    // The held command was answered or withdrawn: the queue moves again. A link object that goes while
    // one is held says nothing: its owner ends what it showed.
    virtual void OnCommandReleased() {}
    // A monotonic clock in milliseconds: how long the line has been silent. Tests give a manual one.
    virtual int64_t NowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace rudavi
