#pragma once
// A tray icon for tests: there is no notification area under the offscreen platform. It keeps the
// state the main window set and records each balloon; the test fires the double click itself.
// Given an owner it hides and shows that window as the real icon does with the main window.
#include "shell/TrayIcon.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace rudavi::test {

class FakeTrayIcon : public TrayIcon {
public:
    struct Balloon {
        QString title;
        QString text;
        BalloonIcon icon;
        int timeoutSecs;
    };
    void SetIconVisible(bool visible) override { visible_ = visible; }
    bool IconVisible() const override { return visible_; }
    void SetIconIndex(int index) override { index_ = index; }
    int IconIndex() const override { return index_; }
    void SetHint(const QString& hint) override { hint_ = hint; }
    void ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon,
                         int timeoutSecs) override {
        balloons.push_back({title, text, icon, timeoutSecs});
        balloonShown = true;
    }
    void HideBalloonHint() override { balloonShown = false; }
    bool Available() const override { return available; }
    // With an owner, the main window really goes and comes back, as over a notification area.
    void ShowMainForm() override {
        ++mainFormShown;
        if (owner) {
            owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
            owner->show();
        }
    }
    void HideMainForm() override {
        ++mainFormHidden;
        if (owner) owner->hide();
    }

    void DoubleClick() {
        if (OnDblClick) OnDblClick();
    }
    const QString& Hint() const { return hint_; }

    std::vector<Balloon> balloons;
    bool balloonShown = false;
    int mainFormShown = 0;
    int mainFormHidden = 0;
    bool available = true; // the desktop has a notification area
    QPointer<QWidget> owner;

private:
    bool visible_ = false;
    int index_ = 0;
    QString hint_;
};

} // namespace rudavi::test
