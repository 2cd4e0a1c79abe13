#pragma once
// What the link object needs of its owner (the main window): the station's role, the exchange model,
// the reply timer and the network. What the link receives goes to its frame sink (PabxFrameSink) and
// the follow-ups of answered transfer commands to the transfers (TransferServices), not through here.
// The main window implements it; tests implement it with a recording fake.

#include <chrono>
#include <cstdint>

namespace rudavi {

class ConsoleNetwork;
class ReplyTimer;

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
    // A monotonic clock in milliseconds: how long the line has been silent. Tests give a manual one.
    virtual int64_t NowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace rudavi
