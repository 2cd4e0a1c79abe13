// MainWindowImageCommands: the main window's commands that read the configuration image from the
// exchange ("Lê configuração") and write it to the exchange ("Grava configuração", behind the
// exchange's password). The server station runs the transfer on its own line; a client station asks its
// server station, which holds the line, to do it.
//
// Built by the main window from the named parts it uses, once its menus are, and kept for the run.
// User-interface thread.
#pragma once

#include "shell/MainWindowServices.h"

class QWidget;

namespace rudavi {

class MainWindowConsole;
class Prompts;
class E2promTransfer;
class MainWindowLinkControl;
class MainWindowNetwork;
class StationSettings;
struct TransferFlags;

class MainWindowImageCommands {
public:
    struct Parts {
        // The station's role (the server station is wired to the exchange).
        const StationSettings& settings;
        TransferFlags& flags;
        E2promTransfer& transfer;
        // The link object now open, if any.
        MainWindowLinkControl& link;
        // The exchange's password dialog (the console's Password, or a test's standing in for it).
        MainWindowConsole& console;
        // The console network a client station asks its server station through (Network: a test's
        // may stand in for it).
        MainWindowNetwork& network;
        // The main window, drawn again after a write is asked for.
        QWidget& window;
        // The boxes that say why a write does not start, and their texts.
        Prompts& prompts;
        const MainWindowServices& services;
    };
    explicit MainWindowImageCommands(Parts parts) : parts_(std::move(parts)) {}

    // "Lê configuração": the server station reads the image; a client station asks for it on the link.
    void LConfigurao1Click();
    // "Grava configuração": the exchange's password, then the write.
    void Gravaconfigurao1Click();
    // The image goes to the exchange (the password already given): the server station writes it,
    // one transfer at a time, marked as its own; a client station asks its server station to. A write
    // that cannot start (another transfer holds the line, no link) says why in a box.
    void WriteImageToExchange();

private:
    Parts parts_;
};

} // namespace rudavi
