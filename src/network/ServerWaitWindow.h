// ServerWaitWindow: the small window a client station shows while it waits for its server station to
// answer a request that takes a while (the billing database it asked for). The billing chooser shows it;
// the end of the billing download, or the server's busy reply, closes it when it is showing.
#pragma once

namespace rudavi {

class ServerWaitWindow {
public:
    virtual ~ServerWaitWindow() = default;
    // Shown without blocking: the event loop keeps receiving the server's answer meanwhile.
    virtual void ShowWaiting() = 0;
    // Closed if it is showing; nothing otherwise.
    virtual void CloseWaiting() = 0;
    virtual bool Waiting() const = 0;
};

} // namespace rudavi
