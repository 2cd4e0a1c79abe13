#pragma once
// What the configuration image transfer needs of the main window beyond the link's own services: the
// station's role and extension number, the refresh command, the reports menu, the console network's
// image hand-out, and the replay of the call records kept during the link-up. The main window's
// MainWindowShellServices implements it; tests record it.
#include <QString>

namespace rudavi {

class PabxLink;

class E2promTransferHost {
public:
    virtual ~E2promTransferHost() = default;
    // Set on the PC wired to the exchange (the settings' serial-master flag).
    virtual bool IsSerialMaster() const = 0;
    // Set while the link runs over a modem line.
    virtual bool ModemMode() const = 0;
    // This station's own extension number, the settings' "id" text (empty when none).
    virtual QString StationId() const = 0;
    // The refresh command (`RestauraTela1Click`): the console views are brought up to date.
    virtual void RestauraTela1Click() = 0;
    // Enables the reports menu item (`Relatrios1`).
    virtual void EnableReportsMenu() = 0;
    // The console network gives the client stations the new image, or a notice of it.
    virtual void SendE2pToClients() = 0;
    // Hands the call records kept while call capture was off to call accounting (the dispatcher's
    // `ReplayBilhetes`).
    virtual void ReplayBilhetes(PabxLink& link) = 0;
};

} // namespace rudavi
