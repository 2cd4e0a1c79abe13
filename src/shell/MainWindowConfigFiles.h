// MainWindowConfigFiles: the main window's configuration-file commands. "Novo" (the default image),
// "Abre", "Salva", "Salva como", the imports of older files, the current file's name (kept in the
// main window's state and shown in status panel 4), and the offer to save a changed image when the
// link closes. An image changed since it was read, opened or saved is offered for saving before
// another replaces it.
//
// Built by the main window from the named parts it uses and kept for the run. The link, the language
// texts, the file dialogs and the menu captions are asked of the window at each call. User-interface
// thread.
#pragma once

#include "config/ConfigFiles.h"
#include "shell/MainWindowServices.h"

#include <QString>

#include <functional>

namespace rudavi {

class StationSettings;

class MainWindowChrome;
class FileDialogs;
class LangText;
class MainWindowViews;
class OperatorConsole;
class PabxConfig;
class ProgramFolder;
class Prompts;
struct MainWindowState;

class MainWindowConfigFiles {
public:
    struct Parts {
        PabxConfig& config;
        ConfigFiles& files;
        const ProgramFolder& folder;
        MainWindowState& state;
        Prompts& prompts;
        // The language texts and the link object.
        const MainWindowServices& services;
        // The language file (for the wording of a file that could not be written).
        const LangText& lang;
        // The file choices of the commands.
        FileDialogs& fileDialogs;
        // The station settings, which say whether this PC is the server station.
        const StationSettings& settings;
        // A new image: the console's hunt-group table and its open boards follow it.
        OperatorConsole& console;
        // A new image while a link is open: the monitoring windows redrawn.
        MainWindowViews& views;
        // The menu items enabled for the link's state, the current file's name in its status panel.
        MainWindowChrome& chrome;
    };
    explicit MainWindowConfigFiles(Parts parts) : parts_(std::move(parts)) {}

    // "Novo": the default image, with no file of its own.
    void Novo1Click();
    // "Abre": a configuration file chosen by the user; it becomes the current file once loaded.
    void Abre1Click();
    // "Salva": writes the image to the current configuration file. False when it was not written. A
    // shipped default image opened as the current file is not written: the user is told why and asked
    // for a name as by "Salva como".
    bool Salva1Click();
    // "Salva como": the image under a name the user gives, which becomes the current file. False when
    // nothing was written.
    bool SalvaComo1Click();
    // The imports of older files ("Import"); the image imported has no file of its own until saved.
    void N64to651Click();
    void kavoold1Click();
    void N20to211Click();
    // The link closes: an image that differs from its file is offered for saving while the exchange
    // was on line; the current file is then forgotten.
    void OfferToSaveConfiguration();

private:
    // A menu item's caption without its accelerator: the title of the item's file dialog.
    QString MenuCaption(const char* item) const;
    // The current configuration file and status panel 4.
    void SetCurrentFileName(const QString& name);
    void AfterImport(ImportResult result);
    // "Salva como" with `proposed` as the name the dialog offers.
    bool SaveUnderChosenName(const QString& proposed);
    // Before "Novo" or "Abre" replaces the image: an image changed since it was read, opened or saved
    // is offered for saving (Yes, No or Cancel). False when the command must stop (cancelled, or the save
    // failed or found no name).
    bool SaveChangedImageFirst();

    Parts parts_;
};

} // namespace rudavi
