#pragma once
// What the link object needs of its owner (the main window): the station's role, the exchange model,
// the reply timer and the network. What the link receives goes to its frame sink (PabxFrameSink) and
// the follow-ups of answered transfer commands to the transfers (TransferServices), not through here.
// The main window implements it; tests implement it with a recording fake.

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
};

} // namespace rudavi
