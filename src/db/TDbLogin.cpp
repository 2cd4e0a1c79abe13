/*
 * Builds the modal login dialog: a label with the database name above boxes for user name,
 * password and database password, with Ok and Cancel beneath. The buttons end the dialog with the
 * results 1 and 2 that the login runner reads, and the user-name box gets the first focus.
 */
#include "db/TDbLogin.h"
#include "widgets/ButtonRow.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rudavi {

TDbLogin::TDbLogin(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Database Login"));
    DatabaseName = new QLabel(this);
    Username = new QLineEdit(this);
    Password = new QLineEdit(this);
    Password->setEchoMode(QLineEdit::Password);
    DbPassword = new QLineEdit(this);
    DbPassword->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Database ................:"), this), DatabaseName);
    // Each box's label has the box as its buddy, so the letter after "&" in the label's text moves
    // the focus to that box.
    auto addBox = [this, form](const QString& text, QLineEdit* box) {
        auto* label = new QLabel(text, this);
        label->setBuddy(box);
        form->addRow(label, box);
    };
    addBox(QStringLiteral("&User Name .............:"), Username);
    addBox(QStringLiteral("&Password ...............:"), Password);
    addBox(QStringLiteral("&Database Password:"), DbPassword);

    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // done sets the value that exec returns, so 1 means Ok and 2 means Cancel.
    connect(OkButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });

    auto* buttons = ButtonRow({OkButton, CancelButton});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    Username->setFocus();
}

} // namespace rudavi
