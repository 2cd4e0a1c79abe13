#pragma once
// Transfer state of the main window that the dispatcher shares with the transfers and the console
// network: call capture, and the relay of image and voice-message transfers run for a client station.
// The main window owns one; all are cleared when the link closes.
#include <cstdint>

namespace rudavi {

struct TransferFlags {
    uint8_t billingCapture = 0; // call records go to call accounting at once
    uint8_t e2pRelayActive = 0; // an image transfer is relayed for a client station
    uint8_t msgRelayActive = 0; // a voice-message transfer is relayed for a client station
    uint8_t msgOwner = 0;       // the station that asked for the voice-message transfer
    // The voice-message transfer runs for a console over the network (its reception, or its file still
    // coming), not as the server station's own. Set with msgRelayActive by whoever sets that: a console
    // may be registered on the same extension as the server's own link address, so the owner's address
    // alone does not tell them apart.
    uint8_t msgForConsole = 0;
    uint8_t transferFromMenu = 0; // the running voice-message transfer was started from this station's menu
    uint8_t e2pOwner = 0;         // the station that asked for the running image transfer
    uint8_t TransferKind = 0;     // what the console network is moving: 0 = the configuration image

    // A voice-message transfer runs for a console: marked so by the console network, or held for
    // another station than `ownAddress`, the server's own address on its link (the server's own
    // transfers are always held under that address).
    bool VoiceForConsole(uint8_t ownAddress) const {
        return msgRelayActive && (msgForConsole || msgOwner != ownAddress);
    }
    // The voice-message transfer is the server station's own (its menu's, or a console's file it sends).
    bool VoiceOwnTransfer(uint8_t ownAddress) const { return msgRelayActive && !VoiceForConsole(ownAddress); }
    // The server station's own voice-message transfer starts: this station at `ownAddress` holds it.
    void HoldVoiceTransfer(uint8_t ownAddress) {
        msgRelayActive = 1;
        msgOwner = ownAddress;
        msgForConsole = 0;
    }
    // A console's voice-message transfer starts for the console at `station`.
    void HoldVoiceTransferForConsole(uint8_t station) {
        msgRelayActive = 1;
        msgOwner = station;
        msgForConsole = 1;
    }
    // Whatever voice-message transfer ran has ended, however it ended.
    void EndVoiceTransfer() {
        msgRelayActive = 0;
        msgForConsole = 0;
    }
};

} // namespace rudavi
