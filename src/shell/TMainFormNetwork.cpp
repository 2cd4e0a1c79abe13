// The main window's side of the console network: its network part made from the window's named parts,
// the remote-link window's menu item, and the network station's view of the window for its station
// table (the login window).
#include "link/ShellServices.h"
#include "network/TSenhaNetDB.h"
#include "shell/NetworkStationHost.h"
#include "shell/QtLinkNotices.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QLineEdit>

namespace rudavi {

// ---- NetworkStationHost ----------------------------------------------------------------------------

PabxLink* NetworkStationHost::CurrentLink() {
    return parts_.shell.CurrentLink();
}

bool NetworkStationHost::RunLoginWindow(QString& user, QString& password) {
    TSenhaNetDB window(parts_.lang, user, parts_.window);
    if (parts_.runModal(window) != QDialog::Accepted) return false;
    user = window.User();
    password = window.Password();
    window.EBSenha->clear();
    return true;
}

// ---- TMainForm ---------------------------------------------------------------------------------------

void TMainForm::CreateConsoleNetwork() {
    networkPart_ = std::make_unique<MainWindowNetwork>(MainWindowNetwork::Parts{
        .folder = folder_,
        .settings = settings_,
        .config = config_,
        .tables = tables_,
        .state = state_,
        .flags = flags_,
        .files = *files_,
        .prompts = prompts_,
        .notices = *notices_,
        .texts = *shell_,
        .shell = *shell_,
        .lang = *langText_,
        .runModal = [this](QDialog& dialog) { return RunModal(dialog); },
        .console = *consolePart_,
        .voiceMessages = voiceMessages_->Windows(),
        .window = this,
        .chrome = *this,
        .noticeWindows = *this,
        .tray = *tray_,
        .network = replacements_.network,
    });
}

void TMainForm::ConnectNetworkMenuItems() {
    if (QAction* item = MenuItem(QStringLiteral("internet1")))
        connect(item, &QAction::triggered, this, [this] { networkPart_->internet1Click(); });
}

} // namespace rudavi
