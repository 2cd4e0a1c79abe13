// MainWindowAccountCodesHost: the main window as the account-code dialogs see it (AccountCodesHost):
// the register's components on the main database "rudavi.mdb" (`CContaT`, `CContaQuery`, `CContaSrc`,
// held here for the run), the image, the texts, the boxes, modal windows through the main window's
// RunModal, and the facility queue. Owned by the main window, which registers the account-code dialog
// (TCodConta, the facilities window's account-code button) with its window factory through it.
// User-interface thread.
#pragma once

#include "billing/AccountCodes.h"
#include "billing/AccountCodesHost.h"

namespace rudavi {

class TMainForm;
class WindowFactory;

class MainWindowAccountCodesHost : public AccountCodesHost {
public:
    explicit MainWindowAccountCodesHost(TMainForm& form);

    // The account-code dialog; a database that cannot be opened is reported and no dialog is made.
    void RegisterDialog(WindowFactory& factory);

    AccountCodeTables& AccountCodes() override { return tables_; }
    const PabxConfig& Config() const override;
    const LangText& Lang() const override;
    Prompts& Boxes() override;
    int RunModal(QDialog& dialog) override;
    void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) override;

private:
    TMainForm& form_;
    AccountCodeTables tables_;
};

} // namespace rudavi
