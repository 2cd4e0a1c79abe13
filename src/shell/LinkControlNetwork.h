// The console network as the link's control drives it when the link opens and closes: the sockets of
// the network station (the server station's socket for consoles, a client station's socket to its
// server with its reconnection, the billing-client service), which the main window's sockets answer
// (MainWindowSockets), and the network station's state that ends with the link (its transfers, its
// database connection), which the main window's network part answers (MainWindowNetwork).
// User-interface thread.
#pragma once

#include <QString>

namespace rudavi {

class IntervalTimer;
class StationSettings;

class LinkSockets {
public:
    virtual bool ConsoleServerActive() const = 0;
    virtual void OpenConsoleServer(int port) = 0;
    virtual void CloseConsoleServer() = 0;
    virtual void OpenConsoleClient(const QString& host, int port) = 0;
    virtual void CloseConsoleClient() = 0;
    virtual void LeaveConsoleServer() = 0;
    // A client station's reconnection timer, and the user's close that stops the reconnecting.
    virtual IntervalTimer& RetryTimer() = 0;
    virtual void StopReconnecting() = 0;
    // Call-record output is wanted (a tariff program on a switched-on service, or this station's own
    // capture).
    virtual bool RecordOutputWanted() const = 0;
    virtual void CloseBillingServer() = 0;
    virtual void ApplyBillingServerSettings(const StationSettings& settings) = 0;

protected:
    ~LinkSockets() = default;
};

class LinkNetworkState {
public:
    // No transfer of the console network survives the link (an upload, a billing download, a raw
    // download being received).
    virtual void ForgetTransfers() = 0;
    // The network database disconnected (a client station's link opening, every link close).
    virtual void CloseNetworkDatabase() = 0;

protected:
    ~LinkNetworkState() = default;
};

} // namespace rudavi
