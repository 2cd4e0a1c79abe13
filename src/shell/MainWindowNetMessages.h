// MainWindowNetMessages: the main window as the console network's message handlers see it
// (NetMessageHost) - the station table and the host matcher, the number plan, the link object, the
// settings file and the notices - and the handlers themselves, installed into the main window's
// network; and the remote link (`ClientInternet`) with its window. Owned by the main window, made after
// its sockets and gone before them. User-interface thread; called from inside the sockets' reads, so
// its boxes are queued.
#pragma once

#include "network/NetMessageHandlers.h"
#include "network/NetMessageHost.h"
#include "network/RemoteLinkSocket.h"
#include "network/TFormInternet.h"

#include <QPointer>

namespace rudavi {

class TMainForm;

class MainWindowNetMessages : public NetMessageHost, private RemoteLinkHost {
public:
    explicit MainWindowNetMessages(TMainForm& form);
    ~MainWindowNetMessages() override;

    RemoteLinkSocket& ClientInternet() { return clientInternet_; }
    // The remote-link window while it is open (it deletes itself when it closes).
    TFormInternet* FormInternet() const { return formInternet_; }
    // Opens the remote-link window, or brings the open one to the front.
    TFormInternet& OpenFormInternet();
    // The menu item "internet1" opens the window (once the menus are built).
    void ConnectMenuItem();

    // ---- NetMessageHost
    QString LookupExtensionByHost(const QString& host) override;
    QString LookupHostOfExtension(const QString& ext) override;
    bool HostMatchesAddress(const QString& host, const QString& address) override;
    QString OwnExtension() const override;
    int Model() const override;
    uint8_t NumberTextToCode(const QString& ext) const override;
    uint8_t FindExtensionSlot(const QString& ext) const override;
    PabxLink* Link() override;
    PabxLink& ClientLink() override;
    void FinishLinkUp() override;
    void TakeOwnExtension(const QString& ext) override;
    void CloseCommunication() override;
    void CloseServerConnection() override;
    QString LocalAddress() const override;
    QString IdInternet() const override;
    QString LangText(int number, int section) const override;
    void ShowError(const QString& text) override;
    void ShowRingWindow(const QString& text) override;
    void SetOpenLinkMenuEnabled(bool enabled) override;
    void ShowRemoteCommandText(const QString& text) override;
    void FinishMessageSending() override;
    void CloseServerWait() override;

private:
    // ---- RemoteLinkHost
    bool IsServerStation() const override;
    void RemoteLinkConnected() override;
    void RemoteLinkDisconnected() override;
    void RemoteLinkFailed() override;

    TMainForm& form_;
    NetMessageHandlers handlers_;
    RemoteLinkSocket clientInternet_;
    QPointer<TFormInternet> formInternet_;
};

} // namespace rudavi
