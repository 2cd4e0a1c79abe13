// MainWindowChrome: the main window's chrome as its parts change it - the menu items enabled for the
// link's state, the status bar's panels, the tool bar's link-state images and hook key, and the menus
// of the services the exchange reported - and as they read it: a menu item, the window area. The main window
// implements it beside its captions (MainWindowCaptions); the parts hold it as a reference. User-interface
// thread.
#pragma once

#include "link/ShellServices.h"

#include <QRect>
#include <QString>
#include <cstdint>

class QAction;

namespace rudavi {

// The status bar's panels: the model, the station ("R. " and its extension), the network role, the
// port or the server's address, the open file's name, the clock.
constexpr int kModelPanel = 0;
constexpr int kStationPanel = 1;
constexpr int kRolePanel = 2;
constexpr int kPortPanel = 3;
constexpr int kFileNamePanel = 4;
constexpr int kClockPanel = 5;

class MainWindowChrome {
public:
    // A menu item enabled for the link's state (the item keeps what was asked while it is not built).
    virtual void SetItemEnabled(const char* item, bool enabled) = 0;
    // A status bar panel's text; the port's and the network role's panels are fitted to it.
    virtual void SetStatusPanelText(int panel, const QString& text) = 0;
    // The hook key: 1 = off hook, shown while the link's third service flag is set.
    virtual void SetHookState(uint8_t state) = 0;
    // The tool bar's images of the link's state, and the remote link's image (icon 45).
    virtual void DrawLinkStateIcon(LinkStateImage image, int icon) = 0;
    virtual void HideLinkStateIcon(LinkStateImage image) = 0;
    virtual void ShowInternetImage(bool shown) = 0;
    // The menus and status images of a closed link, and of the services the exchange reported.
    virtual void UpdateMenusForLinkState() = 0;
    virtual void UpdateServiceMenus() = 0;
    // The soft keys' bar hidden (the network's services dropped with the exchange).
    virtual void HideSoftKeys() = 0;
    // The model's and the station's status panels, filled at the link's opening, emptied at its close.
    virtual void ShowStationPanels(bool shown) = 0;
    // The notice of a command the exchange is not taking (HeldCommandText), shown under the window area
    // while it lasts; an empty text hides it.
    virtual void ShowHeldCommand(const QString& text) = 0;
    // A menu item by its name as the window's form names it ("Abre1"); null when there is none.
    virtual QAction* MenuItem(const QString& name) const = 0;
    // The window area where the phone book and the dial pad first open, on the screen (the window moves:
    // asked at each use).
    virtual QRect WorkArea() const = 0;

protected:
    ~MainWindowChrome() = default;
};

} // namespace rudavi
