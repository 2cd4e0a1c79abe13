// NetworkServices: what the main window and its settings dialog ask of the console network besides
// the link's own ConsoleNetwork: the server socket the client stations connect to, a client station's
// socket to its server station and what it asks of that server, the image handed out to the client
// stations, and the station table of the network database. The console network implements it, in the
// same object as its other interfaces; the main window hands that object out. User-interface thread.
//
// SendE2pToClients and DropNetworkServices are also called from inside the byte-receive path (a
// finished image transfer, a status event that sets the service menus): nothing there opens a modal box.
#pragma once

#include <QString>

namespace rudavi {

// The station table's dialog as the user left it.
enum class StationTableResult { NotOpened, Confirmed, Cancelled };

class NetworkServices {
public:
    virtual ~NetworkServices() = default;

    // ---- server station: the socket the client stations connect to
    virtual bool ConsoleServerActive() const = 0;
    // Opens the console server socket on `port`.
    virtual void OpenConsoleServer(int port) = 0;
    // Closes the console server socket and empties the client-station slots (`ClearClientSlots`).
    virtual void CloseConsoleServer() = 0;
    // The client stations get the new image read from or written to the exchange, or a notice of it.
    virtual void SendE2pToClients() = 0;

    // ---- client station: its socket to the server station
    // Connects the client socket to the server station at `host`, `port`.
    virtual void OpenConsoleClient(const QString& host, int port) = 0;
    // Closes the client socket when it is active.
    virtual void CloseConsoleClient() = 0;
    // The link closes on a client station: the server station is told, and the client socket closes.
    virtual void LeaveConsoleServer() = 0;

    // The link's service menus were set up with the exchange's third service flag clear: the
    // network's services stop.
    virtual void DropNetworkServices() = 0;
};

} // namespace rudavi
