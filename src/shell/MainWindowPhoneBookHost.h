// MainWindowPhoneBookHost: the main window as the phone book and the cell detail popup see it - the
// number plan and the state tables, the link, the RClick and phone book texts, the main database, the
// monitoring windows' popup flag (kept by the all-extensions window's host) and the main window's frame.
// Owned by the main window, which makes the popup at start-up through it (TMainForm::CreatePhoneBook);
// it deletes the phone book window it made, before the main window's database goes.
// User-interface thread.
#pragma once

#include "console/AgendaHost.h"
#include "console/CellDetailHost.h"

#include <QPointer>
#include <QWidget>

namespace rudavi {

class TMainForm;
class WindowFactory;

class MainWindowPhoneBookHost : public CellDetailHost, public AgendaHost {
public:
    explicit MainWindowPhoneBookHost(TMainForm& form) : form_(form) {}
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
    bool& DetailPopupPending() override;
    bool NotAttendantStation() override;
    QRect MainWindowFrame() override;
    // ---- AgendaHost
    bool LinkOnLine() override;
    QString Text(int n, LangSection section) override;
    Prompts& Prompter() override;
    int RunModal(QDialog& dialog) override;
    void RepaintExtensions() override;

private:
    TMainForm& form_;
    QPointer<QWidget> agenda_;
};

} // namespace rudavi
