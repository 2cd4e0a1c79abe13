/*
 * Passes each call from the console and its dialogs to the part of the main window that holds the
 * answer: the services for the link, the chrome for the hook key and the work area, and the
 * console in force for its windows, its queue and the modem mode. Nothing is kept between calls.
 */
#include "shell/MainWindowConsoleHost.h"

#include "console/PasswordPrompt.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowViews.h"

namespace rudavi {

namespace {
// The password dialog's mode that only takes the digits: the caller sends them.
constexpr int kPasswordEntryMode = 3;
} // namespace

PabxLink* MainWindowConsoleHost::CurrentLink() {
    return parts_.services.Link();
}

StateTables& MainWindowConsoleHost::Tables() {
    return parts_.tables;
}

std::array<uint8_t, 4>& MainWindowConsoleHost::FacilityToggles() {
    return parts_.facilityToggles;
}

void MainWindowConsoleHost::SetHookState(uint8_t state) {
    parts_.chrome.SetHookState(state);
}

bool MainWindowConsoleHost::AskPassword(int mode) {
    return parts_.console.Password().AskPassword(mode);
}

DialWindow* MainWindowConsoleHost::DialPad() {
    return parts_.console.DialPad();
}

CellDetailPopup* MainWindowConsoleHost::DetailPopup() {
    return parts_.console.DetailPopup();
}

bool MainWindowConsoleHost::ModemMode() const {
    return parts_.console.ModemMode();
}

// Before ConnectViews this does nothing.
void MainWindowConsoleHost::SaveAllWindowPositions(bool rebuildBoards) {
    if (views_) views_->SaveAllWindowPositions(rebuildBoards);
}

FacilityQueue& MainWindowConsoleHost::Facilities() {
    return parts_.console.Facilities();
}

std::optional<QString> MainWindowConsoleHost::AskPasswordEntry() {
    PasswordPrompt& password = parts_.console.Password();
    // A cancelled dialog gives no value; otherwise the digits typed go back to the caller unsent,
    // and the caller sends them.
    if (!password.AskPassword(kPasswordEntryMode)) return std::nullopt;
    return password.Entry();
}

QRect MainWindowConsoleHost::PadArea() const {
    return parts_.chrome.WorkArea();
}

} // namespace rudavi
