// PasswordPrompt: the exchange's password dialog as the commands it guards see it (the configuration
// write, the voice-message sending, the console's protected keys). The caller picks the dialog's
// mode, shows it modally and goes on only when it ends with OK; the dialog itself has the exchange
// check the digits. The console's password dialog (TSenha) implements it; the main window hands it to
// the guarded commands. User-interface thread, from the event loop.
#pragma once

#include <QString>

namespace rudavi {

class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;

    // The password dialog is in the program: the commands it guards may be offered.
    virtual bool PasswordAvailable() const = 0;
    // Shows the dialog modally in `mode` (0: the programming password); true when it ended with OK.
    virtual bool AskPassword(int mode) = 0;
    // The digits typed at the last showing that ended with OK: what the callers of the entry mode (3)
    // send to the exchange themselves.
    virtual QString Entry() const { return {}; }
};

} // namespace rudavi
