#pragma once
// What the command dispatcher and the status events need of the main window: the post and messages
// windows, the tray icon, the ring window, the status icons, the menus, the hook key, the open-link
// wait window and the link-up timer. The main window's MainWindowShellServices implements it; tests record
// the calls.
//
// Every call comes from inside the byte-receive path. None may open a modal box or delete the link
// object there: an implementation that needs either queues it to the event loop.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rudavi {

class PabxLink;

// Tray icons that point to a text window: the messages window and the post window.
constexpr int kTrayIconMessages = 29;
constexpr int kTrayIconPost = 30;

// The status icons of the main window's status panel.
enum class LinkStateImage { Image2, Image3, Image4, Image5 };

inline const char* LinkStateImageName(LinkStateImage image) {
    switch (image) {
    case LinkStateImage::Image2:
        return "Image2";
    case LinkStateImage::Image3:
        return "Image3";
    case LinkStateImage::Image4:
        return "Image4";
    case LinkStateImage::Image5:
        return "Image5";
    }
    return "?";
}

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // The link object now open, or null. Answers that arrive after a box was closed look the link up
    // again here: it may have been closed meanwhile.
    virtual PabxLink* CurrentLink() = 0;

    // Post window (`TPost`): adds the exchange's start-up report and shows the window.
    virtual void ShowPostReport(const QByteArray& text) = 0;
    // Shows the post window as it is.
    virtual void ShowPostWindow() = 0;
    // Messages window (`TMensagens`): adds a text message of the exchange and shows the window.
    virtual void ShowPabxMessage(const QByteArray& text) = 0;
    // Tray icon: 0 hides it; otherwise shows `icon`, replacing a shown one only with `replace`.
    virtual void SetTrayIconState(int icon, bool replace) = 0;

    // Ring window (`TRingForm`): puts `text` in its label and, when it is not visible, restores the
    // application, brings it to the front and shows the window.
    virtual void ShowRingWindow(const QString& text) = 0;
    // Closes the ring window when it is visible.
    virtual void CloseRingWindow() = 0;
    // The ring notice without the pop-up: tray icon 22 (a running balloon is hidden first when it
    // already shows 22), a balloon with caption "Rudavi" and `text`, and the tray timer enabled.
    virtual void ShowRingBalloon(const QString& text) = 0;
    // The settings' pop-up box (`PopUpCheck`).
    virtual bool PopUpCheck() const = 0;

    // Hook key state (1 = off hook); acts only while the link's third service flag is set.
    virtual void SetHookState(uint8_t state) = 0;
    // Status icon `image` shows icon number `icon` of the main image list; Hide makes it invisible.
    virtual void DrawLinkStateIcon(LinkStateImage image, int icon) = 0;
    virtual void HideLinkStateIcon(LinkStateImage image) = 0;
    virtual void UpdateMenusForLinkState() = 0;
    virtual void UpdateServiceMenus() = 0;

    // Open-link wait window (`TAbreCom`). Closing it when visible finishes the link-up; an
    // implementation may queue that to the event loop.
    virtual void CloseOpenLinkWindow() = 0;
    virtual void ShowOpenLinkWindow() = 0;
    // Closes the link (`CloseCommunication(flag)`). Must be queued to the event loop: the link object
    // is still running the frame that asked for it.
    virtual void CloseCommunication(int flag) = 0;
    // Closes the modem progress window (`OpenModemWindow`) when open.
    virtual void CloseModemWindow() = 0;
    // Starts the link-up timer (`Timer1`), whose tick starts a configuration read.
    virtual void EnableTimer1() = 0;
};

} // namespace rudavi
