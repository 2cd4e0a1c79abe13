#pragma once
// A tray icon for tests: there is no notification area under the offscreen platform. It keeps the
// state the main window set and records each balloon; the test fires the double click itself.
#include "shell/TrayIcon.h"

#include <QString>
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
    void ShowMainForm() override { ++mainFormShown; }
    void HideMainForm() override { ++mainFormHidden; }

    void DoubleClick() {
        if (OnDblClick) OnDblClick();
    }
    const QString& Hint() const { return hint_; }

    std::vector<Balloon> balloons;
    bool balloonShown = false;
    int mainFormShown = 0;
    int mainFormHidden = 0;

private:
    bool visible_ = false;
    int index_ = 0;
    QString hint_;
};

} // namespace rudavi::test
