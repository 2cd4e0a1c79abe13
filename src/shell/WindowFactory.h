// WindowFactory: makes the windows that the main window's commands open and other subsystems own -
// the monitoring views and boards of the operator console, the report window, the modal dialogs (the
// general reset, the configuration editors, the console's dialogs) and the console's windows kept for
// the run (the facilities window, the phone book). Each subsystem's maker is registered here when the
// subsystem is wired into the main window; tests register fake windows. A command whose window has no
// maker is not offered: its menu item stays disabled (its "built" follows CanMake...).
//
// The main window owns the one instance and asks it for a window when a command opens one; it puts a
// view or the report window into its MDI area and places it, registers a view with the console's
// register of open windows (console/MonitoringWindows.h) and keeps the report window's pointer; a
// dialog it shows modally and deletes. A view's widget implements MonitoringWindow
// (link/MonitoringWindow.h), the report window's ReportButtons (report/ReportButtons.h). The other
// faces of a made window (the report window's buttons, the console's faces of a dialog) come with it,
// typed when its maker is registered, from the class the maker returns: nobody searches a widget for
// them. User-interface thread.
#pragma once

#include "console/FollowMeChooser.h"
#include "console/GreetingDialog.h"
#include "console/MessageDialog.h"
#include "console/MonitoringWindows.h"
#include "console/ResetWindow.h"
#include "report/ReportButtons.h"
#include "settings/MonitoringView.h"

#include <QDialog>
#include <QWidget>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

namespace rudavi {

// The modal dialogs the main window's commands open.
enum class ModalDialog {
    Reset,       // TReset: the general reset of the exchange
    Placas,      // TPlacas: board slots
    TroncoFeixe, // TTroncoFeixe: trunks and trunk groups
    RamGrup,     // TRamGrup: extensions and groups
    Opcoes,      // TOpcoes: general options
    Fidelidade,  // TFidelidade: carrier routing
    // ---- the operator console's dialogs, made for one key press
    Transf,        // TTransf: quick transfer
    Desp,          // TDesp: wake-up
    Rechama,       // TRechama: recall
    Desvio,        // TDesvio: divert of the own extension
    SigameInterno, // TDesvio as the internal follow-me: not a divert, its caption Facilidades 46
    RamMovel,      // TRamMovel: mobile extension
    Transb,        // TTransb: overflow
    SigChoose,     // TSigChoose: internal or external follow-me (implements console/FollowMeChooser.h)
    SigameExt,     // TSigameExt: external follow-me
    Volume,        // TVolume: volume
    MsgSaud,       // TMsgSaud: the greeting (implements console/GreetingDialog.h)
    CodConta,      // TCodConta: the account codes (the facilities window's Bguarda)
    // ---- the facilities window's password, lock and message dialogs
    EditSenhaProgramacao, // TEditSenha mode 0: the programming password
    EditSenhaModem,       // TEditSenha mode 1: the modem's password
    EditSenhaCadeado,     // TEditSenha mode 2: the lock password of the own extension
    RamalDlg,             // TRamalDlg: unlocks an extension
    MensagemTelefone,     // TMensagem kind 1: the operator's telephone messages (implements MessageDialog)
    MensagemMusica,       // TMensagem kind 0: the music-on-hold messages
};

// The operator console's windows that live for the run: made at their first use and kept, shown
// without modality. The main window applies the facilities window's close rule (the close waits for
// the facility queue to run dry).
enum class ConsoleWindow {
    Facilidades, // TFacilidades: the facilities of the attendant, the own extension and the mailbox
    Agenda,      // TAgenda: the phone book
};

// One monitoring window to make: the view, the group of a board, and for the all-extensions view its
// variant (ksMode: the "Ks" picture; otherwise the console's).
struct ViewRequest {
    MonitoringView view = MonitoringView::Ramais;
    int board = 0;
    bool ksMode = false;
};

namespace window_faces {
// `made` as a `Face` when its class has that face, else null: decided by the class, at compile time.
template <typename Face, typename Made> Face* Of(Made* made) {
    if constexpr (std::is_convertible_v<Made*, Face*>)
        return made;
    else
        return nullptr;
}
} // namespace window_faces

// The report window as made, with its tool buttons (null when its class has none).
struct MadeReportWindow {
    MadeReportWindow() = default;
    // Implicit: a maker returns its window as the class it made.
    template <std::derived_from<QWidget> Window>
    MadeReportWindow(Window* made) : window(made), buttons(window_faces::Of<ReportButtons>(made)) {}

