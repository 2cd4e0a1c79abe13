#pragma once
// What the link needs of the console network. On the server station every good frame from the exchange
// is passed on to the client stations, and the exchange's answers to commands a client asked for go back
// to that client; on a client station the commands travel to the server station instead of the line.
#include "link/NetMessageTypes.h"

#include <QByteArray>
#include <cstdint>

namespace rudavi {

// A station number meaning "all stations": commands for it are never queued on the server's line.
constexpr uint8_t kAllStations = 202;

// The text of a kNetMsgPabxCommand message carrying a command: the command byte, then its data.
inline QByteArray PabxMessageText(uint8_t command, const QByteArray& data) {
    QByteArray text;
    text.reserve(data.size() + 1);
    text.append(static_cast<char>(command));
    text.append(data);
    return text;
}

class ConsoleNetwork {
public:
    virtual ~ConsoleNetwork() = default;
    // Frames `text` as a network message of `type` and sends it: on a client station to the server
    // station; on the server station to the connections registered for `station` (and for all
    // messages) and to the remote link. Sending errors are ignored.
    virtual void SendToNetwork(const QByteArray& text, uint8_t type, uint8_t station) = 0;
    // Sends `text` to every client connection and to the remote link when connected.
    virtual void BroadcastToNetworkClients(const QByteArray& text, uint8_t type) = 0;
    // True while the remote link socket is connected.
    virtual bool IsRemoteLinkConnected() const = 0;
    // Sends `text` on the connection of the client station that asked for the running voice-message
    // sending; nothing when no client asked.
    virtual void SendToRequestingClient(const QByteArray& text, uint8_t type) = 0;
    // Sends `bytes` as they are, with no network frame, on the same connection, right after a message
    // that announced their size (a whole file the client station downloads); nothing when no client
    // asked.
    virtual void SendRawToRequestingClient(const QByteArray& bytes) = 0;
};

} // namespace rudavi
