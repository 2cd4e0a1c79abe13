/*
 * Serves the billing copy between stations for the console network's transfer handlers, which this
 * object owns and builds over itself. Queries for files, extension numbers and paths answer
 * directly from the image, the program folder and call accounting. Opening a chooser or query is
 * put off to the event loop, because these calls arrive inside a socket read. When a server's copy
 * is accepted, the client's working copy is closed and the call-accounting components are pointed
 * at the copy file.
 */
#include "shell/MainWindowBillingTransfers.h"

#include "billing/BillingChooser.h"
#include "billing/CallAccountingService.h"
#include "billing/TChBilhet.h"
#include "config/PabxConfig.h"
#include "link/LinkTexts.h"
#include "network/NetworkStation.h"
#include "network/ServerWaitWindow.h"
#include "shell/MainWindowNetMessages.h"
#include "shell/MainWindowNetwork.h"

#include <QTimer>

namespace rudavi {

// parts_ is declared before transfers_, so the network service passed here is already in place.
// transfers_ also gets this object as its host.
MainWindowBillingTransfers::MainWindowBillingTransfers(Parts parts)
    : parts_(std::move(parts)), transfers_(parts_.network.Service(), *this) {}

QStringList MainWindowBillingTransfers::ListBillingFiles() {
    return parts_.accounting.ListBillingFiles();
}

// Trimmed, so any padding around the image's extension number is dropped.
QString MainWindowBillingTransfers::ExtensionOfStation(uint8_t station) const {
    return parts_.config.ExtensionNumberText(station).trimmed();
}

QString MainWindowBillingTransfers::ProgramFile(const QString& name) const {
    return parts_.folder.FilePath(name);
}

void MainWindowBillingTransfers::ParseBillingChoice(const QString& entry) {
    parts_.accounting.ParseBillingChoice(entry);
}

void MainWindowBillingTransfers::OpenBillingQuery() {
    // The chooser runs modally: not inside the socket's read.
    CallAccountingService* accounting = &parts_.accounting;
    // A zero-delay single shot runs on the next pass of the event loop. With accounting as its
    // context object, the call is dropped if the service is destroyed first.
    QTimer::singleShot(0, accounting, [accounting] { accounting->OpenBillingQuery(); });
}

void MainWindowBillingTransfers::OpenCallsQuery() {
    CallAccountingService* accounting = &parts_.accounting;
    QTimer::singleShot(0, accounting, [accounting] { accounting->OpenCallsQuery(); });
}

void MainWindowBillingTransfers::CloseClientCopy() {
    CallAccountingService& accounting = parts_.accounting;
    CloseWorkingCopy(accounting.CDatabase(), accounting.CTable(), accounting.CQuery());
}

// The order matters. The server's access is taken first, then the working copy is closed while the
// components still point at it, and only after that are the database path and table name switched
// to the copy.
void MainWindowBillingTransfers::AcceptBillingCopy(bool full) {
    CallAccountingService& accounting = parts_.accounting;
    accounting.TakeServersBillingAccess(full);
    CloseWorkingCopy(accounting.CDatabase(), accounting.CTable(), accounting.CQuery());
    accounting.CDatabase().SetDatabase(parts_.folder.FilePath(QString::fromLatin1(kBillingCopyFile)));
    accounting.CTable().SetTableName(QString::fromLatin1(kBillingCopyTable));
    parts_.network.ServerWait().CloseWaiting();
    // The chooser waited for this copy: it ends with Ok and the filter dialog follows.
    TChBilhet& chooser = accounting.BillingChooser();
    // A chooser that is not shown is left alone, so a copy that arrives after the user closed it
    // only updates the components.
    if (chooser.isVisible()) chooser.done(QDialog::Accepted);
}

void MainWindowBillingTransfers::CloseServerWait() {
    parts_.network.ServerWait().CloseWaiting();
}

void MainWindowBillingTransfers::ShowError(const QString& text) {
    parts_.network.NetMessages().ShowError(text);
}

// lang-texts: GMss 54, Net 30, 31
QString MainWindowBillingTransfers::LangText(int number, int section) const {
    // Read through the texts object at each call, so a reopened language file is used at once.
    return parts_.texts.GetLangText(number, section);
}

} // namespace rudavi
