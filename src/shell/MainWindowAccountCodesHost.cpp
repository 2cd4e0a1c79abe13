#include "shell/MainWindowAccountCodesHost.h"

#include "billing/TCodConta.h"
#include "config/Prompts.h"
#include "db/EDatabaseError.h"
#include "settings/ProgramName.h"
#include "shell/WindowFactory.h"

#include <QDialog>

namespace rudavi {

MainWindowAccountCodesHost::MainWindowAccountCodesHost(Parts parts)
    : parts_(std::move(parts)), tables_(parts_.database) {}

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
    return parts_.config;
}

const LangText& MainWindowAccountCodesHost::Lang() const {
    return parts_.lang;
}

Prompts& MainWindowAccountCodesHost::Boxes() {
    return parts_.prompts;
}

int MainWindowAccountCodesHost::RunModal(QDialog& dialog) {
    return parts_.services.RunModal(dialog);
}

void MainWindowAccountCodesHost::QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) {
    parts_.queueFacilityCommand(command, data, tag);
}

} // namespace rudavi
