// What the post and messages windows need of the main window: the tray icon that points to them, the
// link object, the facilities window's command queue, the billing clients and the console network,
// and the teardown of a listening link. The main window's MainWindowShellServices implements it; tests
// record the calls.
// User-interface thread.
#pragma once

#include "link/ShellServices.h"

#include <QByteArray>
#include <cstdint>

namespace rudavi {

class ConsoleNetwork;
class PabxLink;

class TextWindowHost {
public:
    virtual ~TextWindowHost() = default;
    // The icon the tray shows now, 0 when hidden.
    virtual int TrayIconState() const = 0;
    virtual void SetTrayIconState(int icon, bool replace) = 0;
    virtual PabxLink* CurrentLink() = 0;
    // The facilities window's command queue (`QueueFacilityCommand`).
    virtual void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t tag) = 0;
    // The billing clients are told that the exchange is back (`GreetBillingClients`).
    virtual void GreetBillingClients() = 0;
    // Ends listening to the exchange's start-up report: hides the status icons Image3, Image4 and
    // Image5, closes the serial port when open and removes a link object (reply timer off).
    virtual void StopListening() = 0;
    virtual ConsoleNetwork& Network() = 0;
};

} // namespace rudavi
