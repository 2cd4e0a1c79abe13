// MainWindowSettingsHost: the main window as its settings dialog (TCfg_Ini) and the confirmation of
// its settings see it. The settings, the program folder and the language texts are the window's; the
// link, the serial port and the modem dialogue are its link control's; the sockets and the station
// table are its console network's; the language, the menus, the model, the status bar, the monitoring
// views and the function keys are asked of the window through plain functions.
//
// Built from the named parts of the main window it uses; owned by the main window for the whole run,
// made before the settings dialog and gone after it. User-interface thread.
#pragma once

#include "shell/MainWindowChrome.h"
#include "shell/SettingsDialogHost.h"

#include <functional>

namespace rudavi {

class MainWindowLinkControl;
class MainWindowNetwork;

class MainWindowSettingsHost : public SettingsDialogHost {
public:
    struct Parts {
        StationSettings& settings;
        const ProgramFolder& folder;
        // The window's steps on the disk: the settings file is written through them.
        FileSteps& fileSteps;
        const LangText& lang;
        MainWindowLinkControl& link;
        MainWindowNetwork& network;
        // ---- the window's side
        std::function<void(int number)> openLanguageFile;
        std::function<void()> translateMainMenu;
        std::function<void(int model)> setPabxModel;
        // The status panels.
        MainWindowChrome& chrome;
        std::function<void()> redrawMonitoringViews;
        std::function<void()> refreshFunctionKeys;
        std::function<bool(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts, QWidget& dialog)>
            editFunctionKeys;
    };
    explicit MainWindowSettingsHost(Parts parts) : parts_(std::move(parts)) {}

    StationSettings& Settings() override { return parts_.settings; }
    const ProgramFolder& Folder() const override { return parts_.folder; }
    FileSteps& SettingsFileSteps() override { return parts_.fileSteps; }
    PabxLink* CurrentLink() override;
    bool ModemMode() const override;
    TCustomSerialPort& ComPort() override;
    const LangText& Lang() const override { return parts_.lang; }
    void OpenLanguageFile(int number) override { parts_.openLanguageFile(number); }
    void TranslateMainMenu() override { parts_.translateMainMenu(); }
    void SetPabxModel(int model) override { parts_.setPabxModel(model); }
    void SetStatusPanelText(int panel, const QString& text) override {
        parts_.chrome.SetStatusPanelText(panel, text);
    }
    void RedrawMonitoringViews() override { parts_.redrawMonitoringViews(); }
    void RefreshFunctionKeys() override { parts_.refreshFunctionKeys(); }
    bool EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>& btts,
                          QWidget& dialog) override {
        return parts_.editFunctionKeys(btts, dialog);
    }
    void CloseConsoleClient() override;
    bool ConsoleServerActive() const override;
    void OpenConsoleServer(int port) override;
    void CloseConsoleServer() override;
    bool BillingServerActive() const override;
    int BillingServerPort() const override;
    bool BillingServerHasConnections() const override;
    void OpenBillingServer(int port) override;
    void CloseBillingServer() override;
    ModemConnection& Modem() override;
    void ShowDialWindow(const QString& text) override;
    StationTableResult OpenStationTable() override;

private:
    Parts parts_;
};

} // namespace rudavi
