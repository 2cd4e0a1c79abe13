// The operator console's windows and dialogs in the main window's window factory: the dial pad (kept
// for the run as the dial window: the typed keys and the hook key reach it) and the quick transfer; the
// facilities window, made at its first use and kept for the run - the console hands it the exchange's
// clock, facility results and controls, its buttons' dialogs come from the window factory and a button
// whose dialog has no maker there stays disabled; and the small facility dialogs (the password changes,
// the extension lock, the mobile extension, the divert, follow-me and overflow, the recorded messages
// and the greeting), each made for one use. All of them reach the main window through the console's
// host.
#include "console/MessageDialog.h"
#include "console/OperatorConsole.h"
#include "console/TDesvio.h"
#include "console/TDial.h"
#include "console/TEditSenha.h"
#include "console/TFacilidades.h"
#include "console/TMensagem.h"
#include "console/TMsgSaud.h"
#include "console/TRamMovel.h"
#include "console/TRamalDlg.h"
#include "console/TSigChoose.h"
#include "console/TSigameExt.h"
#include "console/TTransb.h"
#include "console/TTransf.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowImageCommands.h"

#include <QComboBox>

#include <optional>
#include <utility>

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

// The facilities window as the console sees it from the start: whatever the exchange hands the window
// goes to the window made now if it was not yet, so that the window shows it when it first opens (the
// clock dialog and the result boxes open as they would from a window made at start-up).
class FacilitiesOnFirstUse : public FacilitiesWindow {
public:
    explicit FacilitiesOnFirstUse(std::function<TFacilidades&()> window) : window_(std::move(window)) {}
    void OnFacilityData(const QByteArray& data) override { window_().OnFacilityData(data); }
    void ShowFacilityResult(uint8_t result, uint32_t kind) override {
        window_().ShowFacilityResult(result, kind);
    }
    void SendHookOff(uint8_t result) override { window_().SendHookOff(result); }
    void OnMensagemReply(uint8_t result) override { window_().OnMensagemReply(result); }
    void CheckFacilityButton(FacilityButton button) override { window_().CheckFacilityButton(button); }
    void SetWakeUpKind(int index) override { window_().SetWakeUpKind(index); }
    void SetWakeUpTime(const QString& text) override { window_().SetWakeUpTime(text); }
    void SetTransferText(const QString& text) override { window_().SetTransferText(text); }

private:
    std::function<TFacilidades&()> window_;
};

} // namespace

// ---- the dial pad and the quick transfer ----------------------------------------------------------

// lang-texts: GMss 1, 2, 23..25, Menu 52, Facilidades 44, 45, 78, Senha 5
void MainWindowConsole::CreateDialWindows() {
    dialWindowsRegistered_ = true;
    const auto texts = parts_.services.Texts();
    // The dial pad itself is made at its first use (OwnDialPad); from now on it can be, which the menu
    // items learn with the quick transfer's registration.
    parts_.factory.RegisterDialog(ModalDialog::Transf,
                                  [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
                                      return std::make_unique<TTransf>(host_, texts, parts_.prompts, parent);
                                  });
}

DialWindow* MainWindowConsole::OwnDialPad() {
    if (!dialPad_ && dialWindowsRegistered_)
        dialPad_ = std::make_unique<TDial>(host_, parts_.services.Texts(), &parts_.window);
    return dialPad_.get();
}

// ---- the facilities window ------------------------------------------------------------------------

void MainWindowConsole::RegisterFacilitiesWindow() {
    facilitiesUse_ =
        std::make_unique<FacilitiesOnFirstUse>([this]() -> TFacilidades& { return Facilidades(); });
    console_->SetFacilitiesWindow(facilitiesUse_.get());
    parts_.factory.RegisterWindow(ConsoleWindow::Facilidades,
                                  [this](QWidget*) -> QWidget* { return &Facilidades(); });
}

