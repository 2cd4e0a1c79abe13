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
} // namespace

// ---- operator console ------------------------------------------------------------------------------

} // namespace rudavi
