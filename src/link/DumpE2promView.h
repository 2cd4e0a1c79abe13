#pragma once
// What the configuration-transfer logic needs of its window (`TDumpE2prom`): a caption, a status line,
// a progress gauge over the 7312 image bytes, an OK button, a Cancel button (the close box's twin,
// enabled while there is a transfer to cancel) and a file-copy animation. The widget
// implements it; tests record it. Without a window the transfer runs unseen.
#include <QString>

namespace rudavi {

class DumpE2promView {
public:
    virtual ~DumpE2promView() = default;
    virtual void SetCaption(const QString& text) = 0;
    virtual void SetStatus(const QString& text) = 0;
    virtual void SetOkCaption(const QString& text) = 0;
    virtual void SetCancelCaption(const QString& text) = 0;
    virtual void SetOkEnabled(bool enabled) = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;
    virtual void FocusOk() = 0;
    // Bytes moved so far, 0..7312.
    virtual void SetGauge(int value) = 0;
    virtual void SetAnimation(bool running) = 0;
    virtual bool IsShown() const = 0;
    // Shows the window in front of the main window, which takes no input meanwhile. Returns at once:
    // frames keep arriving while it is open.
    virtual void ShowModal() = 0;
    virtual void ShowModeless() = 0;
    // Hides the window without asking anything; the transfer has already been ended.
    virtual void HideWindow() = 0;
};

} // namespace rudavi
