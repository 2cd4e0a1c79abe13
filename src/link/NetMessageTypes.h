#pragma once
// The message types of the console network, one name each: the type byte of a network frame
// (network/NetFrame.h) and the `type` of every send through `ConsoleNetwork`. The same numbers mean
// a request when a client station sends them and an answer or a start of a transfer when the server
// station does. Kept beside the link, which relays the exchange's frames over the network, so that the
// link and the network subsystem above it share them.
#include <cstdint>

namespace rudavi {

constexpr uint8_t kNetMsgRegister = 0;      // a console registers with the server station
constexpr uint8_t kNetMsgLeave = 1;         // a station leaves, or is told to leave (the link closes)
constexpr uint8_t kNetMsgPabxCommand = 2;   // a PABX command or control code: its byte, then the data
constexpr uint8_t kNetMsgWelcome = 3;       // the server station's welcome to a registered console
constexpr uint8_t kNetMsgConfigImage = 4;   // the configuration image, and how its transfer ended
constexpr uint8_t kNetMsgProceed = 5;       // go on with the next block; command texts
constexpr uint8_t kNetMsgBusy = 6;          // the server station is busy with another transfer
constexpr uint8_t kNetMsgBilling = 7;       // the billing database
constexpr uint8_t kNetMsgVoiceFile = 8;     // voice-message packets for the station that asked
constexpr uint8_t kNetMsgRefresh = 9;       // the extension and trunk state tables, asked for again
constexpr uint8_t kNetMsgRefreshPa = 11;    // the hunt group of every extension slot
constexpr uint8_t kNetMsgStartNotice = 12;  // the exchange has started again (its "START " message)
constexpr uint8_t kNetMsgIdentity = 13;     // the station's identity text
constexpr uint8_t kNetMsgResync = 14;       // a console asks for the whole connect sequence again
constexpr uint8_t kNetMsgBringToFront = 15; // the operator is called to the ring notice
// Two types that no station sends today and that both ends treat as one more relay of the exchange's
// frames (a console's command to the server, the exchange's frame to the consoles), as they do type 2.
constexpr uint8_t kNetMsgRelayReserved10 = 10;
constexpr uint8_t kNetMsgRelayReserved16 = 16;

// Types 0..16 have a handler; a frame of a higher type is not the network's.
constexpr int kNetMsgTypeCount = 17;

} // namespace rudavi
