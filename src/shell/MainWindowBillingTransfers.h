// MainWindowBillingTransfers: the billing copy between the stations (BillingTransferHost), built from the
// parts it uses - on the server station the billing files of the program folder and the image's
// extension numbers (the rights are the network's own gate's); on a client station call accounting's chooser,
// query commands and working copy, and the waiting window for the server station - and the copy's handlers,
// installed into the console network. Owned by the main window, made after its network messages and its
// call accounting and gone before them. User-interface thread; called from inside the sockets' reads, so
// its windows and boxes are queued.
#pragma once

#include "network/BillingTransferHost.h"
#include "network/NetBillingTransfers.h"
#include "settings/ProgramFolder.h"

namespace rudavi {

class CallAccountingService;
class LinkTexts;
class MainWindowNetwork;
class PabxConfig;

class MainWindowBillingTransfers : public BillingTransferHost {
public:
    struct Parts {
        // The network part: its service, its error box with the program's caption (from the event loop)
        // and the wait for the server station.
        MainWindowNetwork& network;
        CallAccountingService& accounting;
        const PabxConfig& config;
        const ProgramFolder& folder;
        // The language texts (the file is opened again when the language changes).
        const LinkTexts& texts;
    };
    explicit MainWindowBillingTransfers(Parts parts);

    // ---- BillingTransferHost
    QStringList ListBillingFiles() override;
    QString ExtensionOfStation(uint8_t station) const override;
    QString ProgramFile(const QString& name) const override;
    void ParseBillingChoice(const QString& entry) override;
    void OpenBillingQuery() override;
    void OpenCallsQuery() override;
    void CloseClientCopy() override;
    void AcceptBillingCopy(bool full) override;
    void CloseServerWait() override;
    void ShowError(const QString& text) override;
    QString LangText(int number, int section) const override;

private:
    Parts parts_;
    NetBillingTransfers transfers_;
};

} // namespace rudavi
