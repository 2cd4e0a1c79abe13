// The main window's billing windows: the host they are shown with, and the billing list over the
// billing query as the filter dialogs leave it, and the call list over the same query.
#include "shell/BillingWindowsHost.h"

#include "billing/TBilhetagem.h"
#include "billing/TLigacoes.h"
#include "settings/StationSettings.h"
#include "shell/TMainForm.h"

#include <QPrintDialog>
#include <QPrinter>

namespace rudavi {

BillingWindowsHost::BillingWindowsHost(TMainForm& form)
    : form_(form), settings_(StationSettings::FileName(form.Folder())) {}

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

QString BillingWindowsHost::SaveFileName(const QString& caption, const QString& filter,
                                         const QString& proposed) {
    // Names are resolved against the program folder, so the dialog starts there and nothing has to
    // set a current folder back afterwards.
    return form_.Files().SaveFileName(caption, filter, form_.Folder().Root(), proposed, true);
}

bool BillingWindowsHost::ChoosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return form_.RunModal(dialog) == QDialog::Accepted;
}

int BillingWindowsHost::RunModal(QDialog& dialog) {
    return form_.RunModal(dialog);
}

BillingWindowHost& TMainForm::BillingWindows() {
    if (!billingWindows_) billingWindows_ = std::make_unique<BillingWindowsHost>(*this);
    return *billingWindows_;
}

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
