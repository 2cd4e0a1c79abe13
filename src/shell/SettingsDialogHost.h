// SettingsDialogHost: what the settings dialog (TCfg_Ini) and the confirmation of its settings
// (SettingsAcceptance) need of the main window: the settings object, the link, the language texts,
// the model limits, the status bar, the monitoring views, the console network's sockets and the
// windows of other subsystems that the dialog opens (function keys, station table). The main window
// implements it; tests implement it with a recording fake. QtCore only; user-interface thread.
#pragma once

#include "settings/FileSteps.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/StationSettings.h"

#include <QString>
#include <array>
#include <cstdint>

class QWidget;

namespace rudavi {

// The station table's dialog as the user left it.
enum class StationTableResult { NotOpened, Confirmed, Cancelled };

class ModemConnection;
class PabxLink;
class TCustomSerialPort;

class SettingsDialogHost {
public:
    virtual ~SettingsDialogHost() = default;

    // ---- shared state
    // The station's settings: every other part of the program reads them here. The dialog shows a
    // copy and assigns it back only when OK has passed every check and the file has been written.
    virtual StationSettings& Settings() = 0;
    virtual const ProgramFolder& Folder() const = 0;
    // The steps by which the settings file reaches the disk.
    virtual FileSteps& SettingsFileSteps() = 0;
    // The link object while the link is open, else null (its onLine, ownAddress and serviceFlags).
    virtual PabxLink* CurrentLink() = 0;
    // A modem call is active (the main window's ModemMode).
    virtual bool ModemMode() const = 0;
    // The main window's serial port (ComPort1), used by the loop-back test.
    virtual TCustomSerialPort& ComPort() = 0;

    // ---- language
    virtual const LangText& Lang() const = 0;
    // Reopens the language texts for a position of the language list (-1 when none is selected).
    virtual void OpenLanguageFile(int number) = 0;
    // TranslateMenuCaptions on the main window (menus, tool hints, open monitoring windows).
    virtual void TranslateMainMenu() = 0;

    // ---- acting on the running system
    // The model's limits into the configuration image (130, 72, 200; anything else changes nothing).
    virtual void SetPabxModel(int model) = 0;
    // Text of one panel of the main window's status bar (0 model, 2 network role, 3 port).
    virtual void SetStatusPanelText(int panel, const QString& text) = 0;
    // Redraws every open monitoring view after a colour change (SaveAllWindowPositions(0)).
    virtual void RedrawMonitoringViews() = 0;
    // The function-key refresh: the function-key form fills its lists, stores its choices back into
    // the settings' Btts and the keys are applied to the main window's shortcuts.
    virtual void RefreshFunctionKeys() = 0;
    // The function-key form (TPrgTecla) shown modally on `btts`, owned by `dialog` (the settings dialog
    // whose button opens it): true when it ended with Ok or stored a default set (which changes the
    // codes at once); false when the user cancelled without either.
    virtual bool EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts,
                                  QWidget& dialog) = 0;

    // ---- console network (sockets of the main window)
    // Closes the client socket when active and stops the client's reconnection timer.
    virtual void CloseConsoleClient() = 0;
    virtual bool ConsoleServerActive() const = 0;
    // Opens the console server socket on `port`.
    virtual void OpenConsoleServer(int port) = 0;
    // Closes the console server socket and empties the client-station slots (ClearClientSlots).
    virtual void CloseConsoleServer() = 0;

    // ---- billing-client service (ServerTarifador)
    virtual bool BillingServerActive() const = 0;
    virtual int BillingServerPort() const = 0;
    virtual bool BillingServerHasConnections() const = 0;
    virtual void OpenBillingServer(int port) = 0;
    virtual void CloseBillingServer() = 0;

    // ---- modem (Button4)
    virtual ModemConnection& Modem() = 0;
    // Creates the modem progress window (TOpenModem) reading `text` with its Cancel button, keeps it as
    // OpenModemWindow and shows it. The same operation the modem dialogue asks of the main window.
    virtual void ShowDialWindow(const QString& text) = 0;

    // ---- network station table (Button6)
    using StationTableResult = rudavi::StationTableResult;
    // Opens the network database exclusively with the login question and shows the station table
    // (TCfgRede) modally.
    virtual StationTableResult OpenStationTable() = 0;
};

} // namespace rudavi
