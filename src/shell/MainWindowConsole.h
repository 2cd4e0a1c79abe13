// MainWindowConsole: the operator console on behalf of the main window. It owns the console object (the
// link's ConsoleViews and ConsoleDialogs, the facility queue, the attendant's keys) and the console's
// windows that live for the run, each made at its first use: the exchange's password dialog, the dial
// pad, the facilities window and the register of the facilities window and the phone book once opened;
// and the hosts through which these, the quick transfer, the general reset and the small facility
// dialogs reach the main window. It carries out the keys that open the console's dialogs and windows
// and the hook key, takes the typed keys of the main window and of the monitoring windows for the dial
// pad, and holds the facilities window's close until the facility queue has sent everything.
//
// Built by the main window from the named parts it uses, first among its parts (the link's dispatcher,
// the image transfer and the editors hold the console), and kept for the run; the main window wires the
// menu items to it. The dispatcher's status events (an extension's state derived again), the link's
// control, the monitoring views, the shell services' refresh command (the screen restore) and the image
// commands (the image write), made after it, are connected to it once they are made; the editors'
// runner is asked of the main window at each call. User-interface thread.
#pragma once

#include "console/OperatorConsole.h"
#include "console/PasswordPrompt.h"
#include "console/PasswordResults.h"
#include "shell/MainWindowConsoleHost.h"
#include "shell/MainWindowServices.h"
#include "shell/WindowFactory.h"

#include <QPointer>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <span>

class QKeyEvent;
class QObject;
class QWidget;

namespace rudavi {

class E2promTransferHost;
class MainWindowImageCommands;
class MainWindowLinkControl;
class MainWindowViews;
class MainWindowChrome;
class LinkNotices;
class PabxConfig;
class Prompts;
class StatusEvents;
class TDial;
class TFacilidades;
class TSenha;
struct MainWindowState;
struct StateTables;

class MainWindowConsole final : public ConsoleInForce {
public:
    struct Parts {
        PabxConfig& config;
        StateTables& tables;
        // The hook state and the facility toggles.
        MainWindowState& state;
        Prompts& prompts;
        LinkNotices& notices;
        WindowFactory& factory;
        // The parent of the console's windows and dialogs.
        QWidget& window;
        // The texts, the link, the modal runner.
        const MainWindowServices& services;
        // The window's hook key, and the window area where the phone book and the dial pad first open.
        MainWindowChrome& chrome;
        // A configuration editor or dialog of the factory, modally.
        std::function<void(ModalDialog dialog)> runEditor;
        // What the menus offer changed (another dial pad or password dialog).
        std::function<void()> itemsChanged;
    };
    explicit MainWindowConsole(Parts parts);
    ~MainWindowConsole();
    MainWindowConsole(const MainWindowConsole&) = delete;
    MainWindowConsole& operator=(const MainWindowConsole&) = delete;

    // The dial pad and the quick transfer, the general reset, the facilities window and the small
    // facility dialogs in the window factory (once, in the main window's constructor). The facilities
    // window is made at its first use: the first thing the console hands it, its key, or a dialog that
    // starts from what it shows.
    void CreateDialWindows();
    void RegisterResetWindow();
    void RegisterFacilitiesWindow();
    void RegisterFacilityDialogs();

    // ---- the console, its queue and keys
    OperatorConsole& Console() { return *console_; }
    // The queue of the facility commands, one per 200 ms, kept for the run.
    FacilityQueue& Facilities() override;
    AttendantKeys& Keys();
    // Tests tick the queue by hand (null: the real 200 ms timer); the queue starts again empty.
    void SetFacilityTimer(IntervalTimer* timer);
    // What the console's dialogs are lent of the main window.
    MainWindowConsoleHost& Host() { return host_; }
    // The dispatcher's status events, made after the console (the dispatcher draws through it): the
    // keys, the facilities window and the unlock dialog have them derive an extension's state again
    // once they change its lock.
    void ConnectStatus(StatusEvents& status);

    // The link has closed: the console's dialogs that wait on the exchange end with it.
    void LinkClosed();
    // The exchange's password dialog of the guarded commands (default: the console's own, TSenha).
    PasswordPrompt& Password() override { return *passwordPrompt_; }
    void SetPasswordPrompt(PasswordPrompt* prompt);
    // The dial pad in force (null: the console's own, made at its first use by DialPad) and the cell
    // detail popup, null while there is none.
    void SetDialWindow(DialWindow* window);
    DialWindow* DialPad() override;
    CellDetailPopup* DetailPopup() const override { return detailPopup_; }
    void SetDetailPopup(CellDetailPopup* popup) { detailPopup_ = popup; }