// lang-texts: Facilidades 0..3, 5..74, 76..78, 81..83, GMss 1..3, Senha 5, 12..14, DHora 0..3
TFacilidades& MainWindowConsole::Facilidades() {
    if (facilidades_) return *facilidades_;
    facilidades_ = std::make_unique<TFacilidades>(
        host_, [this]() -> FacilityQueue& { return Facilities(); }, parts_.services.Texts(), parts_.prompts,
        parts_.notices, &parts_.window);
    if (status_) facilidades_->ConnectStatus(*status_);
    facilidades_->RunModal = [this](QDialog& dialog) { return parts_.services.RunModal(dialog); };
    facilidades_->CanOpenDialog = [this](FacilityDialog dialog) {
        const std::optional<ModalDialog> made = FactoryDialog(dialog);
        return made && parts_.factory.CanMakeDialog(*made);
    };
    facilidades_->OpenDialog = [this](FacilityDialog dialog) {
        const std::optional<ModalDialog> made = FactoryDialog(dialog);
        if (!made) return;
        const MadeDialog opened = parts_.factory.MakeDialog(*made, facilidades_.get());
        if (!opened) return;
        // The message dialog hears the exchange's results while it shows; the window lets go of it
        // before it is freed, so that a late result finds nobody.
        if (opened.message) facilidades_->SetMessageDialog(opened.message);
        parts_.services.RunModal(*opened.window);
        if (opened.message) facilidades_->SetMessageDialog(nullptr);
    };
    // The switch times live in the image: after the programming password the whole image goes to the
    // exchange, as the menu's write sends it (a client station through its server station).
    facilidades_->StartE2promWrite = [this] {
        if (imageCommands_) imageCommands_->WriteImageToExchange();
    };
    return *facilidades_;
}

// ---- the small facility dialogs -------------------------------------------------------------------

// lang-texts: GMss 1, 2, Senha 4..6, 8..11, IniCfg 24, PrgCfgRg 55, 64, PrgCfgOp 53, PrgCfgTf 42, Menu 73
// lang-texts: Facilidades 8, 25, 26, 43..46, 52..54, 59..61, 74, 76..78, 81, 84..86
void MainWindowConsole::RegisterFacilityDialogs() {
    const FacilityDialogBase::Texts texts = parts_.services.Texts();
    const auto reg = [this](ModalDialog dialog, WindowFactory::DialogMaker maker) {
        parts_.factory.RegisterDialog(dialog, std::move(maker));
    };
    // The password changes: the programming password (mode 0), the modem's (1), the lock's (2).
    using Variant = std::pair<ModalDialog, int>;
    for (const auto& [dialog, mode] :
         {Variant{ModalDialog::EditSenhaProgramacao, 0}, Variant{ModalDialog::EditSenhaModem, 1},
          Variant{ModalDialog::EditSenhaCadeado, 2}})
        reg(dialog, [this, texts, mode = mode](QWidget* parent) -> std::unique_ptr<QDialog> {
            auto made = std::make_unique<TEditSenha>(host_, texts, parts_.prompts, parent);
            made->Mode = mode;
            return made;
        });
    reg(ModalDialog::RamalDlg, [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
        auto made = std::make_unique<TRamalDlg>(host_, texts, parts_.prompts, parent);
        if (status_) made->ConnectStatus(*status_);
        return made;
    });
    reg(ModalDialog::RamMovel, [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TRamMovel>(host_, texts, parts_.prompts, parent);
    });
    reg(ModalDialog::SigameExt, [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TSigameExt>(host_, texts, parts_.prompts, parent);
    });
    reg(ModalDialog::SigChoose,
        [texts](QWidget* parent) { return std::make_unique<TSigChoose>(texts, parent); });
    reg(ModalDialog::Transb, [this, texts](QWidget* parent) -> std::unique_ptr<QDialog> {
        auto made = std::make_unique<TTransb>(host_, texts, parts_.prompts, parent);
        // It starts at the overflow the facilities window shows.
        made->Current = Facilidades().EBtransb->currentText();
        return made;
    });
    for (const auto& [dialog, divert] :
         {Variant{ModalDialog::Desvio, 1}, Variant{ModalDialog::SigameInterno, 0}})
        reg(dialog, [this, texts, divert = divert](QWidget* parent) -> std::unique_ptr<QDialog> {
            auto made = std::make_unique<TDesvio>(host_, texts, parts_.prompts, parent);
            made->IsDivert = uint8_t(divert);
            return made;
        });
    for (const auto& [dialog, kind] :
         {Variant{ModalDialog::MensagemTelefone, 1}, Variant{ModalDialog::MensagemMusica, 0}})
        reg(dialog, [this, texts, kind = kind](QWidget* parent) {
            return std::make_unique<TMensagem>(host_, texts, parts_.prompts, kind, parent);
        });
    reg(ModalDialog::MsgSaud,
        [this, texts](QWidget* parent) { return std::make_unique<TMsgSaud>(host_, texts, parent); });
}

} // namespace rudavi
