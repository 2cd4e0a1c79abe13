#pragma once
// What the link object needs of its owner (the main window): the station's role, the exchange model,
// the reply timer, the network, the command dispatcher and the transfers that follow an answered
// command. The main window implements it; tests implement it with a recording fake.
#include <cstdint>

namespace rudavi {

class ConsoleNetwork;
class PabxLink;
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

    // A good frame for this station (rxCommand, rxAddress, rxData of the link). The dispatcher must not
    // delete the link while it runs: closing the link from a frame is queued to the event loop.
    virtual void DispatchPabxMessage(PabxLink& link) = 0;

    // Follow-ups of answered commands.
    virtual void InitStateTablesFromImage(PabxLink& link, bool redraw) = 0;
    virtual void OnE2promWriteDone() = 0;
    virtual void OnE2promBlockAcked(bool sendNext) = 0;
    virtual void OnMessageUploadDone() = 0;
    virtual void FinishMessageSending() = 0;
    virtual void SendNextMessageBlock() = 0;
};

} // namespace rudavi
