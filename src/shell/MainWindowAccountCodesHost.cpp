#include "shell/MainWindowAccountCodesHost.h"

#include "billing/TCodConta.h"
#include "config/Prompts.h"
#include "db/EDatabaseError.h"
#include "settings/ProgramName.h"
#include "shell/TMainForm.h"

namespace rudavi {

MainWindowAccountCodesHost::MainWindowAccountCodesHost(TMainForm& form)
    : form_(form), tables_(form.Database()) {}

void MainWindowAccountCodesHost::RegisterDialog(WindowFactory& factory) {
    factory.RegisterDialog(ModalDialog::CodConta, [this](QWidget* parent) -> std::unique_ptr<QDialog> {
        try {
            return std::make_unique<TCodConta>(*this, parent);
        } catch (const EDatabaseError& error) {
            Boxes().Error(error.Message(), kProgramCaption);
            return nullptr;
        }
    });
}

const PabxConfig& MainWindowAccountCodesHost::Config() const {
    return form_.Config();
}

const LangText& MainWindowAccountCodesHost::Lang() const {
    return form_.Lang();
}

Prompts& MainWindowAccountCodesHost::Boxes() {
    return form_.Boxes();
}

int MainWindowAccountCodesHost::RunModal(QDialog& dialog) {
    return form_.RunModal ? form_.RunModal(dialog) : dialog.exec();
}

void MainWindowAccountCodesHost::QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) {
    form_.QueueFacilityCommand(command, data, tag);
}

void TMainForm::RegisterAccountCodes() {
    accountCodesHost_ = std::make_unique<MainWindowAccountCodesHost>(*this);
    accountCodesHost_->RegisterDialog(windowFactory_);
}

} // namespace rudavi
