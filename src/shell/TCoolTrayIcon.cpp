/*
 * Keeps the tray state (pictures, index, hint, visibility, last balloon) in members and pushes it
 * to a QSystemTrayIcon through ModifyIcon after each change. The QSystemTrayIcon is made in
 * ShowIcon only when the desktop has a system tray, so every setter also works without one. The
 * cycle timer runs CycleTick, which shows the current picture and moves the index on. An event
 * filter on the owner turns minimising into hiding the window and showing the icon.
 */
#include "shell/TCoolTrayIcon.h"

#include <QApplication>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace rudavi {

namespace {

// The Error kind maps to Qt's Critical; None and any value not listed give NoIcon.
QSystemTrayIcon::MessageIcon ToMessageIcon(TrayIcon::BalloonIcon icon) {
    switch (icon) {
    case TrayIcon::BalloonIcon::Information:
        return QSystemTrayIcon::Information;
    case TrayIcon::BalloonIcon::Warning:
        return QSystemTrayIcon::Warning;
    case TrayIcon::BalloonIcon::Error:
        return QSystemTrayIcon::Critical;
    case TrayIcon::BalloonIcon::None:
        break;
    }
    return QSystemTrayIcon::NoIcon;
}

} // namespace

TCoolTrayIcon::TCoolTrayIcon(QWidget* owner) : QObject(owner), owner_(owner) {
    cycleTimer_.SetOnTimer([this](TSimpleTimer&) { CycleTick(); });
    // The filter lets eventFilter see the owner's window-state changes for minimise-to-tray.
    if (owner_) owner_->installEventFilter(this);
}

TCoolTrayIcon::~TCoolTrayIcon() {
    HideIcon();
    // owner_ is a QPointer, so this is skipped once the owner has been destroyed.
    if (owner_) owner_->removeEventFilter(this);
    delete tray_;
}

// --- the icon in the notification area ---------------------------------------------------------------

void TCoolTrayIcon::ShowIcon() {
    // A failed check leaves tray_ null and is retried on each later ShowIcon.
    if (!tray_ && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon;
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) DblClick();
        });
    }
    ModifyIcon();
    if (tray_) tray_->show();
}

void TCoolTrayIcon::HideIcon() {
    if (tray_) tray_->hide();
}

void TCoolTrayIcon::ModifyIcon() {
    if (!tray_) return;
    tray_->setIcon(icon_);
    tray_->setToolTip(Tip());
}

QString TCoolTrayIcon::Tip() const {
    // A 200-character hint gives its first 127 characters; hints switched off or an empty hint
    // give no tip.
    if (!showHint_ || hint_.isEmpty()) return {};
    return hint_.left(kMaxTip);
}

void TCoolTrayIcon::SetIconVisible(bool visible) {
    iconVisible_ = visible;
    if (visible)
        ShowIcon();
    else
        HideIcon();
}

void TCoolTrayIcon::SetIconList(const QList<QIcon>& icons) {
    iconList_ = icons;
    SetIconIndex(0);
}

void TCoolTrayIcon::SetIconIndex(int index) {
    if (iconList_.isEmpty()) {
        iconIndex_ = 0;
    } else {
        // With three pictures, index 7 becomes 2 and -1 becomes 0. An empty list keeps the
        // previous picture in icon_.
        iconIndex_ = std::clamp(index, 0, static_cast<int>(iconList_.size()) - 1);
        icon_ = iconList_.at(iconIndex_);
    }
    ModifyIcon();
}

void TCoolTrayIcon::SetHint(const QString& hint) {
    hint_ = hint;
    ModifyIcon();
}

void TCoolTrayIcon::SetShowHint(bool show) {
    showHint_ = show;
    ModifyIcon();
}

// --- balloons -----------------------------------------------------------------------------------------

void TCoolTrayIcon::ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon,
                                    int timeoutSecs) {
    HideBalloonHint();
    // A negative time-out becomes 0, and 5 seconds becomes 5000 ms. The balloon is stored even
    // without a tray, so LastBalloon still reports it.
    balloon_ = {title.left(kMaxBalloonTitle), text.left(kMaxBalloonText), icon,
                std::max(timeoutSecs, 0) * 1000};
    if (tray_ && iconVisible_)
        tray_->showMessage(balloon_.title, balloon_.text, ToMessageIcon(icon), balloon_.timeoutMs);
}

void TCoolTrayIcon::HideBalloonHint() {
    // Qt has no call that withdraws a shown message; it goes at its time-out or when the next one comes.
    balloon_.text.clear();
}

// --- the icon cycle -----------------------------------------------------------------------------------

void TCoolTrayIcon::SetCycleIcons(bool cycle) {
    cycleIcons_ = cycle;
    if (cycle) {
        SetIconIndex(0);
        cycleTimer_.SetInterval(cycleInterval_);
        cycleTimer_.Start();
    } else {
        cycleTimer_.Stop(true);
    }
}

void TCoolTrayIcon::SetCycleInterval(uint32_t ms) {
    // A changed interval re-applies the current cycle setting, which restarts the timer with the
    // new interval and, while cycling, goes back to picture 0.
    if (ms == cycleInterval_) return;
    cycleInterval_ = ms;
    SetCycleIcons(cycleIcons_);
}

void TCoolTrayIcon::CycleTick() {
    if (iconList_.isEmpty()) return;
    // Wraps to picture 0 when the index has run past the end of the list.
    if (iconIndex_ >= iconList_.size()) iconIndex_ = 0;
    icon_ = iconList_.at(iconIndex_);
    ModifyIcon();
    // With three pictures at index 2, picture 2 is shown and OnCycle receives 0 before the index
    // is stored.
    const int next = (iconIndex_ + 1) % static_cast<int>(iconList_.size());
    if (OnCycle) OnCycle(next);
    iconIndex_ = next;
}

// --- the main window and the tray ---------------------------------------------------------------------

void TCoolTrayIcon::DblClick() {
    if (enabled_ && OnDblClick) OnDblClick();
}

bool TCoolTrayIcon::Available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TCoolTrayIcon::ShowMainForm() {
    if (!owner_) return;
    // Out of its minimised state into the one it had before: a maximised window comes back maximised.
    if (owner_->isMinimized()) owner_->setWindowState(owner_->windowState() & ~Qt::WindowMinimized);
    owner_->show();
    owner_->raise();
    owner_->activateWindow();
}

void TCoolTrayIcon::HideMainForm() {
    if (owner_) owner_->hide();
}

void TCoolTrayIcon::DoMinimizeToTray() {
    HideMainForm();
    SetIconVisible(true);
    if (OnMinimizeToTray) OnMinimizeToTray();
}

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && event->type() == QEvent::WindowStateChange && minimizeToTray_ &&
        owner_->isMinimized()) {
        // The window finishes becoming minimised before it is hidden.
        QTimer::singleShot(0, this, [this] {
            if (owner_ && owner_->isMinimized()) DoMinimizeToTray();
        });
    }
    // The event always passes on, so the owner still handles its own state change.
    return QObject::eventFilter(watched, event);
}

} // namespace rudavi
