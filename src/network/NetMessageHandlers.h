#pragma once
// The console network's messages that are not file transfers, on both sides.
//
// Server station (frames from the consoles and from the remote-link peer): a console registers for the
// extension the station table gives its PC, leaves, relays exchange commands as its own station, asks
// for the state tables, the identity text or the connect sequence again, calls the operator to the ring
// notice, and (the remote peer) writes a command text into the remote-link window.
//
// Client station (frames from the server station, or from the remote peer playing its part): exchange
// frames relayed to the link, the order to leave, the welcome that gives this console its station, the
// busy replies and the identity exchange.
//
// Who may do what. A PC registers only as the station its own row of the station table names: the row's
// HOST must be the host the console gives and must match the address the connection comes from. "All
// messages" (slot 202) is for a console on the server PC itself, so it is taken only from the address of
// the server's own row. A refused registration is answered with station 255 and logged; the console may
// try once more by its IP address, and a second refusal closes the connection. Until it registers a
// connection is heard only for registering, leaving, the identity and the connect sequence, and after
// that only as the station it registered for (ConsoleNetworkService::MaySend). The remote-link peer is
// the support station the user connected to: it works the exchange as this station. Which exchange
// commands are carried for whom is one table (CommandRelayRules): only the server's own paths write the
// image, read it from the exchange, move the voice messages or release the stations; the rest is refused
// as a refusing exchange refuses.
//
// Installs its entries into the network's tables; owned by the main window beside the network. Runs on
// the UI thread, inside the sockets' reads.
#include "network/NetConnection.h"
#include "network/NetFrame.h"

#include <QByteArray>
#include <cstdint>

namespace rudavi {

class ConsoleNetworkService;
class NetConnection;
class NetMessageHost;
class PabxLink;

// A console registering with this payload wants every message (slot 202).
constexpr char kRegisterAllMessages = 'C';
// A console registering by its host name or IP address.
constexpr char kRegisterByHost = 'M';
// The server's refusal of a console's voice messages larger than any exchange takes: "MsgBin", which
// ends the console's sending, followed by the reason, so that the console names the real cause (a
// console that compares only the first six characters still ends its sending).
inline const QByteArray kVoiceTooBigReply = QByteArrayLiteral("MsgBinTamanho");

class NetMessageHandlers {
public:
    // Fills the network's server and client tables with the entries below (the transfer entries are left
    // as they are).
    NetMessageHandlers(ConsoleNetworkService& network, NetMessageHost& host);

    // ---- server table
    void OnRegister(const NetPacket& message, NetConnection& from);
    void OnLeave(const NetPacket& message, NetConnection& from);
    void OnPabxCommandRelay(const NetPacket& message, NetConnection& from);
    void OnCommandText(const NetPacket& message, NetConnection& from);
    void OnRefreshRequest(const NetPacket& message, NetConnection& from);
    void OnIdentityRequest(const NetPacket& message, NetConnection& from);
    void OnResync(const NetPacket& message, NetConnection& from);
    void OnBringToFront(const NetPacket& message, NetConnection& from);

    // ---- client table
    void OnRelayedPabxFrame(const NetPacket& message, NetConnection& from);
    void OnLeaveOrder(const NetPacket& message, NetConnection& from);
    void OnWelcome(const NetPacket& message, NetConnection& from);
    void OnBusy(const NetPacket& message, NetConnection& from);
    void OnIdentity(const NetPacket& message, NetConnection& from);

private:
    void Reply(NetConnection& to, uint8_t type, const QByteArray& payload);
    // The console asks again for an answer whose last copy it has not taken yet: the request is ignored
    // (a console that asks faster than it reads would otherwise make the server hold copy after copy).
    static bool IgnoredRepeat(const NetConnection& from, NetConnection::RepeatableAnswer answer);
    // A command the table lets the peer have carried, onto the link in its turn (RelayedCommands), or
    // refused to it when it has too many waiting.
    void Relay(PabxLink& link, NetConnection& from, uint8_t command, const QByteArray& data, uint8_t address,
               int16_t relayedFor);
    // A registration refused: the refusal welcome, the log, and the connection closed at the second.
    void RefuseRegistration(NetConnection& from, const QString& reason);

    ConsoleNetworkService& network_;
    NetMessageHost& host_;
};

} // namespace rudavi
