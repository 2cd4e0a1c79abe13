// NetworkAdapterHost: the console network's part of the main window (MainWindowNetwork) as the adapters
// it makes see it - the sockets' (MainWindowSockets), the message handlers' (MainWindowNetMessages), the
// file transfers' (MainWindowNetTransfers) and the byte logic's (MainWindowNetworkHost). The adapters
// are the hosts of the network station, which is made after them: they ask for it, and for the link
// that is connected later still, at each call. Implemented by MainWindowNetwork, which owns the
// adapters. User-interface thread.
#pragma once

#include <QString>

namespace rudavi {

class E2promTransfer;
class NetworkStation;
class PabxDispatcher;
class PabxLink;

class NetworkAdapterHost {
public:
    // The station that holds the network's state (the sockets, the transfers, the network database).
    virtual NetworkStation& Station() = 0;
    // The link object of a client station, made on its first use.
    virtual PabxLink& ClientLink() const = 0;
    // The link's dispatcher (null before the link is connected) and the image transfer.
    virtual PabxDispatcher* Dispatcher() const = 0;
    virtual E2promTransfer& Transfer() const = 0;
    // The server socket listens: this console's extension number is written to the settings file, and
    // without one the link closes with a box.
    virtual void ServerSocket1Listen() = 0;
    // What the console network is going through, in the status bar's role panel and the tray's hint.
    virtual void ShowNetworkState(const QString& text) = 0;
    // The link-up completed once the server station welcomed this console, and the open-link menu item.
    virtual void FinishLinkUp() = 0;
    virtual void SetOpenLinkMenuEnabled(bool enabled) = 0;

protected:
    ~NetworkAdapterHost() = default;
};

} // namespace rudavi