    // ---- the keys that open the console's windows and dialogs (from the window factory). The
    // facilities window and the phone book are made at their first use and kept.
    void faciliades1Click();
    void discagem1Click();
    void Agenda1Click();
    void sigame1Click();
    // A dialog key: its dialog, modally, while the console is usable.
    void RunConsoleDialog(ModalDialog dialog);
    // The greeting dialog in `mode` (0 record, 1 hear), held as the console's greeting dialog while
    // it shows.
    void ShowGreetingDialog(int mode);
    // Hook key: dials the number of the dial window when it is shown, else takes or releases the line.
    void Gancho1Click();
    // The facilities window or the phone book once opened (null before).
    QWidget* ConsoleWindowOf(ConsoleWindow window) const;
    // The facilities window (TFacilidades), made now when it was not yet.
    TFacilidades& Facilidades();

    // `FormKeyPress` and `FormMouseUp`: a typed character goes to the dial pad (true: taken); a mouse
    // release closes the cell detail popup.
    bool KeyPress(const QKeyEvent& event);
    void MouseRelease();
    // Watches the monitoring windows' typed keys (and the facilities window's close); made with the console.
    QObject& KeyFilter() const { return *events_; }

    // The keys that open one dialog for the press, by menu item.
    struct DialogKey {
        const char* item;
        ModalDialog dialog;
    };
    static std::span<const DialogKey> DialogKeys();
    // Each console item offered as its dialog or window is in the program.
    void UpdateConsoleItems(const std::function<void(const char* item, bool built)>& setItemBuilt) const;

    // The link's control, made after the console: the modem's line and the serial line the general
    // reset talks on.
    void ConnectLink(MainWindowLinkControl& linkControl) { linkControl_ = &linkControl; }
    // The monitoring views and the shell services, made after the console: the window layout redrawn
    // and "Restaura Tela" from then on.
    void ConnectViews(MainWindowViews& views, E2promTransferHost& refresh);
    // The image commands, made after the console: the facilities window's switch times go to the
    // exchange with the whole image from then on.
    void ConnectImageCommands(MainWindowImageCommands& commands) { imageCommands_ = &commands; }
    bool ModemMode() const override;

private:
    QWidget* OpenConsoleWindow(ConsoleWindow window);
    QString Text(int number, LangSection section) const { return parts_.services.Text(number, section); }

    Parts parts_;
    MainWindowLinkControl* linkControl_ = nullptr;
    E2promTransferHost* refresh_ = nullptr;
    MainWindowImageCommands* imageCommands_ = nullptr;
    StatusEvents* status_ = nullptr;
    MainWindowConsoleHost host_;
    std::unique_ptr<OperatorConsole> console_;
    // The exchange's password dialog, made at its first showing and kept for the run; the console
    // hands the exchange's answers to senhaUse_, the guarded commands ask it.
    class PasswordOnFirstUse;
    TSenha& Senha();
    std::unique_ptr<TSenha> senha_;
    std::unique_ptr<PasswordOnFirstUse> senhaUse_;
    PasswordPrompt* programPassword_ = nullptr;
    PasswordPrompt* passwordPrompt_ = nullptr;
    // The dial pad, made at its first use once the dial windows are registered, and kept for the run as
    // the dial window unless a test sets another.
    bool dialWindowsRegistered_ = false;
    DialWindow* OwnDialPad();
    std::unique_ptr<TDial> dialPad_;
    DialWindow* dialWindow_ = nullptr;
    // The facilities window, null until its first use; the console hands the exchange's clock, facility
    // results and controls to facilitiesUse_, which makes it then.
    std::unique_ptr<TFacilidades> facilidades_;
    std::unique_ptr<rudavi::FacilitiesWindow> facilitiesUse_;
    std::array<QPointer<QWidget>, 2> consoleWindows_;
    // Goes before the windows it watches are deleted with the main window's children.
    std::unique_ptr<QObject> events_;
    CellDetailPopup* detailPopup_ = nullptr;
};

} // namespace rudavi
