// The main window's own shared fields: the state that the link-up, the tray, the console and the
// console network keep between events. A field comes with the feature that keeps it. The live tables
// of the exchange (StateTables), the transfer flags (TransferFlags) and the configuration image
// (PabxConfig) are the main window's other members. A value-initialised object holds the start values
// the main window has once it is created. Owned by the main window; user-interface thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace rudavi {

struct MainWindowState {
    uint8_t trayIconShown = 0;    // the tray icon is shown
    QString cfgFileName;          // current configuration file (also status panel 4)
    uint8_t linkInputBlocked = 0; // received serial bytes are not given to the link
    // Toggle states of the console commands Atcompu1, ausente1, mute1 and rocup1.
    std::array<uint8_t, 4> facilityToggles{1, 1, 1, 1};
    uint8_t hookState = 0;         // 1 = off hook (line taken)
    uint8_t notAttendant = 0;      // this station answers no trunk group (set by the link-up)
    uint32_t clientRetryCount = 0; // reconnection attempts of a client station
    // The saved window set is being opened again (or the default set applied): the view commands
    // leave the final state request to the one who opens the set.
    uint8_t layoutRestoring = 0;
    // The tray icon now shown (0 = none): 29 points to the messages window, 30 to the post window.
    int trayIcon = 0;
};

} // namespace rudavi
