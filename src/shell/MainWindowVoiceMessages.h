// MainWindowVoiceMessages: the main window's voice-message commands and their windows. "recebe" saves
// the exchange's recorded messages into a file the user names; "envia" sends chosen messages of a file
// to the exchange, behind the exchange's password. On the server station one message transfer runs at
// a time (the transfer flags' msgRelayActive), whether the operator or a client station started it.
//
// Owns the reception, choice and sending windows (VoiceMessageWindows, made by the main window's
// companion windows and kept for the run), which the link's answers reach. Built from the named parts
// of the main window it uses; owned by the main window for the whole run. User-interface thread.
#pragma once

#include "link/ShellServices.h"
#include "shell/MainWindowConsole.h"
#include "shell/VoiceMessageWindows.h"

#include <cstdint>
#include <functional>

class QDialog;

namespace rudavi {

class StationSettings;

class LinkTexts;
class Prompts;
struct TransferFlags;

class MainWindowVoiceMessages {
public:
    struct Parts {
        TransferFlags& flags;
        // The station settings, which say whether this PC is the server station.
        const StationSettings& settings;
        // The link object while the link is open, else null (CurrentLink): its own address marks a
        // transfer as this station's (the server's address when no link is open).
        ShellServices& shell;
        // The exchange's password dialog of the guarded commands (the console's Password).
        MainWindowConsole& console;
        std::function<int(QDialog&)> runModal;
        // The box that says why a command cannot start, in the program's language.
        Prompts& prompts;
        const LinkTexts& texts;
    };
    explicit MainWindowVoiceMessages(Parts parts);

    // The reception, choice and sending windows (null until made).
    VoiceMessageWindows& Windows() { return windows_; }
    void recebe1Click();
    void envia1Click();

private:
    uint8_t OwnStationAddress() const;
    void RunHoldingTheMessageTransfer(QDialog& window);
    // A console's voice transfer holds the exchange's message transfer (server station): the user is
    // told so, rather than the command doing nothing. True when it does.
    bool TellHeldByAConsole();

    Parts parts_;
    VoiceMessageWindows windows_;
};

} // namespace rudavi
