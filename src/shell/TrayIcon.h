// TrayIcon: what the main window needs of its icon in the desktop's notification area - show or hide
// it, switch its picture, set its hint, pop up a balloon text, and hear a double click or the window
// being minimised to it. TCoolTrayIcon implements it on QSystemTrayIcon; tests use a recording fake
// (there is no notification area under the offscreen platform). User-interface thread.
#pragma once

#include <QString>
#include <functional>

namespace rudavi {

class TrayIcon {
public:
    // The picture beside a balloon text.
    enum class BalloonIcon { None = 0, Information = 1, Warning = 2, Error = 3 };

    virtual ~TrayIcon() = default;

    virtual void SetIconVisible(bool visible) = 0;
    virtual bool IconVisible() const = 0;
    // Picture `index` of the icon list; an index beyond the list shows the last picture.
    virtual void SetIconIndex(int index) = 0;
    virtual int IconIndex() const = 0;
    virtual void SetHint(const QString& hint) = 0;
    // Any balloon shown is hidden first. The title is cut to 63 characters, the text to 255.
    virtual void ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon,
                                 int timeoutSecs) = 0;
    virtual void HideBalloonHint() = 0;

    // False when the desktop has no notification area: a window hidden to the tray could not be
    // brought back, so the main window is only minimised then.
    virtual bool Available() const { return true; }

    // Restores the main window from the tray; hides it to the tray.
    virtual void ShowMainForm() = 0;
    virtual void HideMainForm() = 0;

    // Events: a double click on the icon; the main window went to the tray.
    std::function<void()> OnDblClick;
    std::function<void()> OnMinimizeToTray;
};

} // namespace rudavi
