// The main window's side of the network database: DBNet and the station table (the window opened from
// the settings dialog, the look-ups the console network's server makes).
#include "db/EDatabaseError.h"
#include "network/NetworkDatabase.h"
#include "network/TCfgRede.h"
#include "network/TSenhaNetDB.h"
#include "settings/ProgramName.h"
#include "shell/LocalDatabase.h"
#include "shell/NetworkStationHost.h"
#include "shell/QtLinkNotices.h"
#include "shell/TMainForm.h"

#include <QLineEdit>
#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcNetDatabase, "rudavi.shell.netdb")
} // namespace

// ---- NetworkStationHost ----------------------------------------------------------------------------

const ProgramFolder& NetworkStationHost::Folder() const {
    return form_.Folder();
}
StationSettings& NetworkStationHost::Settings() {
    return form_.Settings();
}
PabxLink* NetworkStationHost::CurrentLink() {
    return form_.Link();
}
PabxConfig& NetworkStationHost::Config() {
    return form_.Config();
}
const LangText& NetworkStationHost::Lang() const {
    return form_.Lang();
}
Prompts& NetworkStationHost::Boxes() {
    return form_.prompts_;
}
LinkNotices& NetworkStationHost::Notices() {
    return *form_.notices_;
}

bool NetworkStationHost::RunLoginWindow(QString& user, QString& password) {
    TSenhaNetDB window(form_.Lang(), user, &form_);
    if (form_.RunModal(window) != QDialog::Accepted) return false;
    user = window.User();
    password = window.Password();
    window.EBSenha->clear();
    return true;
}

// ---- TMainForm ---------------------------------------------------------------------------------------

NetworkDatabase& TMainForm::NetDatabase() {
    if (!netDatabase_) {
        netHost_ = std::make_unique<NetworkStationHost>(*this);
        netDatabase_ = std::make_unique<NetworkDatabase>(
            *netHost_, folder_.FilePath(QString::fromLatin1(kNetworkDatabaseName)));
    }
    return *netDatabase_;
}

TDaoDatabase& TMainForm::DBNet() {
    return NetDatabase().DBNet;
}

void TMainForm::CloseNetworkDatabase() {
    if (!netDatabase_) return;
    TDaoDatabase& database = netDatabase_->DBNet;
    try {
        if (database.Connected()) database.SetConnected(false);
        // The next look-up shares the file again; only the station table takes it alone.
        database.SetExclusive(false);
    } catch (const EDatabaseError& error) {
        qCWarning(lcNetDatabase).noquote() << "network database not closed:" << error.Message();
    }
}

StationTableResult TMainForm::OpenStationTable() {
    NetworkDatabase& network = NetDatabase();
    try {
        // The station table is edited on an exclusive connection, opened with a login.
        if (network.DBNet.Connected()) network.DBNet.SetConnected(false);
        network.DBNet.SetExclusive(true);
    } catch (const EDatabaseError& error) {
        prompts_.Error(error.Message(), kProgramCaption);
        return StationTableResult::NotOpened;
    }
    if (!network.OpenNetworkDatabase(true)) return StationTableResult::NotOpened;
    TCfgRede window(*netHost_, network, nullptr, this);
    window.RunModal = RunModal;
    return RunModal(window) == QDialog::Accepted ? StationTableResult::Confirmed
                                                 : StationTableResult::Cancelled;
}

QString TMainForm::LookupExtensionByHost(const QString& host) {
    return NetDatabase().LookupExtensionByHost(host);
}

bool TMainForm::LookupBillingRight(int station) {
    return NetDatabase().LookupBillingRight(station);
}

bool TMainForm::LookupPrivilege(int station) {
    return NetDatabase().LookupPrivilege(station);
}

} // namespace rudavi
