// MainWindowExchangeUtilities: the main window's utilities that act on the exchange itself: the
// start-up messages (a listening link that shows the exchange's start-up report in the post window),
// the operator's headset, the exchange's messages window and the general reset.
//
// Built by the main window from the named parts it uses, once its menus and monitoring windows' part
// are, and kept for the run. User-interface thread.
#pragma once

#include "shell/MainWindowServices.h"

#include <QString>

#include <exception>
#include <functional>

class QAction;
class QWidget;

namespace rudavi {

class MainWindowNotices;
class MainWindowLinkControl;
class MainWindowViews;
class OperatorConsole;
class Prompts;
class ShellServices;
class StationSettings;
class WindowFactory;
struct MainWindowState;

class MainWindowExchangeUtilities {
public:
    struct Parts {
        // The station's role (the server station is wired to the exchange).
        const StationSettings& settings;
        MainWindowState& state;
        Prompts& prompts;
        // The serial port, the link object and the modem dialogue.
        MainWindowLinkControl& link;
        // The post window, where the exchange's start-up report shows.
        ShellServices& shell;
        // Whether the console may send (the headset's command).
        const MainWindowViews& views;
        // The reset window's maker, and the console its progress reaches while it shows.
        const WindowFactory& factory;
        OperatorConsole& console;
        // The modal runner.
        const MainWindowServices& services;
        // The exchange's messages window (null before it is made).
        MainWindowNotices& noticeWindows;
        // The headset's checkable menu item.
        QAction& headsetItem;
        // The main window, the reset window's parent.
        QWidget& window;
    };
    explicit MainWindowExchangeUtilities(Parts parts) : parts_(std::move(parts)) {}

    // Start-up messages: a listening link (address 250) on the server station, and the post window.
    void Mensagenspartida1Click();
    // "Fone de cabeça": the headset on or off as the item's mark says; the mark goes back when the
    // console may not send.
    void FonedeCabeca1Click();
    // The exchange's messages window.
    void Mensagens1Click();
    // "Reset geral": the reset window, modally, over a listening link when no link is open; a reset that
    // did not end closes that link and its port again.
    void ResetGeral1Click();

private:
    // A listening link without a link-up on the server station's port; a port that does not open is
    // reported with what to do about it.
    void OpenListeningLink();

    Parts parts_;
};

} // namespace rudavi
