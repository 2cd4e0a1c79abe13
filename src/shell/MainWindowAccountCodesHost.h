// MainWindowAccountCodesHost: the main window as the account-code dialogs see it (AccountCodesHost),
// built from the named parts it uses (Parts): the register's components on the main database
// "rudavi.mdb" (`CContaT`, `CContaQuery`, `CContaSrc`, held here for the run), the image, the texts,
// the boxes, modal windows through the main window's modal runner, and the facility queue. Owned by the
// main window, which registers the account-code dialog (TCodConta, the facilities window's account-code
// button) with its window factory through it. User-interface thread.
#pragma once

#include "billing/AccountCodes.h"
#include "billing/AccountCodesHost.h"
#include "shell/MainWindowServices.h"

namespace rudavi {

class MainWindowConsole;
class TDaoDatabase;
class WindowFactory;

class MainWindowAccountCodesHost : public AccountCodesHost {
public:
    // What the dialogs are lent of the main window. The texts, the modal runner and the queue are asked
    // for at each call: the language file is opened again when the language changes, tests replace the
    // modal runner after the window is made, and a test's timer makes the facility queue anew.
    struct Parts {
        // The main database: the register's components are opened on it.
        TDaoDatabase& database;
        const PabxConfig& config;
        Prompts& prompts;
        const LangText& lang;
        // The modal runner.
        const MainWindowServices& services;
        // The console's facility queue.
        MainWindowConsole& console;
    };
    explicit MainWindowAccountCodesHost(Parts parts);

    // The account-code dialog; a database that cannot be opened is reported and no dialog is made.
    void RegisterDialog(WindowFactory& factory);

    AccountCodeTables& AccountCodes() override { return tables_; }
    const PabxConfig& Config() const override { return parts_.config; }
    const LangText& Lang() const override { return parts_.lang; }
    Prompts& Boxes() override { return parts_.prompts; }
    int RunModal(QDialog& dialog) override { return parts_.services.RunModal(dialog); }
    void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) override;

private:
    Parts parts_;
    AccountCodeTables tables_;
};

} // namespace rudavi
