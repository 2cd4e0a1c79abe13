// The main window's share of the console's dial pad and quick transfer: the pad is made with the main
// window and kept for the run as its dial window (the typed keys and the hook key reach it), and the
// quick-transfer dialog comes from the window factory for each press of its key. Both reach the main
// window through one host built from the named parts they use.
#include "console/TDial.h"
#include "console/TTransf.h"
#include "shell/MainWindowDialHost.h"
#include "shell/MainWindowServices.h"
#include "shell/TMainForm.h"

namespace rudavi {

// ---- the dial pad and the quick transfer ----------------------------------------------------------

// lang-texts: GMss 1, 2, 23..25, Menu 52, Facilidades 44, 45, 78, Senha 5
void TMainForm::CreateDialWindows() {
    dialHost_ = std::make_unique<MainWindowDialHost>(MainWindowDialHost::Parts{
        .config = config_,
        .services = Services(),
        .padArea = [this] { return WorkArea(); },
    });
    dialPad_ = std::make_unique<TDial>(
        *dialHost_,
        [this](int number, LangSection section) {
            return langText_ ? langText_->GetLangText(number, section) : QString();
        },
        this);
    programDialPad_ = dialPad_.get();
    SetDialWindow(nullptr);
    windowFactory_.RegisterDialog(ModalDialog::Transf, [this](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<TTransf>(
            *dialHost_,
            [this](int number, LangSection section) {
                return langText_ ? langText_->GetLangText(number, section) : QString();
            },
            prompts_, parent);
    });
}

} // namespace rudavi
