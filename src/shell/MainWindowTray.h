// MainWindowTray: the main window's icon in the desktop's notification area. It owns the icon
// (TCoolTrayIcon, or a test's), whether the window is hidden there, the call notice's timer and the
// icon the notice replaced. Minimising sends the window to the tray - hidden, with the icon showing
// the way back (the program's picture when no notice is shown) - and a double click on the icon brings
// it back and shows the window the icon points to (29 the messages, 30 the post window). A desktop
// without a notification area keeps the window minimised on its task bar instead.
//
// The icon's state itself (which notice it shows) is the window's shared state (MainWindowState), read
// by the link's text windows too. Built from the named parts of the main window it uses; owned by the
// main window for the whole run. User-interface thread.
#pragma once

#include "shell/TrayIcon.h"

#include <QString>
#include <QTimer>

#include <memory>

class QWidget;

namespace rudavi {

class MainWindowNotices;
struct MainWindowState;

class MainWindowTray {
public:
    struct Parts {
        // The main window: minimised, hidden and shown again; the parent of the real icon.
        QWidget& window;
        MainWindowState& state;
        // The windows a notice icon points to (29 the messages, 30 the post window; null before they
        // are made).
        MainWindowNotices& noticeWindows;
    };
    explicit MainWindowTray(Parts parts);
    ~MainWindowTray();
    MainWindowTray(const MainWindowTray&) = delete;
    MainWindowTray& operator=(const MainWindowTray&) = delete;

    // The icon in the notification area (TCoolTrayIcon; tests give a fake). Null: the real one, with
    // the pictures of the main image list by number.
    TrayIcon& Tray() { return *trayIcon_; }
    void SetTrayIcon(std::unique_ptr<TrayIcon> tray);

    // Minimising sends the window to the tray; restoring (double click on the icon) brings it back and
    // shows the window the icon points to.
    void TrayIcon10Minimize();
    void TrayIcon10Restore();
    // The window is hidden in the tray.
    bool InTray() const { return inTray_; }
    // Brings the main window back to normal and to the front, out of the tray when it is there.
    void RestoreMainWindow();

    // The icon the tray shows now, 0 when hidden.
    int TrayIconState() const;
    // 0 hides the notice; otherwise shows `icon`, replacing a shown one only with `replace`.
    void SetTrayIconState(int icon, bool replace);
    // The ring notice without the pop-up: the call's icon, a balloon with `text` for 5 s.
    void ShowRingBalloon(const QString& text);
    // The call notice's time is up: the tray shows again what it showed before the notice (the icon
    // goes when it showed nothing).
    void traytimerTimer();
    void SetHint(const QString& hint) { trayIcon_->SetHint(hint); }

    QTimer traytimer; // 5 s: ring balloon

private:
    Parts parts_;
    bool inTray_ = false;
    // The tray icon shown before a call notice replaced it (0: none).
    int savedTrayIconIndex_ = 0;
    std::unique_ptr<TrayIcon> trayIcon_;
};

} // namespace rudavi
