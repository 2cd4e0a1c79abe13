// MainWindowPhoneBookHost: the main window as the phone book and the cell detail popup see it - the
// number plan and the state tables, the link, the RClick and phone book texts, the main database, the
// monitoring windows' popup flag (kept by their host) and the main window's frame.
// Owned by the main window, which makes the popup at start-up through it (TMainForm::CreatePhoneBook);
// it deletes the phone book window it made, before the main window's database goes.
// User-interface thread.
#pragma once

#include "console/AgendaHost.h"
#include "console/CellDetailHost.h"
#include "shell/MainWindowMonitorHost.h"

#include <QPointer>
#include <QWidget>

namespace rudavi {

class PabxLink;
class WindowFactory;

class MainWindowPhoneBookHost : public CellDetailHost, public AgendaHost {
public:
    // The popup and the phone book are lent the number plan and the state tables, the main database,
    // the prompts, the station's role, the console's register of its open windows (the all-extensions
    // window, repainted after an edit of the phone book) and the texts, the link and the modal runner.
    // The monitoring windows' host keeps the popup flag every monitoring window shares; the popup keeps
    // inside the main window's frame, which is the phone book's parent.
    MainWindowPhoneBookHost(const MainWindowMonitoringParts& parts, MainWindowMonitorHost& shared,
                            const QWidget& mainWindow)
        : parts_(parts), shared_(shared), mainWindow_(mainWindow) {}
    // The phone book window goes with its host, while the main window's database is still there.
    ~MainWindowPhoneBookHost() override;

    // The phone book window for the window factory.
    void RegisterWindow(WindowFactory& factory);

    // ---- CellDetailHost and AgendaHost
    const PabxConfig& Config() override { return parts_.config; }
    const StateTables& Tables() override { return parts_.tables; }
    int OwnStation() override;
    QString Text(int n) override;
    TDaoDatabase& Database() override { return parts_.database; }
    void SendToPabx(uint8_t command, const QByteArray& data) override;
    bool DetailPopupPending() override { return shared_.DetailPopupPending(); }
    void SetDetailPopupPending(bool pending) override { shared_.SetDetailPopupPending(pending); }
    bool NotAttendantStation() override;
    QRect MainWindowFrame() override { return mainWindow_.frameGeometry(); }
    // ---- AgendaHost
    bool LinkOnLine() override;
    QString Text(int n, LangSection section) override;
    Prompts& Prompter() override { return parts_.prompts; }
    int RunModal(QDialog& dialog) override { return parts_.services.RunModal(dialog); }
    void RepaintExtensions() override;

private:
    PabxLink* Link() const;

    const MainWindowMonitoringParts& parts_;
    MainWindowMonitorHost& shared_;
    const QWidget& mainWindow_;
    QPointer<QWidget> agenda_;
};

} // namespace rudavi
