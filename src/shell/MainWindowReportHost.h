// MainWindowReportHost: the main window as the configuration report window sees it (ReportWindowHost), built
// from the parts it uses: the image, the language texts, the link's reported board types, the program
// folder and the boxes; the report menu offered again when the window closes, and the attendant's keys
// for what is typed in it. Owned by the main window, which registers the report window with its window
// factory through it. The link and the texts are asked for at each call: the link object comes and goes
// with the link, and the language file is opened again when the user changes the language.
// User-interface thread.
#pragma once

#include "report/ReportWindowHost.h"
#include "settings/ProgramFolder.h"
#include "shell/MainWindowServices.h"

namespace rudavi {

class MainWindowChrome;
class MainWindowConsole;

class MainWindowReportHost : public ReportWindowHost {
public:
    struct Parts {
        const PabxConfig& config;
        const ProgramFolder& folder;
        Prompts& prompts;
        // The texts and the link.
        const MainWindowServices& services;
        // The attendant's keys (Keys), asked for at each key (the console makes them anew with its
        // timer): typing in the report window dials, as in the main window.
        MainWindowConsole& console;
        // The report menu item offered again.
        MainWindowChrome& chrome;
    };
    explicit MainWindowReportHost(Parts parts) : parts_(std::move(parts)) {}

    const PabxConfig& Config() const override { return parts_.config; }
    QString LangText(int number, LangSection section) const override;
    std::optional<ReportContext::BoardTypes> ReportedBoardTypes() const override;
    QString ReportFilePath(const QString& fileName) const override;
    Prompts& Boxes() override { return parts_.prompts; }
    void ReportWindowClosed() override;
    void ReportKeyPress(const QString& key) override;

private:
    Parts parts_;
};

} // namespace rudavi
