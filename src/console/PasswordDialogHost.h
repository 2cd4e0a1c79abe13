// What the password dialog needs of the main window: the link object it sends the digits through and
// whether the station reaches the exchange through the modem (the programming password then carries
// another prefix). The main window provides it; tests give their own. User-interface thread.
#pragma once

namespace rudavi {

class PabxLink;

class PasswordDialogHost {
public:
    virtual ~PasswordDialogHost() = default;
    // Null while no link is open.
    virtual PabxLink* CurrentLink() = 0;
    virtual bool ModemMode() const = 0;
};

} // namespace rudavi
