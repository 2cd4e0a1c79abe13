/*
 * Lends the account-code dialog its parts of the main window. It opens the register's tables on
 * the main database when the host is made, registers a factory for the dialog that turns a
 * database failure into an error box, and passes the dialog's facility commands to the console's
 * queue.
 */
#include "shell/MainWindowAccountCodesHost.h"

#include "billing/TCodConta.h"
#include "config/Prompts.h"
#include "console/FacilityQueue.h"
#include "db/EDatabaseError.h"
#include "settings/ProgramName.h"
#include "shell/MainWindowConsole.h"
#include "shell/WindowFactory.h"

#include <QDialog>

namespace rudavi {

// tables_ is declared after parts_ and so is built after it; it reads parts_.database, which is
// already set at that point.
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

// The queue is looked up through the console at each call rather than held.
void MainWindowAccountCodesHost::QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) {
    parts_.console.Facilities().QueueFacilityCommand(command, data, tag);
}

} // namespace rudavi
