// The main window's billing windows: the host they are shown with, and the billing list over the
// billing query as the filter dialogs leave it, and the call list over the same query.
#include "shell/BillingWindowsHost.h"

#include "billing/BillingChooser.h"
#include "billing/TBilhetagem.h"
#include "billing/TLigacoes.h"
#include "console/TDataHora.h"
#include "link/ConsoleNetwork.h"
#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"
#include "network/ServerWaitWindow.h"
#include "settings/StationSettings.h"
#include "shell/TMainForm.h"

#include <QPrintDialog>
#include <QPrinter>

namespace rudavi {

// settings_ is built over the program folder's "ini/rudavi.ini", the same file StationSettings
// reads.
BillingWindowsHost::BillingWindowsHost(TMainForm& form)
    : form_(form), settings_(StationSettings::FileName(form.Folder())) {}

// These accessors only forward to the main form's objects; the host keeps just a reference to the
// form.
TDaoDatabase& BillingWindowsHost::WorkingCopy() {
    return form_.CDatabase();
}
TDaoTable& BillingWindowsHost::BillingQuery() {
    return form_.CQuery();
}
TDaoDatabase& BillingWindowsHost::MainDatabase() {
    return form_.Database();
}
const PabxConfig& BillingWindowsHost::Config() const {
    return form_.Config();
}
const LangText& BillingWindowsHost::Lang() const {
    return form_.Lang();
}
Prompts& BillingWindowsHost::Boxes() {
    return form_.Boxes();
}

// The final true is passed straight through to the form's file dialogs.
QString BillingWindowsHost::SaveFileName(const QString& caption, const QString& filter,
                                         const QString& proposed) {
    // Names are resolved against the program folder, so the dialog starts there and nothing has to
    // set a current folder back afterwards.
    return form_.Files().SaveFileName(caption, filter, form_.Folder().Root(), proposed, true);
}

// Returns true only when the user accepts the print dialog. The dialog is run through the form's
// RunModal, like every other dialog here.
bool BillingWindowsHost::ChoosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return form_.RunModal(dialog) == QDialog::Accepted;
}

int BillingWindowsHost::RunModal(QDialog& dialog) {
    return form_.RunModal(dialog);
}

// ---- the billing chooser and the filter dialogs

TDaoTable& BillingWindowsHost::WorkingTable() {
    return form_.CTable();
}

// Any nonzero value of the form's fullBillingAccess flag grants full access.
bool BillingWindowsHost::FullBillingAccess() const {
    return form_.State().fullBillingAccess != 0;
}

QString BillingWindowsHost::OwnExtension() const {
    return form_.StationId();
}

// A missing link counts as off line.
bool BillingWindowsHost::LinkOnLine() const {
    const PabxLink* link = form_.Link();
    return link && link->onLine;
}

// Returns nullopt when the picker is not accepted; otherwise it returns the value the user left in
// it. The picker gets its texts from the form's language through the lambda.
std::optional<QDateTime> BillingWindowsHost::PickDateTime(QWidget* owner, const QDateTime& value) {
    // lang-texts: DHora 0..3, GMss 1, 2
    TDataHora picker(
        [this](int number, LangSection section) { return form_.Lang().GetLangText(number, section); },
        form_.Boxes(), owner);
    picker.Value = value;
    if (form_.RunModal(picker) != QDialog::Accepted) return std::nullopt;
    return picker.Value;
}

// The table and the query are closed before the billing database is disconnected.
void BillingWindowsHost::CloseBillingFile() {
    form_.BilheteT().Close();
    form_.BilheteQuery().Close();
    form_.DBBilhete().SetConnected(false);
}

// True only for a station that is not the serial master and whose link is on line.
bool BillingWindowsHost::AsksServerStation() const {
    return !form_.IsSerialMaster() && LinkOnLine();
}

// Shows the wait window and disconnects the billing database before sending. Three billing
// messages then go to the server station in order: T1 with the file name, T2 with the table name,
// and T3 with nothing after it.
void BillingWindowsHost::RequestBillingCopy(const QString& file, const QString& table) {
    form_.ServerWait().ShowWaiting();
    form_.DBBilhete().SetConnected(false);
    ConsoleNetwork& network = form_.Network();
    network.SendToNetwork("T1" + file.toUtf8(), kNetMsgBilling, kServerStationAddress);
    network.SendToNetwork("T2" + table.toUtf8(), kNetMsgBilling, kServerStationAddress);
    network.SendToNetwork("T3", kNetMsgBilling, kServerStationAddress);
}

// The host's own objects are handed to the free function of the same name, which does the copy.
bool BillingWindowsHost::CopyBillingTable(const QString& file, const QString& table, QString* error) {
    return rudavi::CopyBillingTable(form_.Folder().Root(), file, table, form_.DBBilhete(), form_.BilheteT(),
                                    form_.CDatabase(), form_.CTable(), form_.CQuery(), error);
}

// The host is created on first use and kept by the form for every later billing window.
BillingWindowHost& TMainForm::BillingWindows() {
    if (!billingWindows_) billingWindows_ = std::make_unique<BillingWindowsHost>(*this);
    return *billingWindows_;
}

// Both filters are set before the window runs modally, and the dialog's result is returned.
int TMainForm::ShowBillingList(const QString& huntGroupFilter, const QString& trunkGroupFilter) {
    TBilhetagem window(BillingWindows(), this);
    window.HuntGroupFilter = huntGroupFilter;
    window.TrunkGroupFilter = trunkGroupFilter;
    return RunModal(window);
}

int TMainForm::ShowCallList() {
    TLigacoes window(BillingWindows(), this);
    return RunModal(window);
}

} // namespace rudavi
