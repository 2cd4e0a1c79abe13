// SettingsAcceptance: what the settings dialog's OK does, in order: check the choices, write the
// settings file, take the settings over, redraw the views after a colour change, tell the exchange
// whether this station wants the call records, and start or stop the console and billing-client
// sockets. A refused OK changes nothing: every value is computed first and the settings object (with
// its SerialMaster flag) is assigned only after every check has passed and the file is written.
// Also the texts the settings put in the main window's status bar. QtCore only; user-interface thread.
#pragma once

#include "config/Prompts.h"
#include "shell/SettingsDialogHost.h"
#include "settings/StationSettings.h"

#include <QString>

namespace rudavi {

class SettingsAcceptance {
public:
    // The lowest console-network port a user may choose: the ones below are the system's.
    static constexpr int kLowestNetworkPort = 1024;

    struct Outcome {
        bool accepted = false;
        // The network port as it must now show in the dialog: its digits only.
        QString portText;
    };

    SettingsAcceptance(SettingsDialogHost& host, Prompts& prompts) : host_(host), prompts_(prompts) {}

    // `entry` holds the dialog's controls (Pabx and Language -1 when nothing is selected);
    // `colorsChanged` says a colour was picked since the dialog was shown.
    Outcome Accept(StationSettings entry, bool colorsChanged);

    // The status-bar texts of the settings: panel 0 the model's name, panel 2 the network role,
    // panel 3 the host and port of a client, the serial port and network port of a server, or the
    // serial port alone without the network.
    static void UpdateMainStatusBar(const StationSettings& settings, SettingsDialogHost& host);
    static QString RoleText(const StationSettings& settings, const LangText& texts);
    static QString PortText(const StationSettings& settings);

    // The characters '0'..'9' of `text`, in order.
    static QString DigitsOnly(const QString& text);
    // A TCP port typed as plain decimal digits, 1..65535; 0 for anything else.
    static int TcpPortValue(const QString& text);

private:
    SettingsDialogHost& host_;
    Prompts& prompts_;
};

} // namespace rudavi
