#include "shell/MainWindowTray.h"

#include "link/ShellServices.h"
#include "settings/ProgramName.h"
#include "shell/MainWindowNotices.h"
#include "shell/MainWindowState.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TTextReport.h"
#include "shell/TrayPictures.h"

#include <QApplication>
#include <QList>
#include <QWidget>

namespace rudavi {

MainWindowTray::MainWindowTray(Parts parts) : parts_(std::move(parts)) {
    traytimer.setInterval(5000);
    QObject::connect(&traytimer, &QTimer::timeout, [this] { traytimerTimer(); });
}

MainWindowTray::~MainWindowTray() = default;

void MainWindowTray::SetTrayIcon(std::unique_ptr<TrayIcon> tray) {
    if (!tray) {
        auto cool = std::make_unique<TCoolTrayIcon>(&parts_.window);
        // The pictures of the main image list, by number.
        QList<QIcon> icons;
        for (int i = 0; i <= kIconAlways; ++i) {
            // Drawn when the notification area first shows it.
            icons.append(DrawnWhenShown([i] {
                const QPixmap drawn = TrayPicture(i);
                return drawn.isNull() ? LinkStateIconPixmap(i, Qt::transparent) : drawn;
            }));
        }
        cool->SetIconList(icons);
        tray = std::move(cool);
    }
    trayIcon_ = std::move(tray);
    trayIcon_->SetHint(kProgramCaption);
    trayIcon_->OnDblClick = [this] { TrayIcon10Restore(); };
    // The window catches its own minimising; an icon that reports it leads to the same.
    trayIcon_->OnMinimizeToTray = [this] {
        if (!inTray_) TrayIcon10Minimize();
    };
    MainWindowState& state = parts_.state;
    if (inTray_) {
        // A new icon while the window is hidden: it must show the way back.
        trayIcon_->SetIconIndex(state.trayIconShown ? state.trayIcon : kTrayPictureProgram);
        trayIcon_->SetIconVisible(true);
        return;
    }
    if (state.trayIconShown) {
        trayIcon_->SetIconIndex(state.trayIcon);
        trayIcon_->SetIconVisible(true);
    }
}

void MainWindowTray::TrayIcon10Minimize() {
    QWidget& window = parts_.window;
    // Hidden without an icon to click, the window could not be brought back; and a modal window
    // waiting for an answer would be hidden with it. The window is only minimised then.
    if (!trayIcon_->Available() || QApplication::activeModalWidget()) {
        if (!window.isMinimized()) window.showMinimized();
        return;
    }
    inTray_ = true;
    // A notice already in the tray stays; otherwise the program's own picture shows where it went.
    if (!parts_.state.trayIconShown) {
        trayIcon_->SetIconIndex(kTrayPictureProgram);
        trayIcon_->SetIconVisible(true);
    }
    trayIcon_->HideMainForm();
}

void MainWindowTray::RestoreMainWindow() {
    const bool fromTray = inTray_;
    inTray_ = false;
    trayIcon_->ShowMainForm();
    // The program's picture was there only for the hidden window.
    if (fromTray && !parts_.state.trayIconShown) trayIcon_->SetIconVisible(false);
}

void MainWindowTray::TrayIcon10Restore() {
    // The icon that was double-clicked decides, whatever showing the window changes.
    const int icon = parts_.state.trayIcon;
    RestoreMainWindow();
    QWidget* window = nullptr;
    if (icon == kTrayIconMessages) window = parts_.noticeWindows.Mensagens();
    if (icon == kTrayIconPost) window = parts_.noticeWindows.Post();
    if (window) window->show();
}

int MainWindowTray::TrayIconState() const {
    return parts_.state.trayIcon;
}

void MainWindowTray::SetTrayIconState(int icon, bool replace) {
    MainWindowState& state = parts_.state;
    if (icon == 0) {
        if (inTray_) {
            // The hidden window keeps its way back: the notice goes, the program's picture stays.
            trayIcon_->SetIconIndex(kTrayPictureProgram);
        } else if (state.trayIconShown) {
            trayIcon_->SetIconVisible(false);
        }
        state.trayIcon = 0;
        state.trayIconShown = 0;
    } else if (!state.trayIconShown) {
        trayIcon_->SetIconIndex(icon);
        trayIcon_->SetIconVisible(true);
        state.trayIcon = icon;
        state.trayIconShown = 1;
    } else if (replace && icon != state.trayIcon) {
        trayIcon_->SetIconIndex(icon);
        state.trayIcon = icon;
    }
}

void MainWindowTray::ShowRingBalloon(const QString& text) {
    const MainWindowState& state = parts_.state;
    if (state.trayIconShown && state.trayIcon == kTrayPictureCall) {
        // A notice is up: its balloon gives way to the new one, which gets its full time.
        traytimer.stop();
        trayIcon_->HideBalloonHint();
    } else {
        savedTrayIconIndex_ = state.trayIconShown ? state.trayIcon : 0;
        SetTrayIconState(kTrayPictureCall, true);
    }
    trayIcon_->ShowBalloonHint(kProgramCaption, text, TrayIcon::BalloonIcon::Information, 5);
    traytimer.start();
}

void MainWindowTray::traytimerTimer() {
    traytimer.stop();
    SetTrayIconState(savedTrayIconIndex_, true);
}

} // namespace rudavi
