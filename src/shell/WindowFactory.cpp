/*
 * Keeps one maker per window kind and makes windows on demand. A kind without a maker gives an
 * empty result. Every registration reports through Changed, which only records the change while
 * changes are held, so ReleaseChanges fires OnChanged once for the whole batch.
 */
#include "shell/WindowFactory.h"

#include <utility>

namespace rudavi {

void WindowFactory::RegisterView(MonitoringView view, ViewMaker maker) {
    // Registering an empty std::function removes the entry, so the matching CanMake check turns
    // false again.
    if (maker)
        views_[view] = std::move(maker);
    else
        views_.erase(view);
    Changed();
}

void WindowFactory::RegisterReportWindow(ReportMaker maker) {
    report_ = std::move(maker);
    Changed();
}

void WindowFactory::RegisterDialog(ModalDialog dialog, DialogMaker maker) {
    if (maker)
        dialogs_[dialog] = std::move(maker);
    else
        dialogs_.erase(dialog);
    Changed();
}

void WindowFactory::RegisterWindow(ConsoleWindow window, WindowMaker maker) {
    if (maker)
        windows_[window] = std::move(maker);
    else
        windows_.erase(window);
    Changed();
}

MadeView WindowFactory::MakeMonitoringView(const ViewRequest& request) const {
    const auto it = views_.find(request.view);
    // For an unregistered view the result is an empty MadeView, which tests false.
    return it == views_.end() ? MadeView{} : it->second(request);
}

MadeReportWindow WindowFactory::MakeReportWindow() const {
    return report_ ? report_() : MadeReportWindow{};
}

MadeDialog WindowFactory::MakeDialog(ModalDialog dialog, QWidget* parent) const {
    const auto it = dialogs_.find(dialog);
    return it == dialogs_.end() ? MadeDialog{} : it->second(parent);
}

QWidget* WindowFactory::MakeWindow(ConsoleWindow window, QWidget* parent) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second(parent);
}

void WindowFactory::Changed() const {
    if (held_)
        changedWhileHeld_ = true;
    else if (OnChanged)
        OnChanged();
}

void WindowFactory::ReleaseChanges() {
    held_ = false;
    // exchange clears the flag before Changed runs. Because held_ is already false, Changed calls
    // OnChanged directly, and at most once.
    if (std::exchange(changedWhileHeld_, false)) Changed();
}

} // namespace rudavi
