#pragma once
// What the console network's message handlers need of the main window besides ConsoleNetworkHost: the
// station table, the number plan, the link object, the settings the stations exchange, and the notices.
// Called from inside the sockets' receive path: a box is queued to the event loop, never opened here.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rudavi {

class PabxLink;

class NetMessageHost {
public:
    virtual ~NetMessageHost() = default;

    // ---- server station
    // The RAMAL of the station table's row whose HOST is `host` ("" when none).
    virtual QString LookupExtensionByHost(const QString& host) = 0;
    // The HOST of the station table's row of extension `ext` ("" when none).
    virtual QString LookupHostOfExtension(const QString& ext) = 0;
    // The station table's HOST names the PC at `address` (loopback matches the row of this PC).
    virtual bool HostMatchesAddress(const QString& host, const QString& address) = 0;
    // This station's own extension number (the settings' "id").
    virtual QString OwnExtension() const = 0;
    // The exchange model of the image, for the connect sequence.
    virtual int Model() const = 0;

    // ---- number plan (never throw: a text that is not a number gives 255)
    // The number-plan code of an extension number as dialled (the first-digit renumbering undone).
    virtual uint8_t NumberTextToCode(const QString& ext) const = 0;
    virtual uint8_t FindExtensionSlot(const QString& ext) const = 0;

    // ---- the link object
    virtual PabxLink* Link() = 0;
    // A client station's link object, made over the serial-port component with own station 253 when
    // there is none.
    virtual PabxLink& ClientLink() = 0;
    // The state tables from the image, the menus, the redraw.
    virtual void FinishLinkUp() = 0;
    // The welcome named this station's extension: "id" written, the settings dialog's field and the
    // status bar updated.
    virtual void TakeOwnExtension(const QString& ext) = 0;
    // Communication closed (the client station's socket closed before).
    virtual void CloseCommunication() = 0;
    // The client station's connection to its server: the remote link when it is up, else ClientSocket1.
    virtual void CloseServerConnection() = 0;
    // This PC's IP address as its connection to the server shows it.
    virtual QString LocalAddress() const = 0;

    // ---- settings and windows
    // [CFG] "IDInternet".
    virtual QString IdInternet() const = 0;
    // Language text `number` of section `section` (LangSection).
    virtual QString LangText(int number, int section) const = 0;
    // An error box with the program's caption, opened from the event loop.
    virtual void ShowError(const QString& text) = 0;
    // The ring notice window's label, the window brought to the front.
    virtual void ShowRingWindow(const QString& text) = 0;
    virtual void SetOpenLinkMenuEnabled(bool enabled) = 0;
    // The remote-link window's host box, while that window exists.
    virtual void ShowRemoteCommandText(const QString& text) = 0;
    // The message-sending window's network sending ends.
    virtual void FinishMessageSending() = 0;
    // The same, because the server refused the messages as larger than any exchange takes: the window
    // says so.
    virtual void RefuseMessageSendingTooBig() = 0;
    // The waiting window for the server station closes when it is visible.
    virtual void CloseServerWait() = 0;
};

} // namespace rudavi
