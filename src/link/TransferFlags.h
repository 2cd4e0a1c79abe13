#pragma once
// Transfer state of the main window that the dispatcher shares with the transfers and the console
// network: call capture, and the relay of image and voice-message transfers run for a client station.
// The main window owns one; all are cleared when the link closes.
#include <cstdint>

namespace rudavi {

struct TransferFlags {
    uint8_t billingCapture = 0;   // call records go to call accounting at once
    uint8_t e2pRelayActive = 0;   // an image transfer is relayed for a client station
    uint8_t msgRelayActive = 0;   // a voice-message transfer is relayed for a client station
    uint8_t msgOwner = 0;         // the station that asked for the voice-message transfer
    uint8_t transferFromMenu = 0; // the running voice-message transfer was started from this station's menu
    uint8_t e2pOwner = 0;         // the station that asked for the running image transfer
    uint8_t TransferKind = 0;     // what the console network is moving: 0 = the configuration image
};

} // namespace rudavi
