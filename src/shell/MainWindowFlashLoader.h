// MainWindowFlashLoader: the main window's firmware-load command ("Carga da flash"). On the server
// station, while nothing else holds the serial port, the firmware loader's window runs modally and is
// the port's first reader while it is shown; after a completed load the program listens for the
// exchange's start-up report. Its menu item is enabled exactly when a load may start.
//
// Built by the main window from the named parts it uses, after the link control, the image transfer
// and the exchange's utilities, and kept for the run. The link, the texts, the file dialogs and the modal
// runner are asked of the window at each call. User-interface thread.
#pragma once

#include "shell/MainWindowServices.h"
#include "shell/PortReaders.h"

#include <functional>

class QWidget;

namespace rudavi {

class StationSettings;

class MainWindowChrome;
class E2promTransfer;
class FileDialogs;
class LangText;
class MainWindowExchangeUtilities;
class MainWindowLinkControl;
class PabxConfig;
class ProgramFolder;
class Prompts;
struct TransferFlags;

class MainWindowFlashLoader final : public FlashLoadMenu {
public:
    struct Parts {
        const ProgramFolder& folder;
        PabxConfig& config;
        TransferFlags& flags;
        Prompts& prompts;
        // The serial port, its modem mode, its open link and its first reader.
        MainWindowLinkControl& link;
        const E2promTransfer& transfer;
        // The modal runner.
        const MainWindowServices& services;
        const LangText& lang;
        FileDialogs& files;
        // The station settings, which say whether this PC is the server station.
        const StationSettings& settings;
        // The menu items enabled for the link's state.
        MainWindowChrome& chrome;
        // Start-up messages: a listening link for the exchange's start-up report.
        MainWindowExchangeUtilities& utilities;
        // The loader window's parent.
        QWidget* window = nullptr;
    };
    explicit MainWindowFlashLoader(Parts parts) : parts_(std::move(parts)) {}

    // "Carga da flash" (server station, link down): the firmware loader's window, modally, reading the
    // port while it is shown. After a completed load the program listens for the exchange's start-up
    // report.
    void cargadaflash1Click();
    // Why the firmware loader may not take the serial port now (GravaFlash text number): a link open
    // or coming up, a transfer running, a modem call; 0 when it may.
    int FlashLoadRefusal() const;
    // The menu item: on the server station, while nothing else holds the port.
    void UpdateFlashLoadMenu() override;

private:
    Parts parts_;
};

} // namespace rudavi
