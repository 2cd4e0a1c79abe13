// The main window's own shared fields: the state that the link-up, the modem dialogue, the console,
// the window layout and the console network keep between events. The live tables of the exchange
// (StateTables), the transfer flags (TransferFlags) and the configuration image (PabxConfig) are the
// main window's other members. A value-initialised object holds the start values the main window has
// once it is created. Owned by the main window; user-interface thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace rudavi {

struct MainWindowState {
    static constexpr int kExtensionSlots = 168;

    uint8_t trayIconShown = 0;    // the tray icon is shown
    QString cfgFileName;          // current configuration file (also status panel 4)
    uint8_t layoutRestoring = 0;  // the saved or standard window set is being opened
    uint8_t linkInputBlocked = 0; // received serial bytes are not given to the link
    // Toggle states of the console commands Atcompu1, ausente1, mute1 and rocup1.
    std::array<uint8_t, 4> facilityToggles{1, 1, 1, 1};
    uint8_t hookState = 0;         // 1 = off hook (line taken)
    uint8_t notAttendant = 0;      // this station answers no trunk group (set by the link-up)
    uint32_t clientRetryCount = 0; // reconnection attempts of a client station
    uint8_t dragActive = 0;        // a call is being dragged from a monitoring cell
    uint8_t cellDetailOpen = 0;    // the right-button detail window was opened from a cell
    // Per extension slot, used by the hunt-group boards; 255 = none.
    std::array<uint8_t, kExtensionSlots> groupBoardTable = [] {
        std::array<uint8_t, kExtensionSlots> table{};
        table.fill(255);
        return table;
    }();
    uint32_t transferRemaining = 0; // remaining bytes of a network transfer
    uint8_t billingViewState = 0;   // state of the billing views
    QString networkText;            // state of the console network
    uint32_t networkCounter = 0;
    uint8_t networkFlag = 0;
    QString networkText1;
    QString networkText2;
    QString dbUser;     // login of the network database
    QString dbPassword; // held only while the network database is open
    uint32_t lastNetworkWord = 0;
    // The tray icon now shown (0 = none): 29 points to the messages window, 30 to the post window.
    int trayIcon = 0;
};

} // namespace rudavi
