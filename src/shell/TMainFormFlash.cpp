// The main window's firmware-load command.
#include "shell/TGravaFlash.h"
#include "shell/TMainForm.h"

namespace rudavi {

namespace {

// The loader's window is the port's first reader for as long as it exists.
class FlashReaderScope {
public:
    FlashReaderScope(TMainForm& form, PortByteReader& reader) : form_(form) { form_.SetFlashLoader(&reader); }
    ~FlashReaderScope() { form_.SetFlashLoader(nullptr); }
    FlashReaderScope(const FlashReaderScope&) = delete;
    FlashReaderScope& operator=(const FlashReaderScope&) = delete;

private:
    TMainForm& form_;
};

} // namespace

void TMainForm::cargadaflash1Click() {
    bool completed = false;
    {
        TGravaFlash dialog(ComPort1, Lang(), prompts_, Files(), folder_.Root(), config_.Model(), this);
        FlashReaderScope reading(*this, dialog);
        RunModal(dialog);
        // A window the modal run left open closes now, giving the port back.
        if (dialog.isVisible()) dialog.done(QDialog::Accepted);
        completed = dialog.Completed();
    }
    if (completed) Mensagenspartida1Click();
}

} // namespace rudavi
