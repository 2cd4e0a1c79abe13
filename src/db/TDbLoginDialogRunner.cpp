/*
 * Shows the login dialog modally with the database name and the starting user name. The typed
 * values are copied back only on Ok, and login messages appear in a warning box.
 */
#include "db/TDbLoginDialogRunner.h"

#include "db/TDbLogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace rudavi {

int TDbLoginDialogRunner::RunLogin(const QString& database, TDbLoginValues& values) {
    TDbLogin dialog(parent_);
    dialog.DatabaseName->setText(database);
    dialog.Username->setText(values.UserName);
    dialog.Username->setFocus();
    const int result = dialog.exec();
    if (result == 1) {
        values.UserName = dialog.Username->text();
        values.Password = dialog.Password->text();
        values.DatabasePassword = dialog.DbPassword->text();
    }
    // Any result other than 1, such as the 0 that Escape gives, is reported as Cancel.
    return result == 1 ? 1 : 2;
}

void TDbLoginDialogRunner::ShowLoginMessage(const QString& text) {
    QMessageBox::warning(parent_, QStringLiteral("Database Login"), text);
}

} // namespace rudavi
