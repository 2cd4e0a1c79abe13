// The main window's call-accounting part: call accounting's object made with what it needs of this
// window (the image, the settings, the folder, the main database, the boxes, the tariff programs of the
// billing-client service, and the window's texts, modal runner, dialogs, link state and status bar), and
// the status bar's indications of records that could not be stored and of records that wait; and the
// account-code dialog's host on the main database.
#include "billing/CallAccountingService.h"
#include "console/TDataHora.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetworkStation.h"
#include "network/ServerWaitWindow.h"
#include "shell/MainWindowAccountCodesHost.h"
#include "shell/MainWindowBillingTransfers.h"
#include "shell/MainWindowServices.h"
#include "shell/MainWindowSockets.h"
#include "shell/TMainForm.h"

#include <QLabel>
#include <QStatusBar>

namespace rudavi {

void TMainForm::CreateCallAccounting() {
    accounting_ = std::make_unique<CallAccountingService>(CallAccountingService::Parts{
        .config = config_,
        .settings = settings_,
        .folder = folder_,
        .mainDatabase = database_,
        .prompts = prompts_,
        .clients = networkPart_->Sockets().Billing(),
        .window = this,
        .lang = *langText_,
        .runModal = [this](QDialog& dialog) { return RunModal(dialog); },
        .shell = *shell_,
        // Names are resolved against the program folder, so the dialog starts there and nothing has to
        // set a current folder back afterwards.
        .saveFileName =
            [this](const QString& caption, const QString& filter, const QString& proposed) {
                return Files().SaveFileName(caption, filter, folder_.Root(), proposed, true);
            },
        // lang-texts: DHora 0..3, GMss 1, 2
        .pickDateTime = [this](QWidget* owner, const QDateTime& value) -> std::optional<QDateTime> {
            TDataHora picker(
                [this](int number, LangSection section) { return Lang().GetLangText(number, section); },
                prompts_, owner);
            picker.Value = value;
            if (RunModal(picker) != QDialog::Accepted) return std::nullopt;
            return picker.Value;
        },
        .network = networkPart_->Network(),
        .showServerWait = [this] { networkPart_->ServerWait().ShowWaiting(); },
        // The refresh command, as the image transfer runs it.
        .restoreExchangeView = [this] { shell_->RestauraTela1Click(); },
        .showIndication = [this](const QString& text) { ShowCallRecordFailures(text); },
        .showWaiting = [this](const QString& text) { ShowCallRecordsWaiting(text); },
        .damageNamed = [this] { damageReported_ = true; },
        .pageReader = std::move(replacements_.pageReader),
    });
}

void TMainForm::CreateBillingTransfers() {
    billingTransfers_ = std::make_unique<MainWindowBillingTransfers>(MainWindowBillingTransfers::Parts{
        .network = *networkPart_,
        .accounting = *accounting_,
        .config = config_,
        .folder = folder_,
        .texts = *shell_,
    });
}

void TMainForm::ShowCallRecordFailures(const QString& text) {
    if (!callRecordFailures_) {
        callRecordFailures_ = new QLabel(statusBar());
        callRecordFailures_->setObjectName(QStringLiteral("CallRecordFailures"));
        callRecordFailures_->setFrameShape(QFrame::Panel);
        callRecordFailures_->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(callRecordFailures_);
    }
    callRecordFailures_->setText(text);
    callRecordFailures_->setVisible(true);
}

void TMainForm::ShowCallRecordsWaiting(const QString& text) {
    if (!callRecordsWaiting_) {
        if (text.isEmpty()) return;
        callRecordsWaiting_ = new QLabel(statusBar());
        callRecordsWaiting_->setObjectName(QStringLiteral("CallRecordsWaiting"));
        callRecordsWaiting_->setFrameShape(QFrame::Panel);
        callRecordsWaiting_->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(callRecordsWaiting_);
    }
    callRecordsWaiting_->setText(text);
    callRecordsWaiting_->setVisible(!text.isEmpty());
}

void TMainForm::RegisterAccountCodes() {
    accountCodesHost_ = std::make_unique<MainWindowAccountCodesHost>(MainWindowAccountCodesHost::Parts{
        .database = database_,
        .config = config_,
        .prompts = prompts_,
        .lang = *langText_,
        .services = *services_,
        .console = *consolePart_,
    });
    accountCodesHost_->RegisterDialog(windowFactory_);
}

} // namespace rudavi
