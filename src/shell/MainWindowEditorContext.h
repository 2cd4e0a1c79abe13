// MainWindowEditorContext: the main window as the configuration editors see it. It lends them the
// image, a read-only view of the link, the language texts, the prompts and the modal runner of the main
// window, and writes the console's display states and asks for its redraws on their behalf.
//
// Owned by the main window for the whole run and handed to every editor it opens. The link, the texts
// and the modal runner are asked of the window at each call: the link object comes and goes with the
// link, the language file is opened again when the user changes the language, and the program and the
// tests replace the modal runner after the window is made. User-interface thread.
#pragma once

#include "editors/EditorContext.h"
#include "shell/MainWindowServices.h"

namespace rudavi {

class ConsoleViews;
class StationSettings;
struct StateTables;

class MainWindowEditorContext : public EditorContext {
public:
    struct Parts {
        PabxConfig& config;
        StateTables& tables;
        ConsoleViews& console;
        Prompts& prompts;
        // The main window's language texts, the link and the modal runner.
        const MainWindowServices& services;
        // ---- general options: the settings file ([CFG] "id"; empty: none), the station settings in force,
        // and the wording of a file that could not be written.
        QString settingsFile = {};
        StationSettings* settings = nullptr;
    };
    explicit MainWindowEditorContext(Parts parts) : parts_(std::move(parts)) {}

    PabxConfig& Config() override { return parts_.config; }
    EditorLinkView Link() const override;
    QString GetLangText(int number, LangSection section) const override;
    Prompts& EditorPrompts() override { return parts_.prompts; }
    int RunModal(QDialog& dialog) override;
    // A code or trunk outside the state tables changes nothing.
    void SetExtensionDisplayState(int code, uint32_t state) override;
    void SetTrunkDisplayState(int trunk, uint32_t state) override;
    void RedrawExtension(int code) override;
    void RedrawTrunk(int trunk) override;
    void SaveAllWindowPositions(bool rebuildBoards) override;
    void DrawBoardsPicture() override;
    QString StationIdSetting() const override;
    void StoreStationIdSetting(const QString& id) override;
    QString FileWriteErrorText(const QString& path, int systemError) const override;
    // ---- digital E1 trunks
    bool ArgentSetting() const override;

private:
    Parts parts_;
};

} // namespace rudavi
