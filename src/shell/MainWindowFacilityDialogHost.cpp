#include "shell/MainWindowFacilityDialogHost.h"

#include "console/PasswordPrompt.h"
#include "link/StatusEvents.h"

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
    return parts_.facilities();
}

void MainWindowFacilityDialogHost::SetHookState(uint8_t state) {
    parts_.setHookState(state);
}

void MainWindowFacilityDialogHost::RecomputeExtensionState(uint8_t code) {
    PabxLink* link = parts_.services.Link();
    if (link && status_) status_->RecomputeExtensionState(*link, code);
}

std::optional<QString> MainWindowFacilityDialogHost::AskPasswordEntry() {
    PasswordPrompt& password = parts_.password();
    if (!password.AskPassword(kPasswordEntryMode)) return std::nullopt;
    return password.Entry();
}

} // namespace rudavi
