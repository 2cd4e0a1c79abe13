// SettingsAcceptance: what the settings dialog's OK does, in order: check the choices, write the
// settings file, take the settings over, redraw the views after a colour change, tell the exchange
// whether this station wants the call records, and start or stop the console and billing-client
// sockets. A refused OK changes nothing: every value is computed first and the settings object (with
// its SerialMaster flag) is assigned only after every check has passed and the file is written.
// Also the texts the settings put in the main window's status bar. QtCore only; user-interface thread.
#pragma once

#include "config/Prompts.h"
#include "settings/StationSettings.h"
#include "shell/SettingsDialogHost.h"

#include <QString>

namespace rudavi {

class SettingsAcceptance {
public:
    // The lowest console-network port a user may choose: the ones below are the system's.
    static constexpr int kLowestNetworkPort = 1024;

    // The checks of the network settings. Each applies only to a field the user can change in the
    // dialog as it is shown (a field that is disabled - the network off, the link on line - keeps what
    // the file holds, right or wrong), and none to an OK that changes nothing.
    struct NetworkChecks {
        bool host = true;        // a client's server address (GMss 42)
        bool networkPort = true; // the console network's port (GMss 43)
        bool billingPort = true; // the billing-client server's port (IniCfg 40)
    };

    struct Outcome {
        bool accepted = false;
        // The network port as it must now show in the dialog: its digits only.
        QString portText;
    };

    SettingsAcceptance(SettingsDialogHost& host, Prompts& prompts) : host_(host), prompts_(prompts) {}

    // `entry` holds the dialog's controls (Pabx and Language -1 when nothing is selected);
    // `colorsChanged` says a colour was picked since the dialog was shown.
    Outcome Accept(StationSettings entry, bool colorsChanged, NetworkChecks checks);
    // Every network check applies.
    Outcome Accept(StationSettings entry, bool colorsChanged) {
        return Accept(std::move(entry), colorsChanged, NetworkChecks{});
    }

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
