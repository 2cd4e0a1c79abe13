// The main window's share of the console's dial pad: made with the main window and kept for the run as
// its dial window (the typed keys and the hook key reach it), reaching the main window through its host.
#include "console/TDial.h"
#include "shell/MainWindowDialHost.h"
#include "shell/TMainForm.h"

namespace rudavi {

// ---- MainWindowDialHost ---------------------------------------------------------------------------

PabxLink* MainWindowDialHost::CurrentLink() {
    return form_.Link();
}

const PabxConfig& MainWindowDialHost::Config() const {
    return form_.Config();
}

QRect MainWindowDialHost::PadArea() const {
    // The central widget holds the window area and the softkey bar; the status bar lies below it.
    const QWidget* client = form_.centralWidget();
    if (!client) return {};
    return {client->mapToGlobal(QPoint(0, 0)), client->size()};
}

// ---- the dial pad ---------------------------------------------------------------------------------

// lang-texts: GMss 23..25
void TMainForm::CreateDialWindows() {
    dialHost_ = std::make_unique<MainWindowDialHost>(*this);
    dialPad_ = std::make_unique<TDial>(
        *dialHost_,
        [this](int number, LangSection section) {
            return langText_ ? langText_->GetLangText(number, section) : QString();
        },
        this);
    programDialPad_ = dialPad_.get();
    SetDialWindow(nullptr);
}

} // namespace rudavi
