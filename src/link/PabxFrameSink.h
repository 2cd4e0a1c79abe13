#pragma once
// Where the link object delivers what the exchange says to this station: every good frame, and the
// acknowledgement of the link-up's last command. The command dispatcher implements it; the main
// window makes it the sink of each link object it creates; tests record the calls.
//
// Called from inside the byte-receive path, on the UI thread. The sink must not delete the link while
// it runs: closing the link from a frame is queued to the event loop.
#include "link/PabxFrame.h"

namespace rudavi {

class PabxLink;

// How the link answers a call record: at once, or later by the sink itself (PabxLink::SendLinkControl),
// once the record is safe, from the event loop.
enum class CallRecordAnswer { Acknowledge, Refuse, Later };

class PabxFrameSink {
public:
    virtual ~PabxFrameSink() = default;

    // A good frame for this station, received on `link` and already acknowledged (a call record goes
    // to DispatchCallRecord instead); on a client station also every command the server station relays.
    virtual void DispatchPabxMessage(PabxLink& link, const ReceivedFrame& frame) = 0;
    // A call record (command 27) for this station, not acknowledged yet: the exchange forgets a record
    // once it sees the acknowledgement, so the link acknowledges it only when the record is stored or
    // kept where a crash cannot lose it, and refuses it otherwise, so that the exchange repeats it. Later:
    // the record is being stored off the window's thread, and the sink answers it when it is (the
    // exchange waits for the answer, and repeats the record if it comes too late).
    virtual CallRecordAnswer DispatchCallRecord(PabxLink& link, const ReceivedFrame& frame) {
        DispatchPabxMessage(link, frame);
        return CallRecordAnswer::Acknowledge;
    }
    // The exchange answered command 28, the last of the link-up: the state tables are rebuilt from the
    // image; with `redraw` every view is redrawn.
    virtual void InitStateTablesFromImage(PabxLink& link, bool redraw) = 0;
};

} // namespace rudavi
