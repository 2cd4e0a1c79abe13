// MainWindowNetMessages: the main window as the console network's message handlers see it
// (NetMessageHost) - the station table and the host matcher, the number plan, the link object, the
// settings file and the notices - and as the remote link (`ClientInternet`) sees it (RemoteLinkHost);
// and the remote link's window. The handlers and the remote link are the network station's.
// Built from the named parts of the main window it uses; owned by the main window, made before its
// network station (whose host it is), gone after it. User-interface thread; called from inside the
// sockets' reads, so its boxes are queued.
#pragma once

#include "network/NetMessageHost.h"
#include "network/RemoteLinkSocket.h"
#include "network/TFormInternet.h"
#include "settings/FileStamp.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowNotices.h"
#include "shell/NetworkAdapterHost.h"

#include <QPointer>
#include <optional>

namespace rudavi {

class LinkNotices;
class LinkTexts;
class NetworkStation;
class PabxConfig;
class ProgramFolder;
class ServerWaitWindow;
class ShellServices;
class StationSettings;
class VoiceMessageWindows;

class MainWindowNetMessages : public NetMessageHost, public RemoteLinkHost {
public:
    struct Parts {
        // The network part, whose station holds the handlers, the sockets and the remote link (made
        // after this object, its host), and the link's control: the link object of a client station,
        // the link-up completed once the server station welcomed this console, the open-link item.
        NetworkAdapterHost& network;
        StationSettings& settings;
        const ProgramFolder& folder;
        const PabxConfig& config;
        // The link object (CurrentLink), the end of communication and the ring window.
        ShellServices& shell;
        LinkNotices& notices;
        const LinkTexts& texts;
        VoiceMessageWindows& voiceMessages;
        ServerWaitWindow& serverWait;
        // The model's and the station's status panels, the remote link's image in the tool bar.
        MainWindowChrome& chrome;
        // The ring window, made with the companion windows (null before).
        MainWindowNotices& noticeWindows;
        // The remote-link window's parent.
        QWidget* window = nullptr;
    };
    explicit MainWindowNetMessages(Parts parts);
    ~MainWindowNetMessages() override;

    RemoteLinkSocket& ClientInternet();
    // The remote-link window while it is open (it deletes itself when it closes).
    TFormInternet* FormInternet() const { return formInternet_; }
    // Opens the remote-link window, or brings the open one to the front.
    TFormInternet& OpenFormInternet();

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
    void RefuseMessageSendingTooBig() override;
    void CloseServerWait() override;

private:
    // ---- RemoteLinkHost
    bool IsServerStation() const override;
    void RemoteLinkConnected() override;
    void RemoteLinkDisconnected() override;
    void RemoteLinkFailed() override;

    NetworkStation& Station() const { return parts_.network.Station(); }

    Parts parts_;
    QPointer<TFormInternet> formInternet_;
    // The identity as the settings file held it at `idStamp_`: every identity request, which any PC may
    // send, is answered from here, and the file is parsed again only when it changed.
    mutable std::optional<QString> idInternet_;
    mutable FileStamp idStamp_;
};

} // namespace rudavi
