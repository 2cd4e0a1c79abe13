#include "shell/MainWindowFlashLoader.h"

#include "settings/StationSettings.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "link/E2promTransfer.h"
#include "link/TransferFlags.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowExchangeUtilities.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/TGravaFlash.h"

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

int MainWindowFlashLoader::FlashLoadRefusal() const {
    // The loader reopens the port at the boot loader's speed and keeps it until it closes: a link, a
    // link-up, a transfer or a modem call on that port would be cut and its frames taken for the boot
    // loader's answers.
    if (parts_.link.ModemMode()) return 26;
    if (parts_.link.Link()) return 24;
    if (parts_.transfer.transferMode != 0 || parts_.flags.e2pRelayActive || parts_.flags.msgRelayActive)
        return 25;
    return 0;
}

void MainWindowFlashLoader::UpdateFlashLoadMenu() {
    parts_.chrome.SetItemEnabled("cargadaflash1",
                                 parts_.settings.IsServerStation() && FlashLoadRefusal() == 0);
}

void MainWindowFlashLoader::cargadaflash1Click() {
    const LangText& lang = parts_.lang;
    if (const int refusal = FlashLoadRefusal()) {
        parts_.prompts.Error(lang.GetLangText(refusal, LangSection::GravaFlash),
                             lang.GetLangText(0, LangSection::GravaFlash));
        UpdateFlashLoadMenu();
        return;
    }
    bool completed = false;
    {
        TGravaFlash dialog(parts_.link.ComPort1, lang, parts_.prompts, parts_.files, parts_.folder.Root(),
                           parts_.config.Model(), parts_.window);
        FlashReaderScope reading(parts_.link, dialog);
        parts_.services.RunModal(dialog);
        // A window the modal run left open closes now, giving the port back.
        if (dialog.isVisible()) dialog.done(QDialog::Accepted);
        completed = dialog.Completed();
    }
    if (completed) parts_.utilities.Mensagenspartida1Click();
}

} // namespace rudavi
