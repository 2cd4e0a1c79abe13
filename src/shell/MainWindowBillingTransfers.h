// MainWindowBillingTransfers: the main window as the billing copy between the stations sees it
// (BillingTransferHost) - the billing files of the program folder and the station table's rights on
// the server station, the chooser, the query commands and the working copy on a client station - and
// the copy's handlers, installed into the main window's network. Owned by the main window, made after
// its network messages and gone before them. User-interface thread; called from inside the sockets'
// reads, so its windows and boxes are queued.
#pragma once

#include "network/BillingTransferHost.h"
#include "network/NetBillingTransfers.h"

namespace rudavi {

class TMainForm;

class MainWindowBillingTransfers : public BillingTransferHost {
public:
    explicit MainWindowBillingTransfers(TMainForm& form);

    // ---- BillingTransferHost
    QStringList ListBillingFiles() override;
    bool LookupBillingRight(uint8_t station) override;
    bool LookupPrivilege(uint8_t station) override;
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
    TMainForm& form_;
    NetBillingTransfers transfers_;
};

} // namespace rudavi
