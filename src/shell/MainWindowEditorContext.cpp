/*
 * Serves the configuration editors by forwarding to the main window's parts. The link is copied
 * into a plain view, and texts and modal runs go to the services. Display states are written
 * straight into the state tables, while redraws go to the console views. The station id lives in
 * the settings file's [CFG] section.
 */
#include "shell/MainWindowEditorContext.h"

#include "link/ConsoleViews.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "settings/ArgentSetting.h"
#include "settings/LangText.h"
#include "settings/StationSettings.h"
#include "settings/TIniFile.h"
#include "shell/FileErrorText.h"

#include <QDialog>

#include <algorithm>

namespace rudavi {

EditorLinkView MainWindowEditorContext::Link() const {
    EditorLinkView view;
    const PabxLink* link = parts_.services.Link();
    // With no link object the view goes back as constructed, without present set to true.
    if (!link) return view;
    view.present = true;
    view.onLine = link->OnLine();
    view.variant = link->Variant();
    // The link keeps one flag more than the editors read: [0] the carrier lock, [1..4] the variants.
    std::copy_n(link->FamilyFlags().begin(), view.familyFlags.size(), view.familyFlags.begin());
    view.boardTypes = link->BoardTypes();
    return view;
}

QString MainWindowEditorContext::GetLangText(int number, LangSection section) const {
    return parts_.services.Text(number, section);
}

int MainWindowEditorContext::RunModal(QDialog& dialog) {
    return parts_.services.RunModal(dialog);
}

void MainWindowEditorContext::SetExtensionDisplayState(int code, uint32_t state) {
    // Only the entry's state field changes; nothing is shown until a separate RedrawExtension
    // call.
    if (code >= 0 && code < StateTables::kExtensionCodes)
        parts_.tables.ExtensionStateTable[code].state = state;
}

void MainWindowEditorContext::SetTrunkDisplayState(int trunk, uint32_t state) {
    if (trunk >= 0 && trunk < StateTables::kTrunks) parts_.tables.TrunkStateTable[trunk] = state;
}

void MainWindowEditorContext::RedrawExtension(int code) {
    parts_.console.RedrawExtension(code);
}

void MainWindowEditorContext::RedrawTrunk(int trunk) {
    parts_.console.RedrawTrunk(trunk);
}

void MainWindowEditorContext::SaveAllWindowPositions(bool rebuildBoards) {
    parts_.console.SaveAllWindowPositions(rebuildBoards);
}

void MainWindowEditorContext::DrawBoardsPicture() {
    parts_.console.DrawBoardsPicture();
}

QString MainWindowEditorContext::StationIdSetting() const {
    // With no settings file, or through the reader's fallback when there is no [CFG] id entry, the
    // id is 9.
    const QString fallback = QStringLiteral("9");
    if (parts_.settingsFile.isEmpty()) return fallback;
    return TIniFile(parts_.settingsFile).ReadString(QStringLiteral("CFG"), QStringLiteral("id"), fallback);
}

void MainWindowEditorContext::StoreStationIdSetting(const QString& id) {
    // The file first: a write that fails leaves the settings in force as they were.
    if (!parts_.settingsFile.isEmpty())
        TIniFile(parts_.settingsFile).WriteString(QStringLiteral("CFG"), QStringLiteral("id"), id);
    // With a null settings pointer only the file changes.
    if (parts_.settings) parts_.settings->Id = id;
}

QString MainWindowEditorContext::FileWriteErrorText(const QString& path, int systemError) const {
    const LangText& lang = parts_.services.Lang();
    // Without an open language file the message is the bare path.
    return lang.IsOpen() ? rudavi::FileWriteErrorText(lang, path, systemError) : path;
}

// ---- digital E1 trunks

bool MainWindowEditorContext::ArgentSetting() const {
    return ReadArgentSetting();
}

} // namespace rudavi
