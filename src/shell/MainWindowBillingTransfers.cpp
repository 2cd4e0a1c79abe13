#include "shell/MainWindowBillingTransfers.h"

#include "billing/BillingChooser.h"
#include "billing/TChBilhet.h"
#include "config/PabxConfig.h"
#include "network/NetworkStation.h"
#include "network/ServerWaitWindow.h"
#include "settings/ProgramFolder.h"
#include "shell/MainWindowNetMessages.h"
#include "shell/TMainForm.h"

#include <QTimer>

namespace rudavi {

MainWindowBillingTransfers::MainWindowBillingTransfers(TMainForm& form)
    : form_(form), transfers_(form.networkStation_->Service(), *this) {}

QStringList MainWindowBillingTransfers::ListBillingFiles() {
    return rudavi::ListBillingFiles(form_.Folder().Root());
}

bool MainWindowBillingTransfers::LookupBillingRight(uint8_t station) {
    return form_.LookupBillingRight(station);
}

bool MainWindowBillingTransfers::LookupPrivilege(uint8_t station) {
    return form_.LookupPrivilege(station);
}

QString MainWindowBillingTransfers::ExtensionOfStation(uint8_t station) const {
    return form_.Config().ExtensionNumberText(station).trimmed();
}

QString MainWindowBillingTransfers::ProgramFile(const QString& name) const {
    return form_.Folder().FilePath(name);
}

void MainWindowBillingTransfers::ParseBillingChoice(const QString& entry) {
    form_.ParseBillingChoice(entry);
}

void MainWindowBillingTransfers::OpenBillingQuery() {
    // The chooser runs modally: not inside the socket's read.
    QTimer::singleShot(0, &form_, [form = &form_] { form->OpenBillingQuery(); });
}

void MainWindowBillingTransfers::OpenCallsQuery() {
    QTimer::singleShot(0, &form_, [form = &form_] { form->OpenCallsQuery(); });
}

void MainWindowBillingTransfers::CloseClientCopy() {
    CloseWorkingCopy(form_.CDatabase(), form_.CTable(), form_.CQuery());
}

void MainWindowBillingTransfers::AcceptBillingCopy(bool full) {
    form_.State().fullBillingAccess = full ? 1 : 0;
    CloseWorkingCopy(form_.CDatabase(), form_.CTable(), form_.CQuery());
    form_.CDatabase().SetDatabase(form_.Folder().FilePath(QString::fromLatin1(kBillingCopyFile)));
    form_.CTable().SetTableName(QString::fromLatin1(kBillingCopyTable));
    form_.ServerWait().CloseWaiting();
    // The chooser waited for this copy: it ends with Ok and the filter dialog follows.
    TChBilhet& chooser = form_.BillingChooser();
    if (chooser.isVisible()) chooser.done(QDialog::Accepted);
}

void MainWindowBillingTransfers::CloseServerWait() {
    form_.ServerWait().CloseWaiting();
}

void MainWindowBillingTransfers::ShowError(const QString& text) {
    form_.NetMessages().ShowError(text);
}

// lang-texts: GMss 54, Net 30, 31
QString MainWindowBillingTransfers::LangText(int number, int section) const {
    return form_.GetLangText(number, section);
}

} // namespace rudavi