    QWidget* window = nullptr;
    ReportButtons* buttons = nullptr;
};

// A monitoring view or board as made, with what its class is to the console's register of windows.
struct MadeView {
    MadeView() = default;
    // Implicit: a maker returns its window as the class it made (null when it cannot make it).
    template <std::derived_from<QWidget> View>
    MadeView(View* made) : window(made), roles(MonitoringWindows::RolesOf(made)) {}

    explicit operator bool() const { return window != nullptr; }

    QWidget* window = nullptr;
    MonitoringWindows::Roles roles;
};

// A dialog made for one use, with the console's faces that its class has (null for the others): the
// general reset's window, the follow-me chooser, the greeting and the recorded-message dialogs, which
// the console and the facilities window hold while the dialog shows.
struct MadeDialog {
    MadeDialog() = default;
    // Implicit: a maker returns its dialog as the class it made. A maker that returns a plain
    // std::unique_ptr<QDialog> gives a dialog without faces.
    template <std::derived_from<QDialog> Dialog>
    MadeDialog(std::unique_ptr<Dialog> made)
        : reset(window_faces::Of<ResetWindow>(made.get())),
          chooser(window_faces::Of<FollowMeChooser>(made.get())),
          greeting(window_faces::Of<GreetingDialog>(made.get())),
          message(window_faces::Of<MessageDialog>(made.get())), window(std::move(made)) {}

    explicit operator bool() const { return window != nullptr; }

    ResetWindow* reset = nullptr;
    FollowMeChooser* chooser = nullptr;
    GreetingDialog* greeting = nullptr;
    MessageDialog* message = nullptr;
    std::unique_ptr<QDialog> window; // last: the faces are read from the dialog before it moves here
};

class WindowFactory {
public:
    // Each maker returns a new window without a parent (the caller takes it), or null when it cannot.
    using ViewMaker = std::function<MadeView(const ViewRequest& request)>;
    using ReportMaker = std::function<MadeReportWindow()>;
    using DialogMaker = std::function<MadeDialog(QWidget* parent)>;
    // A console window is made with the main window as its parent and kept by it.
    using WindowMaker = std::function<QWidget*(QWidget* parent)>;

    // A later registration of the same window replaces the earlier one.
    void RegisterView(MonitoringView view, ViewMaker maker);
    void RegisterReportWindow(ReportMaker maker);
    void RegisterDialog(ModalDialog dialog, DialogMaker maker);
    void RegisterWindow(ConsoleWindow window, WindowMaker maker);

    bool CanMakeView(MonitoringView view) const { return views_.count(view) != 0; }
    bool CanMakeReportWindow() const { return static_cast<bool>(report_); }
    bool CanMakeDialog(ModalDialog dialog) const { return dialogs_.count(dialog) != 0; }
    bool CanMakeWindow(ConsoleWindow window) const { return windows_.count(window) != 0; }

    MadeView MakeMonitoringView(const ViewRequest& request) const;
    QWidget* MakeView(const ViewRequest& request) const { return MakeMonitoringView(request).window; }
    MadeReportWindow MakeReportWindow() const;
    MadeDialog MakeDialog(ModalDialog dialog, QWidget* parent) const;
    QWidget* MakeWindow(ConsoleWindow window, QWidget* parent) const;

    // Called after every registration (the main window offers the commands that became possible).
    std::function<void()> OnChanged;
    // While held, registrations call OnChanged once, at the release, instead of once each: the main
    // window registers some thirty makers while it is built.
    void HoldChanges() { held_ = true; }
    void ReleaseChanges();
    // Calls OnChanged now, or at the release while held: also for what the commands depend on beyond
    // the makers (the console's password dialog, its keys).
    void Changed() const;

private:
    std::map<MonitoringView, ViewMaker> views_;
    ReportMaker report_;
    std::map<ModalDialog, DialogMaker> dialogs_;
    std::map<ConsoleWindow, WindowMaker> windows_;
    bool held_ = false;
    mutable bool changedWhileHeld_ = false;
};

} // namespace rudavi
