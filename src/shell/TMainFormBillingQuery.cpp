// The main window's billing queries: the billing view and the calls view. The user picks a yearly
// billing file and one of its months; the month is copied into the working database, the filter dialog
// of the view sets the billing query over the copy and opens the view, and the copy is removed once the
// dialog is closed. On the station that holds the billing files the copy is made here with every
// extension visible; a client station asks its server station, which decides what it may see.
#include "billing/BillingChooser.h"
#include "billing/TChBilhet.h"
#include "billing/TFiltroBilhet.h"
#include "billing/TFiltroData.h"
#include "link/ConsoleNetwork.h"
#include "link/NetMessageTypes.h"
#include "link/PabxLink.h"
#include "network/ServerWaitWindow.h"
#include "settings/ProgramName.h"
#include "shell/BillingWindowsHost.h"
#include "shell/TMainForm.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBillingQuery, "rudavi.billing.query")

namespace rudavi {

BillingQueryHost& TMainForm::BillingQueries() {
    BillingWindows();
    return *billingWindows_;
}

TChBilhet& TMainForm::BillingChooser() {
    if (!chBilhet_) chBilhet_ = std::make_unique<TChBilhet>(BillingQueries(), this);
    return *chBilhet_;
}

void TMainForm::ParseBillingChoice(const QString& entry) {
    BillingChooser().ParseBillingChoice(entry);
}

void TMainForm::consulta1Click() {
    StartBillingQuery('A', &TMainForm::OpenBillingQuery);
}

void TMainForm::Ligaes1Click() {
    StartBillingQuery('B', &TMainForm::OpenCallsQuery);
}

void TMainForm::StartBillingQuery(char request, void (TMainForm::*open)()) {
    BillingChooser().ClearAndClose();
    if (!IsSerialMaster() && link_ && link_->onLine) {
        // The server station answers with its chooser entries and an end mark, on which the chooser
        // is opened from the network handler.
        ServerWait().ShowWaiting();
        Network().SendToNetwork(QByteArray(1, request), kNetMsgBilling, kServerStationAddress);
        return;
    }
    state_.fullBillingAccess = 1;
    for (const QString& entry : ListBillingFiles(folder_.Root())) ParseBillingChoice(entry);
    (this->*open)();
}

void TMainForm::OpenBillingQuery() {
    OpenQuery([this] {
        TFiltroBilhet filter(BillingQueries(), this);
        RunModal(filter);
    });
}

void TMainForm::OpenCallsQuery() {
    OpenQuery([this] {
        TFiltroData filter(BillingQueries(), this);
        RunModal(filter);
    });
}

void TMainForm::OpenQuery(const std::function<void()>& filter) {
    if (RunModal(BillingChooser()) == QDialog::Accepted) {
        filter();
        const bool client = !IsSerialMaster() && link_ && link_->onLine;
        const QString copy =
            folder_.FilePath(QString::fromLatin1(client ? kClientCopyFile : kWorkingCopyFile));
        QString error;
        if (!RemoveWorkingCopy(cDatabase_, cTable_, cQuery_, copy, &error))
            qCWarning(lcBillingQuery).noquote() << "the working copy" << copy << "stays:" << error;
        // A client station's view of the exchange is asked for again after the copy's transfer.
        if (client) RestauraTela1Click();
    }
    state_.fullBillingAccess = 0;
}

} // namespace rudavi
