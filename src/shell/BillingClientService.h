// BillingClientService: the service socket (`ServerTarifador`) that hands the exchange's call records
// to an outside billing program, as the main window and its settings dialog start, stop and ask after
// it. The console network implements it, in the same object as its other interfaces; the main window
// hands that object out. User-interface thread.
#pragma once

#include "settings/StationSettings.h"

namespace rudavi {

class BillingClientService {
public:
    virtual ~BillingClientService() = default;

    virtual bool BillingServerActive() const = 0;
    // The port the service listens on while active.
    virtual int BillingServerPort() const = 0;
    // A billing program is connected.
    virtual bool BillingServerHasConnections() const = 0;
    virtual void OpenBillingServer(int port) = 0;
    virtual void CloseBillingServer() = 0;
    // At the link's opening the service socket follows the settings (network, service flag, port).
    virtual void ApplyBillingServerSettings(const StationSettings& settings) = 0;
    // The connected billing programs are told that the exchange is back (`GreetBillingClients`).
    virtual void GreetBillingClients() = 0;
};

} // namespace rudavi
