/*
 * Forwards the pad's questions: the link comes from the services at each call, and the work area
 * comes from the chrome.
 */
#include "shell/MainWindowDialHost.h"

#include <QRect>

namespace rudavi {

PabxLink* MainWindowDialHost::CurrentLink() {
    return parts_.services.Link();
}

const PabxConfig& MainWindowDialHost::Config() const {
    return parts_.config;
}

QRect MainWindowDialHost::PadArea() const {
    return parts_.chrome.WorkArea();
}

} // namespace rudavi
