// The main window's share of the console's small facility dialogs: the password changes, the
// extension lock, the mobile extension, the divert, follow-me and overflow, the recorded messages and
// the greeting are made by the window factory, each for one use, and reach the main window through one
// host built from the named parts they use. The keys and the facilities window's buttons open them through
// the factory.
#include "console/TDesvio.h"
#include "console/TEditSenha.h"
#include "console/TFacilidades.h"
#include "console/TMensagem.h"
#include "console/TMsgSaud.h"
#include "console/TRamMovel.h"
#include "console/TRamalDlg.h"
#include "console/TSigChoose.h"
#include "console/TSigameExt.h"
#include "console/TTransb.h"
#include "link/PabxDispatcher.h"
#include "shell/MainWindowFacilityDialogHost.h"
#include "shell/MainWindowServices.h"
#include "shell/TMainForm.h"

#include <QComboBox>
#include <utility>

namespace rudavi {

// ---- the dialogs in the window factory ------------------------------------------------------------

// lang-texts: GMss 1, 2, Senha 4..6, 8..11, IniCfg 24, PrgCfgRg 55, 64, PrgCfgOp 53, PrgCfgTf 42, Menu 73
// lang-texts: Facilidades 8, 25, 26, 43..46, 52..54, 59..61, 74, 76..78, 81, 84..86
void TMainForm::RegisterFacilityDialogs() {
    facilityDialogHost_ = std::make_unique<MainWindowFacilityDialogHost>(MainWindowFacilityDialogHost::Parts{
        .config = config_,
        .tables = tables_,
        .services = Services(),
        // The queue and the password dialog are looked up at each use: a test's timer makes the queue
        // anew, and a test may put its own password dialog in place.
        .facilities = [this]() -> FacilityQueue& { return Facilities(); },
        .setHookState = [this](uint8_t state) { SetHookState(state); },
        .recomputeExtensionState =
            [this](PabxLink& link, uint8_t code) {
                Dispatcher().Status().RecomputeExtensionState(link, code);
            },
        .password = [this]() -> PasswordPrompt& { return Password(); },
    });
    const FacilityDialogBase::Texts texts = [this](int number, LangSection section) {
        return langText_ ? langText_->GetLangText(number, section) : QString();
    };
    const auto reg = [this](ModalDialog dialog, WindowFactory::DialogMaker maker) {
        windowFactory_.RegisterDialog(dialog, std::move(maker));
    };
    // The password changes: the programming password (mode 0), the modem's (1), the lock's (2).
    using Variant = std::pair<ModalDialog, int>;
    for (const auto& [dialog, mode] :
         {Variant{ModalDialog::EditSenhaProgramacao, 0}, Variant{ModalDialog::EditSenhaModem, 1},
          Variant{ModalDialog::EditSenhaCadeado, 2}})
        reg(dialog, [this, texts, mode = mode](QWidget* parent) -> std::unique_ptr<QDialog> {
            auto made = std::make_unique<TEditSenha>(*facilityDialogHost_, texts, prompts_, parent);
            made->Mode = mode;
            return made;
        });
    reg(ModalDialog::RamalDlg, [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TRamalDlg>(*facilityDialogHost_, texts, prompts_, parent);
    });
    reg(ModalDialog::RamMovel, [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TRamMovel>(*facilityDialogHost_, texts, prompts_, parent);
    });
    reg(ModalDialog::SigameExt, [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TSigameExt>(*facilityDialogHost_, texts, prompts_, parent);
    });
    reg(ModalDialog::SigChoose,
        [texts](QWidget* parent) { return std::make_unique<TSigChoose>(texts, parent); });
    reg(ModalDialog::Transb, [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
        auto made = std::make_unique<TTransb>(*facilityDialogHost_, texts, prompts_, parent);
        // It starts at the overflow the facilities window shows.
        if (facilidades_) made->Current = facilidades_->EBtransb->currentText();
        return made;
    });
    for (const auto& [dialog, divert] :
         {Variant{ModalDialog::Desvio, 1}, Variant{ModalDialog::SigameInterno, 0}})
        reg(dialog, [this, texts, divert = divert](QWidget* parent) -> std::unique_ptr<QDialog> {
            auto made = std::make_unique<TDesvio>(*facilityDialogHost_, texts, prompts_, parent);
            made->IsDivert = uint8_t(divert);
            return made;
        });
    for (const auto& [dialog, kind] :
         {Variant{ModalDialog::MensagemTelefone, 1}, Variant{ModalDialog::MensagemMusica, 0}})
        reg(dialog, [this, texts, kind = kind](QWidget* parent) {
            return std::make_unique<TMensagem>(*facilityDialogHost_, texts, prompts_, kind, parent);
        });
    reg(ModalDialog::MsgSaud, [this, texts](QWidget* parent) {
        return std::make_unique<TMsgSaud>(*facilityDialogHost_, texts, parent);
    });
}

} // namespace rudavi
