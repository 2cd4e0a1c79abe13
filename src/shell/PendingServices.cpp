#include "shell/PendingServices.h"

#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcPending, "rudavi.pending")

// A call made on the program's own behalf: a trace for the developer.
void Skip(const char* what, const QString& detail = QString()) {
    if (detail.isEmpty())
        qCDebug(lcPending) << what << "is not in this program yet; ignored";
    else
        qCDebug(lcPending).noquote() << what << detail << "is not in this program yet; ignored";
}

// A command the user gave that has nothing to run yet: said at the information level.
void Decline(const char* what, const char* outcome) {
    qCInfo(lcPending) << what << "is not in this program yet;" << outcome;
}
} // namespace

// ---- operator console ------------------------------------------------------------------------------

void PendingServices::OnCellDetails(const QByteArray&) {
    Skip("OnCellDetails");
}

void PendingServices::RefreshFunctionKeys() {
    Skip("RefreshFunctionKeys");
}
bool PendingServices::EditFunctionKeys(std::array<int32_t, StationSettings::kFunctionKeyCount>&) {
    Decline("The function-key form", "the keys stay as they are");
    return false;
}

} // namespace rudavi
