// TCoolTrayIcon: the program's icon in the notification area, on QSystemTrayIcon.
//
// The component keeps its own state (pictures, index, hint, visibility, the last balloon) and gives it
// to a QSystemTrayIcon made when the desktop has a notification area; without one (the offscreen
// platform, a desktop without a tray) it keeps the state and shows nothing. Qt brings the icon back by
// itself after the desktop's panel restarts, and delivers clicks and double clicks itself, so neither
// the shared message window nor the click and exit timers of the older component are needed; the
// icon cycle runs on a TSimpleTimer.
//
// Owned by the main window (its owner); user-interface thread.
#pragma once

#include "shell/TSimpleTimer.h"
#include "shell/TrayIcon.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

class QSystemTrayIcon;
class QWidget;

namespace rudavi {

class TCoolTrayIcon : public QObject, public TrayIcon {
    Q_OBJECT
public:
    // Limits of the notification area's texts.
    static constexpr int kMaxTip = 127;
    static constexpr int kMaxBalloonText = 255;
    static constexpr int kMaxBalloonTitle = 63;

    struct Balloon {
        QString title;
        QString text;
        BalloonIcon icon = BalloonIcon::None;
        int timeoutMs = 0;
    };

    explicit TCoolTrayIcon(QWidget* owner);
    ~TCoolTrayIcon() override;

    // TrayIcon
    void SetIconVisible(bool visible) override;
    bool IconVisible() const override { return iconVisible_; }
    void SetIconIndex(int index) override;
    int IconIndex() const override { return iconIndex_; }
    void SetHint(const QString& hint) override;
    void ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon,
                         int timeoutSecs) override;
    void HideBalloonHint() override;
    // A notification area is there to take the icon.
    bool Available() const override;
    void ShowMainForm() override;
    void HideMainForm() override;

    // The picture list (`IconList`): setting it goes back to picture 0.
    void SetIconList(const QList<QIcon>& icons);
    const QIcon& Icon() const { return icon_; }
    void SetShowHint(bool show);
    // The tip the notification area shows: the hint, at most 127 characters, when hints are shown.
    QString Tip() const;
    // Off: the icon's mouse events are not reported.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // The icon cycles through the list every `CycleInterval` ms while `CycleIcons` is set.
    void SetCycleIcons(bool cycle);
    void SetCycleInterval(uint32_t ms);
    bool CycleIcons() const { return cycleIcons_; }
    std::function<void(int nextIndex)> OnCycle;
    // Minimising the owner hides it and shows the icon.
    void SetMinimizeToTray(bool on) { minimizeToTray_ = on; }

    // The balloon last shown (empty text after HideBalloonHint).
    const Balloon& LastBalloon() const { return balloon_; }
    // True when a notification area took the icon.
    bool HasSystemTray() const { return tray_ != nullptr; }

    // The icon was double-clicked (the notification area's event; tests call it).
    void DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowIcon();
    void HideIcon();
    void ModifyIcon();
    void CycleTick();
    void DoMinimizeToTray();

    QPointer<QWidget> owner_;
    QSystemTrayIcon* tray_ = nullptr;
    QList<QIcon> iconList_;
    QIcon icon_;
    int iconIndex_ = 0;
    QString hint_;
    bool showHint_ = true;
    bool iconVisible_ = false;
    bool enabled_ = true;
    bool cycleIcons_ = false;
    uint32_t cycleInterval_ = 0;
    bool minimizeToTray_ = false;
    Balloon balloon_;
    TSimpleTimer cycleTimer_;
};

} // namespace rudavi
