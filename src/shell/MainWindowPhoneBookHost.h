// MainWindowPhoneBookHost: the main window as the phone book and the cell detail popup see it - the
// number plan and the state tables, the link, the RClick and phone book texts, the main database, the
// monitoring windows' popup flag (kept by the all-extensions window's host) and the main window's frame.
// Owned by the main window, which makes the popup at start-up through it (TMainForm::CreatePhoneBook);
// it deletes the phone book window it made, before the main window's database goes.
// User-interface thread.
#pragma once

#include "console/AgendaHost.h"
#include "console/CellDetailHost.h"
#include "shell/MainWindowServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace rudavi {

class MainWindowExtensionsHost;
class MonitoringWindows;
class PabxLink;
class WindowFactory;
struct MainWindowState;

class MainWindowPhoneBookHost : public CellDetailHost, public AgendaHost {
public:
    // What the popup and the phone book are lent of the main window.
    struct Parts {
        const PabxConfig& config;
        const StateTables& tables;
        // The main database: the phone book.
        TDaoDatabase& database;
        Prompts& prompts;
        // The station's role (MainWindowState::notAttendant).
        const MainWindowState& state;
        // The console's register of its open windows: the all-extensions window, repainted after an
        // edit of the phone book.
        MonitoringWindows& windows;
        // The all-extensions window's host keeps the popup flag every monitoring window shares.
        MainWindowExtensionsHost& shared;
        // The main window itself: the popup keeps inside its frame, the phone book's parent.
        const QWidget& mainWindow;
        // The texts, the link and the modal runner.
        const MainWindowServices& services;
    };
    explicit MainWindowPhoneBookHost(Parts parts) : parts_(std::move(parts)) {}
    // The phone book window goes with its host, while the main window's database is still there.
    ~MainWindowPhoneBookHost() override;

    // The phone book window for the window factory.
    void RegisterWindow(WindowFactory& factory);

    // ---- CellDetailHost and AgendaHost
    const PabxConfig& Config() override;
    const StateTables& Tables() override;
    int OwnStation() override;
    QString Text(int n) override;
    TDaoDatabase& Database() override;
    void SendToPabx(uint8_t command, const QByteArray& data) override;
    bool DetailPopupPending() override;
    void SetDetailPopupPending(bool pending) override;
    bool NotAttendantStation() override;
    QRect MainWindowFrame() override;
    // ---- AgendaHost
    bool LinkOnLine() override;
    QString Text(int n, LangSection section) override;
    Prompts& Prompter() override;
    int RunModal(QDialog& dialog) override;
    void RepaintExtensions() override;

private:
    PabxLink* Link() const;

    Parts parts_;
    QPointer<QWidget> agenda_;
};

} // namespace rudavi
