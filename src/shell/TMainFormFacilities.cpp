// The main window's share of the facilities window: the window is made with the main window and kept
// for the run. The console hands it the exchange's clock, the facility results and the controls the
// status events set; the window factory gives it to the facilities key; its buttons' dialogs come from
// the window factory, and a button whose dialog has no maker there stays disabled.
#include "console/MessageDialog.h"
#include "console/TFacilidades.h"
#include "link/E2promTransfer.h"
#include "shell/QtLinkNotices.h"
#include "shell/TMainForm.h"

#include <optional>

namespace rudavi {

namespace {

// The window factory's dialog for each button of the facilities window.
std::optional<ModalDialog> FactoryDialog(FacilityDialog dialog) {
    switch (dialog) {
    case FacilityDialog::MobileExtension:
        return ModalDialog::RamMovel;
    case FacilityDialog::ExternalFollowMe:
        return ModalDialog::SigameExt;
    case FacilityDialog::AccountCodes:
        return ModalDialog::CodConta;
    // ---- the password, lock and message dialogs
    case FacilityDialog::ModemPassword:
        return ModalDialog::EditSenhaModem;
    case FacilityDialog::ProgrammingPasswordChange:
        return ModalDialog::EditSenhaProgramacao;
    case FacilityDialog::LockPasswordChange:
        return ModalDialog::EditSenhaCadeado;
    case FacilityDialog::ExtensionLock:
        return ModalDialog::RamalDlg;
    case FacilityDialog::OperatorMessage:
        return ModalDialog::MensagemTelefone;
    case FacilityDialog::HoldMusicMessage:
        return ModalDialog::MensagemMusica;
    }
    return std::nullopt;
}

} // namespace

// lang-texts: Facilidades 0..3, 5..74, 76..78, 81..83, GMss 1..3, Senha 5, 12..14, DHora 0..3
void TMainForm::CreateFacilitiesWindow() {
    facilidades_ = std::make_unique<TFacilidades>(
        consoleHost_, [this]() -> FacilityQueue& { return Facilities(); },
        [this](int number, LangSection section) {
            return langText_ ? langText_->GetLangText(number, section) : QString();
        },
        prompts_, *notices_, this);
    facilidades_->RunModal = [this](QDialog& dialog) { return RunModal(dialog); };
    facilidades_->CanOpenDialog = [this](FacilityDialog dialog) {
        const std::optional<ModalDialog> made = FactoryDialog(dialog);
        return made && windowFactory_.CanMakeDialog(*made);
    };
    facilidades_->OpenDialog = [this](FacilityDialog dialog) {
        const std::optional<ModalDialog> made = FactoryDialog(dialog);
        if (!made) return;
        const MadeDialog opened = windowFactory_.MakeDialog(*made, facilidades_.get());
        if (!opened) return;
        // The message dialog hears the exchange's results while it shows; the window lets go of it
        // before it is freed, so that a late result finds nobody.
        if (opened.message) facilidades_->SetMessageDialog(opened.message);
        RunModal(*opened.window);
        if (opened.message) facilidades_->SetMessageDialog(nullptr);
    };
    // The switch times live in the image: after the programming password the whole image goes to the
    // exchange, as the menu's write sends it (a client station through its server station).
    facilidades_->StartE2promWrite = [this] { WriteImageToExchange(); };
    console_->SetFacilitiesWindow(facilidades_.get());
    windowFactory_.RegisterWindow(ConsoleWindow::Facilidades,
                                  [this](QWidget*) -> QWidget* { return facilidades_.get(); });
}

} // namespace rudavi
