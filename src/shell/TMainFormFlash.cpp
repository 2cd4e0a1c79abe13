// The main window's firmware-load command.
#include "link/E2promTransfer.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/TGravaFlash.h"
#include "shell/TMainForm.h"

namespace rudavi {

namespace {

// The loader's window is the port's first reader for as long as it exists.
class FlashReaderScope {
public:
    FlashReaderScope(MainWindowLinkControl& link, PortByteReader& reader) : link_(link) {
        link_.SetFlashLoader(&reader);
    }
    ~FlashReaderScope() { link_.SetFlashLoader(nullptr); }
    FlashReaderScope(const FlashReaderScope&) = delete;
    FlashReaderScope& operator=(const FlashReaderScope&) = delete;

private:
    MainWindowLinkControl& link_;
};

} // namespace

// lang-texts: GravaFlash 0, 24..26

int TMainForm::FlashLoadRefusal() const {
    // The loader reopens the port at the boot loader's speed and keeps it until it closes: a link, a
    // link-up, a transfer or a modem call on that port would be cut and its frames taken for the boot
    // loader's answers.
    if (ModemMode()) return 26;
    if (OpenLink()) return 24;
    if ((transfer_ && transfer_->transferMode != 0) || flags_.e2pRelayActive || flags_.msgRelayActive)
        return 25;
    return 0;
}

void TMainForm::UpdateFlashLoadMenu() {
    SetItemEnabled("cargadaflash1", IsSerialMaster() && FlashLoadRefusal() == 0);
}

void TMainForm::cargadaflash1Click() {
    if (const int refusal = FlashLoadRefusal()) {
        prompts_.Error(Lang().GetLangText(refusal, LangSection::GravaFlash),
                       Lang().GetLangText(0, LangSection::GravaFlash));
        UpdateFlashLoadMenu();
        return;
    }
    bool completed = false;
    {
        TGravaFlash dialog(linkControl_->ComPort1, Lang(), prompts_, Files(), folder_.Root(), config_.Model(),
                           this);
        FlashReaderScope reading(*linkControl_, dialog);
        RunModal(dialog);
        // A window the modal run left open closes now, giving the port back.
        if (dialog.isVisible()) dialog.done(QDialog::Accepted);
        completed = dialog.Completed();
    }
    if (completed) Mensagenspartida1Click();
}

} // namespace rudavi
