/*
 * Answers the facility dialogs' host calls by forwarding each to a part lent by the main window.
 * The link is asked for at each call and may be null. Extension redraws need ConnectStatus
 * beforehand.
 */
#include "shell/MainWindowFacilityDialogHost.h"

#include "console/PasswordPrompt.h"
#include "link/StatusEvents.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowConsole.h"

namespace rudavi {

namespace {
// The password dialog's mode that only takes the digits: the caller sends them.
constexpr int kPasswordEntryMode = 3;
} // namespace

PabxLink* MainWindowFacilityDialogHost::CurrentLink() {
    return parts_.services.Link();
}

PabxConfig& MainWindowFacilityDialogHost::Config() {
    return parts_.config;
}

StateTables& MainWindowFacilityDialogHost::Tables() {
    return parts_.tables;
}

FacilityQueue& MainWindowFacilityDialogHost::Facilities() {
    return parts_.console.Facilities();
}

void MainWindowFacilityDialogHost::SetHookState(uint8_t state) {
    parts_.chrome.SetHookState(state);
}

void MainWindowFacilityDialogHost::RecomputeExtensionState(uint8_t code) {
    PabxLink* link = parts_.services.Link();
    // Does nothing without an open link or connected status events.
    if (link && status_) status_->RecomputeExtensionState(*link, code);
}

std::optional<QString> MainWindowFacilityDialogHost::AskPasswordEntry() {
    PasswordPrompt& password = parts_.console.Password();
    // A cancelled prompt yields no value; otherwise the digits entered are returned.
    if (!password.AskPassword(kPasswordEntryMode)) return std::nullopt;
    return password.Entry();
}

} // namespace rudavi
